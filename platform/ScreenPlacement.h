#pragma once

#include <QString>

class QScreen;
class QWidget;

namespace vitrana {

// Windows that fill a screen do so by their own geometry as well as by the
// window state: with no window manager (a kiosk started by xinit) nobody
// acts on the state, and the window would come up at its hint size.
namespace ScreenPlacement {

// The screen of that name; the primary one when the name is empty or no
// screen has it.
QScreen *screenNamed(const QString &name);
// The screen a window opened over parent appears on.
QScreen *screenFor(const QWidget *parent);

// Maximised over the screen's available area.
void maximise(QWidget *window, QScreen *screen);
// Over the whole screen, frameless, above everything.
void coverWholeScreen(QWidget *window, QScreen *screen);

} // namespace ScreenPlacement

} // namespace vitrana
