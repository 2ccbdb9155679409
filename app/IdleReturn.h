#pragma once

#include <chrono>

#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

namespace vitrana {

// Watches the whole program's input and says when nobody has touched the
// screen, moved the mouse or pressed a key for a while: the visitor has
// walked away. Any window's input counts, dialogs and message boxes too,
// and a dialog or message box shown when no quiet time is being counted
// starts one, so that it goes even if nobody ever touches the screen.
// A second, shorter quiet time says when to invite a passer-by; it is
// started again by input and by whoever shows the page it applies to.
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

    // A zero interval never reports; counted from now.
    void setAttractInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds attractInterval() const { return m_attractTimer.intervalAsDuration(); }
    bool attractWaiting() const { return m_attractTimer.isActive(); }
    void restartAttract();
    // While set, input is taken here after it is reported, so the touch
    // that ends a slideshow does not also press what lies under it; the
    // rest of that touch is taken too (see takesRestOfGesture).
    void setSwallowInput(bool swallow) { m_swallow = swallow; }

    // How soon a press must follow the pointer's move that ended the
    // swallowing to count as the same touch.
    static constexpr std::chrono::milliseconds kPressAfterMove{400};

Q_SIGNALS:
    void idle();
    void attractDue();
    // Any touch, click or key, before a control sees it.
    void inputSeen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takesRestOfGesture(QEvent::Type type);

    QTimer m_timer;
    QTimer m_attractTimer;
    bool m_swallow = false;
    // The input that ended the swallowing began a touch, a press or a key
    // that has not ended yet.
    bool m_restOfGesture = false;
    bool m_pressTaken = false;
    QDeadlineTimer m_pressDeadline;
};

} // namespace vitrana
