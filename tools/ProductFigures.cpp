/*
 * Paints a product's picture from its facts and index. The panel function lays the backdrop, then
 * a dispatcher moves the origin to the middle of the place, scales the box to fit and calls the
 * drawing for the figure asked for. Those drawings work back to front in fixed coordinates and
 * share helpers for metal, body shading and floor shadows. The index picks the accent colour and
 * also varies the tiles, the panels and the vase.
 */
#include "tools/ProductFigures.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "tools/DemoPageStyle.h"

namespace vitrana::demo {

// Every figure is drawn in a 1000 x 1000 box centred on the origin and
// scaled to its place, so one drawing serves the large and the small panel.

namespace {

QLinearGradient chrome(qreal x0, qreal x1)
{
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0.0, QColor(0x70, 0x76, 0x7e));
    g.setColorAt(0.3, QColor(0xf4, 0xf6, 0xf9));
    g.setColorAt(0.55, QColor(0xa9, 0xb0, 0xb8));
    g.setColorAt(0.8, QColor(0xdd, 0xe1, 0xe6));
    g.setColorAt(1.0, QColor(0x60, 0x66, 0x6e));
    return g;
}

// The highlight sits left of the middle, as if lit from the left: for a body from -340 to 340 it
// falls at -340 + 0.3 * 680 = -136.
QLinearGradient shaded(const QColor &c, qreal x0, qreal x1)
{
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0.0, c.darker(135));
    g.setColorAt(0.3, c.lighter(118));
    g.setColorAt(0.7, c);
    g.setColorAt(1.0, c.darker(150));
    return g;
}

void floorShadow(QPainter *p, const QRectF &r)
{
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0.0, QColor(0, 0, 0, 70));
    g.setColorAt(1.0, QColor(0, 0, 0, 0));
    p->save();
    p->translate(r.center());
    // A radial gradient is round, so a circle as wide as the rectangle is drawn and squeezed to
    // its height. For 520 x 80 the radius of 260 shrinks to 40 vertically. The two translations
    // keep the centre in place, and the width must not be zero.
    p->scale(1.0, r.height() / r.width());
    p->translate(-r.center());
    p->setPen(Qt::NoPen);
    p->setBrush(g);
    p->drawEllipse(r.center(), r.width() / 2, r.width() / 2);
    p->restore();
}

void drawTiles(QPainter *p, const QColor &body, const QColor &accent, int index)
{
    // Picked once before the loops, so all nine tiles carry the same motif.
    const int motif = scatterInRange(index, 7, 0, 2);
    p->save();
    p->rotate(-6);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0, 0, 0, 40));
    // The shadow reaches 450 to the right and 470 down, the joint bed over it only 445 both ways,
    // so a thin strip shows at those two sides.
    p->drawRect(QRectF(-430, -410, 880, 880));
    p->setBrush(QColor(0xb9, 0xb4, 0xab));
    p->drawRect(QRectF(-445, -445, 890, 890));
    // Three tiles and two gaps take 3 * 285 + 2 * 12 = 879, from -440 to 439, which leaves a
    // narrow border of the bed around them. The bed also shows through the gaps as the joints.
    const qreal size = 285, gap = 12;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF tile(-440 + col * (size + gap), -440 + row * (size + gap), size, size);
            QLinearGradient glaze(tile.topLeft(), tile.bottomRight());
            glaze.setColorAt(0, body.lighter(112));
            glaze.setColorAt(1, body.darker(108));
            p->setPen(QPen(body.darker(125), 2));
            p->setBrush(glaze);
            p->drawRect(tile);
            p->save();
            // The motifs below run over the tile's edge on purpose; the clip trims them, and the
            // restore at the end of each round lifts it for the next tile.
            p->setClipRect(tile);
            p->setPen(QPen(accent, 6));
            p->setBrush(Qt::NoBrush);
            const QPointF c = tile.center();
            if (motif == 0) {
                QPolygonF diamond({c + QPointF(0, -110), c + QPointF(110, 0), c + QPointF(0, 110), c + QPointF(-110, 0)});
                p->drawPolygon(diamond);
                p->setBrush(accent.lighter(130));
                p->drawEllipse(c, 38, 38);
            } else if (motif == 1) {
                // Quarter circles in the corners join into rings across the
                // joints, the way encaustic tiles are laid.
                p->setBrush(accent.lighter(140));
                // Whole circles are drawn around each corner, and the clip leaves the quarter that
                // lies inside this tile.
                for (const QPointF &corner : {tile.topLeft(), tile.topRight(), tile.bottomLeft(), tile.bottomRight()})
                    p->drawEllipse(corner, 95, 95);
                p->setBrush(Qt::NoBrush);
                p->drawEllipse(c, 70, 70);
            } else {
                // Each line climbs one tile height over one tile width, so it runs at 45 degrees.
                // Starting at k = -3, 210 left of the tile, fills the upper left corner too.
                for (int k = -3; k <= 3; ++k)
                    p->drawLine(QPointF(tile.left() + k * 70, tile.bottom()), QPointF(tile.left() + k * 70 + size, tile.top()));
            }
            p->restore();
        }
    }
    p->restore();
}

