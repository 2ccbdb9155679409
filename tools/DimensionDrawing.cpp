/*
 * Draws a product as three outlines joined by dimension lines on a gridded sheet.
 * drawDimensionViews first picks a scale from the product's millimetres, then places three
 * rectangles that share edges, and the outline helpers fill these according to the product's
 * figure. The order of painting matters: filled outlines come first, then inner details, centre
 * lines, dimensions and captions, because a later fill would cover earlier lines. The helpers pass
 * pen and brush on through the painter, so a filled outline needs useOutlineStyle called shortly
 * before it.
 */
#include "tools/DimensionDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include "tools/DemoPageStyle.h"
#include "tools/DemoTexts.h"
#include "tools/ProductFigures.h"

namespace vitrana::demo {

namespace {

constexpr QColor kViewFill(0xe8, 0xee, 0xf5);

// Sets brush and pen together. The detail code swaps in a thinner pen but leaves this brush in
// place, so closed shapes drawn afterwards are still filled.
void useOutlineStyle(QPainter *p)
{
    p->setBrush(kViewFill);
    p->setPen(QPen(kInk, 3));
}

// The head is 18 pixels long and 12 wide, with its body lying from tip in the direction of
// towards. It is filled with the painter's current brush. Coinciding points give no direction and
// would divide by zero, so nothing is drawn.
void drawArrowHead(QPainter *p, const QPointF &tip, const QPointF &towards)
{
    const QPointF d = towards - tip;
    const qreal length = std::hypot(d.x(), d.y());
    if (length <= 0)
        return;
    const QPointF u = d / length, n(-u.y(), u.x());
    p->drawPolygon(QPolygonF({tip, tip + u * 18 + n * 6, tip + u * 18 - n * 6}));
}

// A dimension between a and b, drawn `offset` pixels to the side (positive
// is left of the direction a->b in screen coordinates). Too short for the
// arrows to fit between the extension lines, it is drawn the way drafters
// do: arrows outside pointing in, the figure beyond.
void drawDimension(QPainter *p, QPointF a, QPointF b, qreal offset, const QString &text)
{
    const QPointF d = b - a;
    const qreal length = std::hypot(d.x(), d.y());
    if (length <= 0)
        return;
    const QPointF u = d / length;
    // The normal is u turned to its left as seen on screen, where y grows downwards. From (0, 100)
    // up to (0, 0), u is (0, -1) and n is (-1, 0), so an offset of 60 puts the line at x = -60.
    const QPointF n(u.y(), -u.x());
    const QPointF da = a + n * offset, db = b + n * offset;
    // Carries the sign of the offset into the fixed distances below, so that they grow away from
    // the view on either side.
    const qreal side = offset < 0 ? -1 : 1;
    // Each head takes 18 pixels, so under 60 less than 24 pixels of line would remain between the
    // two.
    const bool narrow = length < 60;
    p->setPen(QPen(kInk, 1.5));
    // Extension lines start 8 pixels clear of the outline and run 10 pixels past the dimension
    // line.
    p->drawLine(a + n * 8 * side, da + n * 10 * side);
    p->drawLine(b + n * 8 * side, db + n * 10 * side);
    p->setBrush(kInk);
    if (narrow) {
        p->drawLine(da - u * 40, db + u * 40);
        drawArrowHead(p, da, da - u);
        drawArrowHead(p, db, db + u);
    } else {
        p->drawLine(da, db);
        drawArrowHead(p, da, db);
        drawArrowHead(p, db, da);
    }
    p->save();
    // The normal label sits 20 pixels from the line, on the side facing the view. The narrow one
    // is centred 75 pixels beyond b, past the 40 pixel tail.
    const QPointF labelAt = narrow ? db + u * 75 : (da + db) / 2 - n * 20 * side;
    p->translate(labelAt);
    const qreal angle = std::atan2(d.y(), d.x()) * 180 / std::numbers::pi;
    // Turns text that would stand on its head: a line running left has an angle of 180 and gets
    // 360, which reads upright.
    p->rotate(angle > 90 || angle <= -90 ? angle + 180 : angle);
    p->setFont(pageFont(22));
    p->drawText(QRectF(-150, -16, 300, 32), Qt::AlignCenter, text);
    p->restore();
}

// The outlines of the three views, in the layout of a first-angle
// drawing: front view, side view to its right, top view below it.
QPainterPath frontOutline(const ProductFacts &s, const QRectF &r)
{
    QPainterPath path;
    switch (s.figure) {
    case Figure::Basin:
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        // The two curves mirror each other and leave a flat foot between 22% and 78% of the width.
        path.cubicTo(r.right(), r.center().y() + r.height() * 0.4, r.right() - r.width() * 0.12, r.bottom(),
                     r.right() - r.width() * 0.22, r.bottom());
        path.lineTo(r.left() + r.width() * 0.22, r.bottom());
        path.cubicTo(r.left() + r.width() * 0.12, r.bottom(), r.left(), r.center().y() + r.height() * 0.4, r.left(),
                     r.top());
        path.closeSubpath();
        break;
    case Figure::Vase: {
        QPainterPath unit = vaseOutline(330, 110);
        unit.addRect(QRectF(-130, -428, 260, 8));
        // Points go through these calls in reverse order. The top of the added rim, at y = -428,
        // first moves to -424, is then scaled by the height over 856, and last is shifted to the
        // centre of r.
        QTransform t;
        t.translate(r.center().x(), r.center().y());
        t.scale(r.width() / 680.0, r.height() / 856.0);
        t.translate(0, 4);
        path = t.map(unit);
        break;
    }
    case Figure::Faucet:
        path.addRoundedRect(r.adjusted(0, r.height() * 0.1, 0, 0), 6, 6);
        // The cap is a tenth wider than the body on each side, so this outline reaches beyond r.
        path.addRoundedRect(QRectF(r.left() - r.width() * 0.1, r.top(), r.width() * 1.2, r.height() * 0.1), 4, 4);
        break;
    default:
        path.addRect(r);
        break;
    }
    return path;
}

// bodyWidth matters to the faucet alone. It must not exceed the width of r, or the spout's width
// could turn negative; the caller passes the smaller of width and depth.
QPainterPath sideOutline(const ProductFacts &s, const QRectF &r, qreal bodyWidth)
{
    QPainterPath path;
    switch (s.figure) {
    case Figure::Vase:
        return frontOutline(s, r);
    case Figure::Faucet: {
        // Body at the back, spout reaching forward over the basin.
        const QRectF body(r.left(), r.top() + r.height() * 0.1, bodyWidth, r.height() * 0.9);
        path.addRoundedRect(body, 6, 6);
        // The spout begins 2 pixels inside the body and ends at the right edge of r. The overlap
        // lets simplified() merge both into one outline without a line across the joint.
        path.addRoundedRect(QRectF(body.right() - 2, r.top() + r.height() * 0.3, r.width() - bodyWidth + 2,
                                   std::max<qreal>(10, r.height() * 0.08)),
                            4, 4);
        path.addRoundedRect(QRectF(r.left() - 4, r.top(), bodyWidth * 2.2, r.height() * 0.1), 4, 4);
        return path.simplified();
    }
    case Figure::Basin:
        path.addRoundedRect(r, r.height() * 0.4, r.height() * 0.4);
        return path;
    default:
        path.addRect(r);
        return path;
    }
}

// Outer shapes get the thick outline pen, inner edges a thinner one. The back of the product is at
// the top of r, so the faucet's spout points down the page.
void drawTopView(QPainter *p, const ProductFacts &s, const QRectF &r)
{
    useOutlineStyle(p);
    switch (s.figure) {
    case Figure::Basin:
        p->drawRoundedRect(r, r.height() * 0.45, r.height() * 0.45);
        p->setPen(QPen(kInk, 1.5));
        p->drawEllipse(r.adjusted(r.width() * 0.08, r.height() * 0.1, -r.width() * 0.08, -r.height() * 0.1));
        p->drawEllipse(r.center(), 6, 6);
        break;
    case Figure::Vase:
        p->drawEllipse(r);
        p->setPen(QPen(kInk, 1.5));
        p->drawEllipse(r.center(), r.width() * 0.18, r.height() * 0.18);
        break;
    case Figure::Faucet:
        p->drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.3), 6, 6);
        p->drawRoundedRect(QRectF(r.center().x() - r.width() * 0.25, r.top() + r.height() * 0.3, r.width() * 0.5,
                                  r.height() * 0.7),
                           4, 4);
        break;
    case Figure::Cabinet:
        p->drawRect(r);
        p->setPen(QPen(kInk, 1.5));
        p->drawEllipse(r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.25));
        break;
    default:
        p->drawRect(r);
        break;
    }
}

