/*
 * Keeps the window's keyboard focus attribute in step with the application's input. eventFilter
 * sets or clears it through setOn and lets the event go on. showsFocus reads the same attribute
 * from the control's own window.
 */
#include "app/KeyboardUse.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace vitrana {

KeyboardUse::KeyboardUse(QWidget *window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

KeyboardUse::~KeyboardUse()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool KeyboardUse::showsFocus(const QWidget *control)
{
    return control->hasFocus() && control->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool KeyboardUse::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        setOn(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        setOn(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardUse::setOn(bool on)
{
    if (m_window->testAttribute(Qt::WA_KeyboardFocusChange) == on)
        return;
    m_window->setAttribute(Qt::WA_KeyboardFocusChange, on);
    // Changing the attribute does not repaint the control, so the focused one is asked to draw
    // itself again.
    if (QWidget *focused = m_window->focusWidget())
        focused->update();
}

} // namespace vitrana
