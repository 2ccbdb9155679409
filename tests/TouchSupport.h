#pragma once

// Fingers on a touch screen for the tests: one touch device for the run,
// and gestures made of the touch events Qt gets from a real screen.

#include <QPointingDevice>
#include <QTest>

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

} // namespace vitrana::test