// Adds inner lines on top of an already filled front outline; figures without a case here get
// none. The cabinet's two handles lie 22% of the full height below the upper edge of their own
// front, at 0.22 and 0.72.
void drawFrontDetails(QPainter *p, const ProductFacts &s, const QRectF &r)
{
    p->setPen(QPen(kInk, 1.5));
    switch (s.figure) {
    case Figure::Tiles:
        p->drawRect(r.adjusted(r.width() * 0.08, r.height() * 0.08, -r.width() * 0.08, -r.height() * 0.08));
        break;
    case Figure::Panels:
        p->drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    case Figure::Cabinet:
        p->drawLine(QPointF(r.left(), r.top() + r.height() * 0.5), QPointF(r.right(), r.top() + r.height() * 0.5));
        p->drawRect(QRectF(r.center().x() - r.width() * 0.2, r.top() + r.height() * 0.22, r.width() * 0.4, 6));
        p->drawRect(QRectF(r.center().x() - r.width() * 0.2, r.top() + r.height() * 0.72, r.width() * 0.4, 6));
        break;
    case Figure::Basin:
        p->drawLine(QPointF(r.left() + 20, r.top() + 14), QPointF(r.right() - 20, r.top() + 14));
        break;
    default:
        break;
    }
}

void drawCentreLine(QPainter *p, const QRectF &r, Qt::Orientation orientation)
{
    p->setPen(QPen(QColor(0xb0, 0x3a, 0x2e), 1.2, Qt::DashDotLine));
    if (orientation == Qt::Vertical)
        p->drawLine(QPointF(r.center().x(), r.top() - 24), QPointF(r.center().x(), r.bottom() + 24));
    else
        p->drawLine(QPointF(r.left() - 24, r.center().y()), QPointF(r.right() + 24, r.center().y()));
}

