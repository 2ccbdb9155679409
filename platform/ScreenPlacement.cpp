/*
 * Picks a screen by name or by parent widget and makes a window fill it. With a screen, both
 * filling functions go through place(); with null they only add the window state and leave the
 * geometry alone.
 */
#include "platform/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vitrana::ScreenPlacement {

QScreen *screenNamed(const QString &name)
{
    if (!name.isEmpty()) {
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->name() == name)
                return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

QScreen *screenFor(const QWidget *parent)
{
    if (parent) {
        if (QScreen *screen = parent->screen())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

namespace {
void place(QWidget *window, QScreen *screen, const QRect &area, Qt::WindowState state)
{
    // The screen before the geometry: a window being created is otherwise
    // placed on the primary screen and its area taken as one there.
    window->setScreen(screen);
    window->setGeometry(area);
    // Both bits are cleared first, so a maximised window going full screen does not carry both.
    // Other state bits are kept.
    window->setWindowState((window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)) | state);
}
} // namespace

void maximise(QWidget *window, QScreen *screen)
{
    if (screen)
        place(window, screen, screen->availableGeometry(), Qt::WindowMaximized);
    else
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void coverWholeScreen(QWidget *window, QScreen *screen)
{
    // Qt hides a visible widget when its window flags change, so a window already on show must be
    // shown again after this call.
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    if (screen)
        place(window, screen, screen->geometry(), Qt::WindowFullScreen);
    else
        window->setWindowState(window->windowState() | Qt::WindowFullScreen);
}

} // namespace vitrana::ScreenPlacement
