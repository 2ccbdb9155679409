#pragma once

#include <QObject>

class QWidget;

namespace vitrana {

// Whether the visitor at the window is on the keys. A keypad user needs to
// see where the focus is; a touch visitor would only see a stray mark on
// whichever button happened to get the focus when the window opened. A key
// pressed marks the window as Qt does for Tab, and a touch or a click
// unmarks it again, so controls draw their focus only while keys are used.
class KeyboardUse : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardUse(QWidget *window);
    ~KeyboardUse() override;

    // Whether controls of the window show their focus now.
    static bool showsFocus(const QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOn(bool on);

    QWidget *m_window;
};

} // namespace vitrana
