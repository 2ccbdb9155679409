#pragma once

#include <QRectF>

#include "tools/DemoProductFacts.h"

class QPainter;

namespace vitrana {
struct DemoTexts;
}

namespace vitrana::demo {

// The product's front, side and top views on a gridded sheet, to a usual
// drawing scale, with their dimensions in millimetres and captions in the
// page's language. Returns the scale's denominator (5 for 1:5) for the
// title block.
int drawDimensionViews(QPainter *p, const QRectF &sheet, const ProductFacts &specs, const DemoTexts &texts);

} // namespace vitrana::demo
