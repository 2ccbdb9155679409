#include "platform/ScreenPicture.h"

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>

#include "platform/Logging.h"
#include "platform/ThreadHandover.h"

namespace vitrana {

namespace {
// The widget windows on show, lowest first. The window system keeps the
// stacking to itself; a window shown later lies over those before it and
// a modal dialog over everything, which Qt's list of windows (in the order
// they were made) and their modality give.
QList<QWidget *> windowsBottomUp(const QScreen *screen)
{
    QList<QWidget *> windows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || window->screen() != screen)
            continue;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window && widget->isVisible())
                windows << widget;
        }
    }
    std::stable_sort(windows.begin(), windows.end(), [](const QWidget *lower, const QWidget *upper) {
        return !lower->isModal() && upper->isModal();
    });
    return windows;
}

// Where the window lies on the screen. A Wayland client is not told its
// place: the kiosk's compositor covers the screen with the main window
// and centres the others over it.
QPoint placeOnScreen(const QWidget *window, const QScreen *screen)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (window->windowHandle()->transientParent() == nullptr)
            return QPoint(0, 0);
        const QSize free = screen->geometry().size() - window->size();
        return QPoint(free.width() / 2, free.height() / 2);
    }
    return window->geometry().topLeft() - screen->geometry().topLeft();
}
} // namespace

QImage ScreenPicture::compose(QScreen *screen)
{
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!screen && window->isVisible())
            screen = window->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const qreal ratio = screen->devicePixelRatio();
    QImage picture((QSizeF(screen->geometry().size()) * ratio).toSize(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (QWidget *window : windowsBottomUp(screen))
        painter.drawPixmap(placeOnScreen(window, screen), window->grab());
    return picture;
}

void ScreenPicture::saveLater(const QString &path)
{
    QElapsedTimer taken;
    taken.start();
    const QImage picture = compose();
    const qint64 composeMs = taken.elapsed();
    ThreadHandover::start(*QThreadPool::globalInstance(), [picture, path, composeMs] {
        QElapsedTimer written;
        written.start();
        QSaveFile file(path);
        file.setDirectWriteFallback(false);
        if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
            qCWarning(lcStatus).noquote() << "The screen's picture cannot be written to" << path << ":"
                                          << (picture.isNull() ? QStringLiteral("no screen") : file.errorString());
            return;
        }
        qCInfo(lcStatus).noquote() << "The screen's picture is in" << path << "(composed in" << composeMs
                                   << "ms, written in" << written.elapsed() << "ms)";
    });
}

} // namespace vitrana