void drawBasin(QPainter *p, const QColor &body, const QColor &accent)
{
    // Counter top with a vessel basin and a tall mixer behind it.
    QLinearGradient slab(0, 160, 0, 260);
    slab.setColorAt(0, QColor(0xc8, 0xb4, 0x96));
    slab.setColorAt(1, QColor(0x9a, 0x84, 0x66));
    p->setPen(QPen(QColor(0x7a, 0x66, 0x4c), 3));
    p->setBrush(slab);
    p->drawRect(QRectF(-480, 160, 960, 90));
    p->setBrush(accent.darker(115));
    p->drawRect(QRectF(-440, 250, 880, 240));
    p->setPen(QPen(accent.darker(160), 3));
    p->drawLine(QPointF(0, 250), QPointF(0, 490));
    p->setBrush(QColor(0xd8, 0xdc, 0xe1));
    p->drawRoundedRect(QRectF(-70, 350, 40, 12), 6, 6);
    p->drawRoundedRect(QRectF(30, 350, 40, 12), 6, 6);

    p->setPen(QPen(QColor(0x55, 0x5a, 0x61), 2));
    p->setBrush(chrome(-250, -200));
    p->drawRect(QRectF(-250, -330, 46, 500));
    QPainterPath spout;
    spout.moveTo(-227, -320);
    spout.cubicTo(-227, -420, -60, -420, -60, -300);
    spout.lineTo(-60, -250);
    // The spout is an open path drawn with a thick gradient pen, not a filled shape. Its flat end
    // at y = -250 is covered by the dark nozzle, which spans -262 to -240.
    QPen spoutPen(QBrush(chrome(-100, -30)), 34, Qt::SolidLine, Qt::FlatCap);
    p->setPen(spoutPen);
    p->setBrush(Qt::NoBrush);
    p->drawPath(spout);
    p->setPen(QPen(QColor(0x55, 0x5a, 0x61), 2));
    p->setBrush(QColor(0x5c, 0x62, 0x69));
    p->drawRoundedRect(QRectF(-80, -262, 40, 22), 4, 4);
    p->setBrush(chrome(-200, -110));
    p->drawRoundedRect(QRectF(-205, -160, 95, 26), 12, 12);

    QPainterPath bowl;
    bowl.moveTo(-340, 30);
    bowl.cubicTo(-340, 130, -250, 165, -190, 165);
    bowl.lineTo(190, 165);
    bowl.cubicTo(250, 165, 340, 130, 340, 30);
    bowl.lineTo(-340, 30);
    p->setPen(QPen(body.darker(150), 3));
    p->setBrush(shaded(body, -340, 340));
    p->drawPath(bowl);
    p->setBrush(body.lighter(108));
    // The rim is centred on y = 30, where the bowl's straight top edge lies, and is just as wide,
    // so it hides that edge. The smaller ellipse drawn after it leaves a lip 40 wide at either
    // side.
    p->drawEllipse(QRectF(-340, -40, 680, 140));
    QRadialGradient inside(QPointF(0, 40), 320);
    inside.setColorAt(0, body.darker(112));
    inside.setColorAt(1, body.darker(135));
    p->setPen(QPen(body.darker(160), 2));
    p->setBrush(inside);
    p->drawEllipse(QRectF(-300, -22, 600, 108));
    p->setBrush(QColor(0x9a, 0xa0, 0xa7));
    p->drawEllipse(QRectF(-24, 36, 48, 16));
}

