#pragma once

#include <functional>

#include <QObject>

class QWidget;

namespace vitrana {

// Runs a piece of work once, right after the widget's next paint (its
// first, when it was never painted): what the first sight of a window, or
// of what it waits for, does not need waits until that is on the screen.
// Owned by the widget; the work is dropped with it when it never paints.
class AfterFirstPaint : public QObject
{
    Q_OBJECT
public:
    AfterFirstPaint(QWidget *watched, std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_work;
};

} // namespace vitrana
