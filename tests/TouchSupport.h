#pragma once

// Fingers on a touch screen for the tests: one touch device for the run,
// and gestures made of the touch events Qt gets from a real screen; and a
// pointer dragged as a mouse, or a touch panel seen as one, gives it.

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace vitrana::test {

inline QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// One finger from one point to another in a few steps, then lifted.
inline void drag(QWidget *widget, QPoint from, QPoint to, int steps = 5)
{
    QTest::touchEvent(widget, touchScreen()).press(0, from);
    for (int step = 1; step <= steps; ++step)
        QTest::touchEvent(widget, touchScreen()).move(0, from + (to - from) * step / steps);
    QTest::touchEvent(widget, touchScreen()).release(0, to);
}

inline void tap(QWidget *widget, QPoint at)
{
    QTest::touchEvent(widget, touchScreen()).press(0, at);
    QTest::touchEvent(widget, touchScreen()).release(0, at);
}

// Two fingers placed about centre, moved apart (or together) to end at
// the given distance from it, then lifted.
inline void pinch(QWidget *widget, QPoint centre, int startApart, int endApart, int steps = 5)
{
    const auto at = [centre](int apart, int side) { return centre + QPoint(side * apart / 2, 0); };
    QTest::touchEvent(widget, touchScreen()).press(0, at(startApart, -1)).press(1, at(startApart, 1));
    for (int step = 1; step <= steps; ++step) {
        const int apart = startApart + (endApart - startApart) * step / steps;
        QTest::touchEvent(widget, touchScreen()).move(0, at(apart, -1)).move(1, at(apart, 1));
    }
    QTest::touchEvent(widget, touchScreen()).release(0, at(endApart, -1)).release(1, at(endApart, 1));
}

// A pointer pressed at one point of a widget, moved there in steps and
// released at another, given to the widget's window as the window system
// gives it: Qt finds the widget under the press and keeps the moves and
// the release for it.
inline void pointerDrag(QWidget *widget, QPoint from, QPoint to, int steps = 5)
{
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    const auto at = [&](QPoint point) { return widget->mapTo(top, point); };
    QTest::mousePress(window, Qt::LeftButton, {}, at(from));
    for (int step = 1; step <= steps; ++step)
        QTest::mouseMove(window, at(from + (to - from) * step / steps));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(to));
}

// The mouse events Qt makes of one finger's drag it gave no widget: from
// the touch screen, to the widget under the finger.
inline void mouseMadeOfTouch(QWidget *widget, QPoint from, QPoint to, int steps = 5)
{
    const auto send = [&](QEvent::Type type, QPoint point, Qt::MouseButtons held) {
        QMouseEvent event(type, point, widget->mapTo(widget->window(), point), widget->mapToGlobal(point),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier,
                          touchScreen());
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= steps; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / steps, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace vitrana::test