void drawFaucet(QPainter *p, const QColor &body)
{
    floorShadow(p, QRectF(-260, 390, 520, 80));
    const QPen outline(QColor(0x4a, 0x4f, 0x56), 3);
    p->setPen(outline);
    p->setBrush(chrome(-170, 170));
    p->drawRoundedRect(QRectF(-170, 380, 340, 50), 20, 20);
    p->setBrush(chrome(-90, 90));
    p->drawRoundedRect(QRectF(-90, -150, 180, 540), 40, 40);

    QPainterPath spout;
    spout.moveTo(60, -40);
    spout.cubicTo(300, -40, 380, -20, 380, 90);
    p->setPen(QPen(QColor(0x4a, 0x4f, 0x56), 76, Qt::SolidLine, Qt::FlatCap));
    p->setBrush(Qt::NoBrush);
    p->drawPath(spout);
    QLinearGradient spoutShine(0, -80, 0, 0);
    spoutShine.setColorAt(0, QColor(0xf4, 0xf6, 0xf9));
    spoutShine.setColorAt(1, QColor(0x8c, 0x93, 0x9b));
    // The same path is drawn again 6 narrower than the dark stroke below it, which leaves an edge
    // of 3 on both sides, matching the outline pen.
    p->setPen(QPen(QBrush(spoutShine), 70, Qt::SolidLine, Qt::FlatCap));
    p->drawPath(spout);
    p->setPen(outline);
    p->setBrush(QColor(0x5c, 0x62, 0x69));
    // The outlet covers the spout's flat end at y = 90 and stops at 122, exactly where the water
    // begins.
    p->drawRect(QRectF(340, 88, 80, 34));

    QLinearGradient water(0, 122, 0, 370);
    water.setColorAt(0, QColor(0x9f, 0xd3, 0xf0, 200));
    water.setColorAt(1, QColor(0x9f, 0xd3, 0xf0, 40));
    p->setPen(Qt::NoPen);
    p->setBrush(water);
    p->drawRect(QRectF(360, 122, 40, 250));

    // The lever carries the finish colour: that is what the colour row of
    // the table describes for a fitting.
    p->setPen(outline);
    p->setBrush(chrome(-95, 95));
    p->drawEllipse(QRectF(-95, -190, 190, 70));
    p->save();
    // Moving the origin first makes the lever turn about its mount instead of the middle of the
    // figure. As y grows downwards, the negative angle raises its long right end.
    p->translate(0, -170);
    p->rotate(-18);
    QLinearGradient lever(0, -24, 0, 24);
    lever.setColorAt(0, body.lighter(125));
    lever.setColorAt(1, body.darker(140));
    p->setPen(QPen(body.darker(180), 3));
    p->setBrush(lever);
    p->drawRoundedRect(QRectF(-40, -24, 330, 48), 22, 22);
    p->restore();
}

