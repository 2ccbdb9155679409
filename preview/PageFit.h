#pragma once

#include <cstdint>

#include <QRect>
#include <QSize>

namespace vitrana {

// Where a picture lands on a printed page. Kept apart from the printer so
// the arithmetic can be checked on its own: a pixel off here is a picture
// cut at the page edge.

// a × b / c with a 64-bit intermediate, rounded to the nearest integer with
// halves away from zero (the Windows MulDiv rule); -1 when c is 0 or the
// result does not fit an int, as MulDiv answers.
int mulDiv(int a, int b, int c);

// value × percent / 100 rounded to the nearest integer, halves to the even
// neighbour.
int scalePercent(int value, int percent);

// The rectangle, in page pixels, that a picture of the given size is drawn
// into: fitted to the page keeping its proportions (filling it in one
// direction), scaled by percent, centred with the remainder halved toward
// zero. An empty page or picture gives an empty rectangle.
QRect fitOnPage(QSize page, QSize picture, int percent = 100);

} // namespace vitrana
