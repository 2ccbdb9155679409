#pragma once

#include <QPainterPath>
#include <QRectF>

#include "tools/DemoProductFacts.h"

class QPainter;

namespace vitrana::demo {

// The product's picture on its rounded backdrop, filling the panel.
void drawFigurePanel(QPainter *p, const QRectF &panel, const ProductFacts &specs, int productIndex);

// The vase's silhouette in the figures' 1000 x 1000 box; the dimension
// drawing traces the same shape so the views match the picture.
QPainterPath vaseOutline(qreal shoulder, qreal neck);

} // namespace vitrana::demo