void drawPanels(QPainter *p, const QColor &body, int index)
{
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0xcf, 0xcb, 0xc4));
    p->drawRect(QRectF(-500, 400, 1000, 100));
    for (int i = 0; i < 4; ++i) {
        // A step of 235 with panels 228 wide leaves gaps of 7, and the last panel ends at 463. The
        // alternating tone below keeps neighbours apart.
        const QRectF panel(-470 + i * 235, -470, 228, 880);
        const QColor tone = i % 2 ? body.darker(106) : body.lighter(104);
        p->setPen(QPen(body.darker(150), 2));
        p->setBrush(shaded(tone, panel.left(), panel.right()));
        p->drawRect(panel);
        p->save();
        p->setClipRect(panel);
        p->setPen(QPen(QColor(0, 0, 0, 34), 3));
        // 628 hundredths is about one full turn of the sine, so the remainder picks a starting
        // point within one wave. Adding i gives each panel its own input.
        const qreal phase = (scatter(index, 11 + i) % 628) / 100.0;
        for (int k = 0; k < 9; ++k) {
            QPainterPath grain;
            // The last line starts at 14 + 8 * 25 = 214 and sways by at most 9, so the grain stays
            // inside the 228 of the panel.
            const qreal x0 = panel.left() + 14 + k * 25;
            grain.moveTo(x0, panel.top());
            for (int y = 0; y <= 880; y += 40)
                grain.lineTo(x0 + 9 * std::sin(phase + y / 90.0 + k), panel.top() + y);
            p->drawPath(grain);
        }
        p->setPen(QPen(body.darker(175), 5));
        p->drawLine(QPointF(panel.center().x(), panel.top()), QPointF(panel.center().x(), panel.bottom()));
        p->setPen(QPen(body.lighter(140), 2));
        // The light line just right of the dark one makes the pair look like a groove cut down the
        // panel.
        p->drawLine(QPointF(panel.center().x() + 4, panel.top()), QPointF(panel.center().x() + 4, panel.bottom()));
        p->restore();
    }
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0x8a, 0x86, 0x80));
    p->drawRect(QRectF(-480, 410, 960, 24));
}

void drawCabinet(QPainter *p, const QColor &body, const QColor &accent)
{
    floorShadow(p, QRectF(-430, 320, 860, 110));
    const QPen edge(body.darker(170), 3);
    p->setPen(edge);
    p->setBrush(body.darker(135));
    // Side and top share one depth offset of 130 right and 90 up from the front's corners, so the
    // three faces meet only while these points and the front rectangle change together.
    p->drawPolygon(QPolygonF({QPointF(260, -150), QPointF(390, -240), QPointF(390, 250), QPointF(260, 340)}));
    p->setBrush(QColor(0xee, 0xec, 0xe8));
    p->drawPolygon(QPolygonF({QPointF(-400, -150), QPointF(260, -150), QPointF(390, -240), QPointF(-270, -240)}));
    QRadialGradient sink(QPointF(-5, -195), 220);
    sink.setColorAt(0, QColor(0xc9, 0xcd, 0xd2));
    sink.setColorAt(1, QColor(0xe4, 0xe6, 0xe9));
    p->setBrush(sink);
    p->drawEllipse(QRectF(-210, -225, 400, 60));

    p->setPen(edge);
    p->setBrush(shaded(body, -400, 260));
    p->drawRect(QRectF(-400, -150, 660, 490));
    p->setPen(QPen(body.darker(190), 4));
    // 95 is halfway between -150 and 340, giving two equal drawers. Each handle sits 110 below the
    // top of its drawer, at -40 and 205.
    p->drawLine(QPointF(-400, 95), QPointF(260, 95));
    p->setPen(QPen(QColor(0x4a, 0x4f, 0x56), 2));
    p->setBrush(chrome(-120, 120));
    p->drawRoundedRect(QRectF(-140, -40, 280, 22), 10, 10);
    p->drawRoundedRect(QRectF(-140, 205, 280, 22), 10, 10);
    p->setPen(Qt::NoPen);
    p->setBrush(accent);
    p->drawRect(QRectF(-400, -150, 660, 10));
    p->setBrush(QColor(0x3a, 0x3d, 0x42));
    p->drawRect(QRectF(-380, 340, 40, 60));
    p->drawRect(QRectF(200, 340, 40, 60));
    // This leg stands at the back, so it sits higher than the front two, following the side's
    // rising lower edge.
    p->drawRect(QRectF(355, 260, 30, 50));
}

} // namespace

// Both arguments are half-widths: a neck of 110 gives a mouth 220 wide. The path goes down the
// left side, along the base and up the right with the same x values negated, so a change to one
// side needs its mirror. It stands outside the unnamed namespace because the header declares it.
QPainterPath vaseOutline(qreal shoulder, qreal neck)
{
    QPainterPath path;
    path.moveTo(-neck, -400);
    path.cubicTo(-neck, -300, -shoulder, -250, -shoulder, -20);
    path.cubicTo(-shoulder + 10, 250, -200, 380, -170, 420);
    path.lineTo(170, 420);
    path.cubicTo(200, 380, shoulder - 10, 250, shoulder, -20);
    path.cubicTo(shoulder, -250, neck, -300, neck, -400);
    path.closeSubpath();
    return path;
}

