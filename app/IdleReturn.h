#pragma once

#include <chrono>

#include <QObject>
#include <QTimer>

namespace vitrana {

// Watches the whole program's input and says when nobody has touched the
// screen, moved the mouse or pressed a key for a while: the visitor has
// walked away. Any window's input counts, dialogs and message boxes too.
class IdleReturn : public QObject
{
    Q_OBJECT
public:
    // A zero interval never reports.
    explicit IdleReturn(std::chrono::milliseconds interval, QObject *parent = nullptr);
    ~IdleReturn() override;

    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }
    // Whether the quiet time is being counted.
    bool waiting() const { return m_timer.isActive(); }
    // Starts the quiet time afresh, as input does.
    void restart();

Q_SIGNALS:
    void idle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer m_timer;
};

} // namespace vitrana