// The largest usual drawing scale at which the three views fit.
int drawingScale(const ProductFacts &s, qreal widthPx, qreal heightPx)
{
    // Denominators rise, so the first that fits gives the largest drawing. Width plus depth is the
    // row of front and side view, height plus depth the column of front and top view. The gaps
    // must already be taken off both limits.
    for (int n : {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 40, 50, 100}) {
        const qreal px = kPixelsPerMm / n;
        if ((s.width + s.depth) * px <= widthPx && (s.height + s.depth) * px <= heightPx)
            return n;
    }
    return 200;
}

} // namespace

int drawDimensionViews(QPainter *p, const QRectF &sheet, const ProductFacts &s, const DemoTexts &texts)
{
    p->fillRect(sheet, QColor(0xfb, 0xfc, 0xfd));
    p->setPen(QPen(QColor(0xe3, 0xe8, 0xee), 1));
    // The grid is 5 mm of paper, whatever scale the product is drawn to.
    for (qreal x = sheet.left(); x <= sheet.right(); x += 5 * kPixelsPerMm)
        p->drawLine(QPointF(x, sheet.top()), QPointF(x, sheet.bottom()));
    for (qreal y = sheet.top(); y <= sheet.bottom(); y += 5 * kPixelsPerMm)
        p->drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
    p->setPen(QPen(kInk, 2));
    p->setBrush(Qt::NoBrush);
    p->drawRect(sheet);

    // Room between and around the views for dimensions and captions.
    const qreal gap = 170;
    // The margins hold what stands outside the views: the height dimension on the left, captions
    // above, the lower dimensions below. A sheet of 1060 by 900 leaves 900 by 710, and 730 by 540
    // for the views once the gap is taken off.
    const QRectF area = sheet.adjusted(110, 80, -50, -110);
    const int scale = drawingScale(s, area.width() - gap, area.height() - gap);
    const qreal px = kPixelsPerMm / scale;
    const qreal w = s.width * px, h = s.height * px, d = s.depth * px;
    const qreal left = area.left() + (area.width() - (w + gap + d)) / 2;
    const qreal top = area.top() + (area.height() - (h + gap + d)) / 2;
    const QRectF frontRect(left, top, w, h);
    // The side view shares the front's top and height, and the top view its left edge and width,
    // so matching edges line up across the views.
    const QRectF sideRect(frontRect.right() + gap, top, d, h);
    const QRectF topRect(left, frontRect.bottom() + gap, w, d);

    useOutlineStyle(p);
    p->drawPath(frontOutline(s, frontRect));
    drawFrontDetails(p, s, frontRect);
    // drawFrontDetails left a thin pen behind, so the outline style is set again.
    useOutlineStyle(p);
    p->drawPath(sideOutline(s, sideRect, std::min(w, d)));
    drawTopView(p, s, topRect);
    drawCentreLine(p, frontRect, Qt::Vertical);
    drawCentreLine(p, sideRect, Qt::Vertical);
    drawCentreLine(p, topRect, Qt::Vertical);
    drawCentreLine(p, topRect, Qt::Horizontal);

    // The direction of travel decides the side: upwards with a positive offset lands left of the
    // view, rightwards with a negative one lands below it. The figures are the product's real
    // millimetres, not the scaled lengths.
    drawDimension(p, frontRect.bottomLeft(), frontRect.topLeft(), 60, QString::number(s.height));
    drawDimension(p, sideRect.bottomLeft(), sideRect.bottomRight(), -60, QString::number(s.depth));
    drawDimension(p, topRect.bottomLeft(), topRect.bottomRight(), -60, QString::number(s.width));

    p->setFont(pageFont(22, true));
    p->setPen(kBrand);
    // The caption ends 28 pixels above the view, just clear of the centre line, which reaches 24
    // pixels out.
    const auto caption = [&](const QRectF &view, const QString &text) {
        p->drawText(QRectF(view.center().x() - 200, view.top() - 62, 400, 34), Qt::AlignCenter, text);
    };
    caption(frontRect, texts.frontView);
    caption(sideRect, texts.sideView);
    caption(topRect, texts.topView);
    return scale;
}

} // namespace vitrana::demo
