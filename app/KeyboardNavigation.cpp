/*
 * Filters the whole application's key presses and turns a few into focus moves or button clicks.
 * Arrows and Enter are handled at the control with the focus, before it sees them. Escape is
 * handled only when it reaches the window itself, and other events pass on unchanged.
 */
#include "app/KeyboardNavigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QStackedWidget>

#include "app/BrowsePage.h"
#include "preview/FittedPicture.h"

namespace vitrana {

KeyboardNavigation::KeyboardNavigation(QWidget *window, QStackedWidget *pages)
    : QObject(window), m_window(window), m_pages(pages)
{
    qApp->installEventFilter(this);
}

KeyboardNavigation::~KeyboardNavigation()
{
    qApp->removeEventFilter(this);
}

bool KeyboardNavigation::eventFilter(QObject *watched, QEvent *event)
{
    // Native window objects receive key events too, and the widget cast below holds only for
    // widgets.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    auto *widget = static_cast<QWidget *>(watched);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // A button or a picture has nothing to do with the arrows: they move
    // the focus on. Lists, text boxes and the panel use them themselves.
    const bool movesOn = qobject_cast<QAbstractButton *>(widget) || qobject_cast<FittedPicture *>(widget);
    // A key nobody accepts climbs to the parents; the focus test keeps a parent from acting on it.
    if (plain && movesOn && widget->hasFocus()) {
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down: {
            const bool forward = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
            QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                          forward ? Qt::NoModifier : Qt::ShiftModifier);
            // The made key passes this filter as well, but matches no case here and so goes on to
            // the widget.
            QCoreApplication::sendEvent(widget, &tab);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held Enter clicks once; its repeats are not taken here.
            if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !key->isAutoRepeat()) {
                button->click();
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Escape nobody on the page took: back, where the page has a way back.
    if (plain && key->key() == Qt::Key_Escape && widget == m_window) {
        QWidget *sheet = m_pages->currentWidget();
        auto *page = sheet ? sheet->findChild<BrowsePage *>() : nullptr;
        // With no page found or its Back button hidden, the key is passed on.
        if (page && page->backButton()->isVisible()) {
            page->backButton()->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vitrana