namespace {

void drawVase(QPainter *p, const QColor &body, const QColor &accent, int index)
{
    const qreal shoulder = scatterInRange(index, 8, 280, 360);
    const qreal neck = scatterInRange(index, 9, 90, 130);
    floorShadow(p, QRectF(-300, 390, 600, 70));
    const QPainterPath outline = vaseOutline(shoulder, neck);
    p->setPen(QPen(body.darker(170), 3));
    p->setBrush(shaded(body, -shoulder, shoulder));
    p->drawPath(outline);
    p->save();
    // The bands and diamonds run across to about 400 on both sides, beyond the largest shoulder
    // asked for, 360. Clipping to the silhouette fits them to whatever width was picked.
    p->setClipPath(outline);
    p->setPen(Qt::NoPen);
    p->setBrush(accent);
    p->drawRect(QRectF(-400, -160, 800, 26));
    p->drawRect(QRectF(-400, 230, 800, 18));
    p->setBrush(accent.lighter(150));
    // Diamonds 52 wide at a step of 64 leave gaps of 12.
    for (int x = -400; x <= 400; x += 64)
        p->drawPolygon(QPolygonF({QPointF(x, -110), QPointF(x + 26, -80), QPointF(x, -50), QPointF(x - 26, -80)}));
    p->restore();
    p->setPen(QPen(body.darker(170), 3));
    p->setBrush(body.lighter(115));
    // Centred on the outline's top at -400 and 22 wider than the neck on each side, the rim hides
    // the straight cut there. With a neck of 100 it is 244 wide and the dark mouth 192.
    p->drawEllipse(QRectF(-neck - 22, -428, 2 * neck + 44, 56));
    p->setBrush(body.darker(190));
    p->drawEllipse(QRectF(-neck + 4, -418, 2 * neck - 8, 34));
}

void drawFigure(QPainter *p, const QRectF &place, const ProductFacts &specs, int index)
{
    const qreal side = std::min(place.width(), place.height());
    p->save();
    p->translate(place.center());
    // The shorter side sets the scale for both axes, so nothing is stretched: a place of 400 x 300
    // scales by 0.3 and leaves 50 free at left and right.
    p->scale(side / 1000.0, side / 1000.0);
    const QColor &body = finishColour(specs.colour);
    const QColor &accent = accentColour(index + 2);
    // The figures may leave their pen and brush changed, as the restore after the switch undoes
    // it.
    switch (specs.figure) {
    case Figure::Tiles: drawTiles(p, body, accent, index); break;
    case Figure::Basin: drawBasin(p, body, accent); break;
    case Figure::Faucet: drawFaucet(p, body); break;
    case Figure::Panels: drawPanels(p, body, index); break;
    case Figure::Cabinet: drawCabinet(p, body, accent); break;
    case Figure::Vase: drawVase(p, body, accent, index); break;
    }
    p->restore();
}

} // namespace

void drawFigurePanel(QPainter *p, const QRectF &panel, const ProductFacts &specs, int index)
{
    QLinearGradient backdrop(0, panel.top(), 0, panel.bottom());
    backdrop.setColorAt(0, QColor(0xf5, 0xf6, 0xf8));
    backdrop.setColorAt(0.72, QColor(0xe9, 0xeb, 0xef));
    backdrop.setColorAt(1, QColor(0xd9, 0xdc, 0xe1));
    // This pen and the backdrop brush stay set on the caller's painter; only the figure's own
    // changes are undone.
    p->setPen(QPen(kRule, 2));
    p->setBrush(backdrop);
    p->drawRoundedRect(panel, 18, 18);
    // The margin of 40 turns a panel of 480 x 380 into a place of 400 x 300.
    drawFigure(p, panel.adjusted(40, 40, -40, -40), specs, index);
}

} // namespace vitrana::demo
