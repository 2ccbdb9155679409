#pragma once

#include <QPointer>
#include <QWidget>

namespace vitrana {

// A thick ring around whatever has the keyboard focus in a window, drawn
// over it so that any control shows it, a button drawn as a picture too.
// Other windows (the preview) show the focus as their style draws it.
class FocusRing : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kThickness = 4;

    explicit FocusRing(QWidget *window);
    ~FocusRing() override;

    void setActive(bool active);
    bool active() const { return m_active; }
    // The control the ring is around now, or null.
    QWidget *target() const { return m_target; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *focused);
    void place();

    bool m_active = false;
    QPointer<QWidget> m_target;
};

} // namespace vitrana
