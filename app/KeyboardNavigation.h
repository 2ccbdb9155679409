#pragma once

#include <QObject>

class QStackedWidget;

namespace vitrana {

// The keys a visitor without a touch screen uses, as a keypad of an
// accessible terminal has them: the arrows move between buttons as Tab
// and Shift+Tab do, Enter presses the button with the focus, and Escape
// goes back a page, as the page's Back button does.
class KeyboardNavigation : public QObject
{
    Q_OBJECT
public:
    // window: where Escape goes back; pages: the pages it goes back on.
    KeyboardNavigation(QWidget *window, QStackedWidget *pages);
    ~KeyboardNavigation() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QStackedWidget *m_pages;
};

} // namespace vitrana
