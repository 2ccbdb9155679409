#include "tools/DemoDocuments.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QTextLayout>

#include "platform/Error.h"

namespace vitrana {

namespace {

constexpr int kMargin = 90;
constexpr int kJpegQuality = 80;
// A4 in PDF points; the pictures are this page at 150 dpi.
constexpr double kA4WidthPt = 595.28;
constexpr double kA4HeightPt = 841.89;
constexpr double kPixelsPerMm = 150.0 / 25.4;

const QColor kBrand(0x1f, 0x3a, 0x5f);
const QColor kInk(0x2b, 0x2f, 0x36);
const QColor kMuted(0x6b, 0x72, 0x80);
const QColor kRule(0xc9, 0xce, 0xd6);

enum class Figure { Tiles, Basin, Faucet, Panels, Cabinet, Vase };
constexpr int kFigureCount = 6;

// Same order as DemoTexts::colours, so the table names the colour the
// figure is painted in.
const QColor &finishColour(int i)
{
    static const QColor colours[] = {
        QColor(0xf4, 0xf2, 0xee), QColor(0x3b, 0x3f, 0x45), QColor(0xd8, 0xc3, 0xa0),
        QColor(0x9c, 0xaf, 0x88), QColor(0xc0, 0x67, 0x3f), QColor(0x4f, 0x6d, 0x8f),
    };
    return colours[i % 6];
}

const QColor &accentColour(int i)
{
    static const QColor colours[] = {
        QColor(0xb5, 0x46, 0x2c), QColor(0x2a, 0x6f, 0x97), QColor(0x5a, 0x8a, 0x3e),
        QColor(0x8d, 0x5b, 0x4c), QColor(0x5e, 0x54, 0x8e), QColor(0xc0, 0x82, 0x00),
    };
    return colours[i % 6];
}

// Deterministic scatter so neighbouring indices do not get neighbouring
// colours and sizes.
std::uint32_t mix(int index, std::uint32_t salt)
{
    std::uint32_t x = static_cast<std::uint32_t>(index) * 0x9e3779b9u ^ salt * 0x85ebca6bu;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

int pick(int index, std::uint32_t salt, int lo, int hi)
{
    return lo + static_cast<int>(mix(index, salt) % static_cast<std::uint32_t>(hi - lo + 1));
}

// What the table, the drawing and the figure agree on for one product.
struct Specs
{
    Figure figure;
    int colour;
    int material;
    int finish;
    int width;   // mm
    int height;
    int depth;
    double weightKg;
    QString standard;
};

Specs specsFor(int index)
{
    Specs s;
    const int kind = ((index - 1) % kFigureCount + kFigureCount) % kFigureCount;
    s.figure = static_cast<Figure>(kind);
    s.colour = pick(index, 1, 0, 5);
    s.finish = pick(index, 2, 0, 3);
    switch (s.figure) {
    case Figure::Tiles:
        s.material = 1;
        s.width = std::array{200, 300, 600, 600}[pick(index, 3, 0, 3)];
        s.height = s.width == 200 ? 200 : std::array{300, 600, 1200}[pick(index, 4, 0, 2)];
        s.depth = pick(index, 5, 8, 11);
        s.weightKg = s.width * s.height * s.depth * 2.3e-6;
        s.standard = QStringLiteral("EN 14411");
        break;
    case Figure::Basin:
        s.material = 0;
        s.width = pick(index, 3, 10, 16) * 50;
        s.height = pick(index, 4, 14, 20) * 10;
        s.depth = pick(index, 5, 38, 48) * 10;
        s.weightKg = s.width * s.depth * 4.0e-5;
        s.standard = QStringLiteral("EN 14688");
        break;
    case Figure::Faucet:
        s.material = 2;
        s.width = pick(index, 3, 45, 60);
        s.height = pick(index, 4, 16, 32) * 10;
        s.depth = pick(index, 5, 14, 22) * 10;
        s.weightKg = 0.8 + s.height * 0.006;
        s.standard = QStringLiteral("EN 817");
        break;
    case Figure::Panels:
        s.material = 3;
        s.width = std::array{600, 1200, 1300}[pick(index, 3, 0, 2)];
        s.height = std::array{2600, 2800, 3050}[pick(index, 4, 0, 2)];
        s.depth = std::array{10, 12, 13}[pick(index, 5, 0, 2)];
        s.weightKg = s.width * s.height * s.depth * 1.4e-6;
        s.standard = QStringLiteral("EN 438-4");
        break;
    case Figure::Cabinet:
        s.material = 3;
        s.width = pick(index, 3, 6, 12) * 100;
        s.height = pick(index, 4, 50, 85) * 10;
        s.depth = pick(index, 5, 42, 50) * 10;
        s.weightKg = s.width * s.height * 3.5e-5;
        s.standard = QStringLiteral("EN 14749");
        break;
    case Figure::Vase:
        s.material = 0;
        s.width = pick(index, 3, 25, 40) * 10;
        s.height = pick(index, 4, 35, 70) * 10;
        s.depth = s.width;
        s.weightKg = s.width * s.height * 2.0e-5;
        s.standard = QStringLiteral("ISO 10545");
        break;
    }
    return s;
}

QString decimal(double value, const QString &languageCode)
{
    QString text = QString::number(value, 'f', 1);
    if (languageCode.compare(QLatin1String("EN"), Qt::CaseInsensitive) != 0)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QFont font(int pixelSize, bool bold = false)
{
    // Named explicitly: the application font of an offscreen tool run is
    // whatever fontconfig offers first, and the pages should look the same
    // on every machine that builds the demo.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Shrinks the font until the text fits the box, so long names in German or
// Turkish do not run into the figure.
QFont fittedFont(QFont f, const QRectF &box, int flags, const QString &text, int minimumPixels)
{
    while (f.pixelSize() > minimumPixels) {
        const QRectF needed = QFontMetricsF(f).boundingRect(box, flags, text);
        if (needed.height() <= box.height() && needed.width() <= box.width())
            break;
        f.setPixelSize(f.pixelSize() - 2);
    }
    return f;
}

// Sentences set justified in columns of equal width, as many as fit whole,
// spread evenly so the last column is not left nearly empty. Paragraphs
// (the separator below) start on a line of their own.
void drawSentences(QPainter *p, QStringList sentences, const QFont &f, const QList<QRectF> &columns,
                   QChar separator = QLatin1Char(' '))
{
    const qreal lineStep = QFontMetricsF(f).lineSpacing() * 1.18;
    const int perColumn = static_cast<int>(columns.first().height() / lineStep);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setAlignment(Qt::AlignJustify);
    while (!sentences.isEmpty()) {
        QTextLayout layout(sentences.join(separator), f);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(columns.first().width());
        layout.endLayout();
        const int lines = layout.lineCount();
        if (lines > perColumn * columns.size()) {
            sentences.removeLast();
            continue;
        }
        const int columnCount = static_cast<int>(columns.size());
        const int share = (lines + columnCount - 1) / columnCount;
        p->setPen(kInk);
        for (int i = 0; i < lines; ++i) {
            const QRectF &column = columns[i / share];
            layout.lineAt(i).draw(p, QPointF(column.left(), column.top() + (i % share) * lineStep));
        }
        return;
    }
}

QStringList rotated(const QStringList &list, int by, int count)
{
    QStringList out;
    for (int i = 0; i < count && !list.isEmpty(); ++i)
        out << list[(by + i) % list.size()];
    return out;
}

// ---- figures -------------------------------------------------------------
// Drawn in a 1000 x 1000 box centred on the origin, scaled to the place.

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
    p->scale(1.0, r.height() / r.width());
    p->translate(-r.center());
    p->setPen(Qt::NoPen);
    p->setBrush(g);
    p->drawEllipse(r.center(), r.width() / 2, r.width() / 2);
    p->restore();
}

void drawTiles(QPainter *p, const QColor &body, const QColor &accent, int index)
{
    const int motif = pick(index, 7, 0, 2);
    p->save();
    p->rotate(-6);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0, 0, 0, 40));
    p->drawRect(QRectF(-430, -410, 880, 880));
    p->setBrush(QColor(0xb9, 0xb4, 0xab));
    p->drawRect(QRectF(-445, -445, 890, 890));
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
                for (const QPointF &corner : {tile.topLeft(), tile.topRight(), tile.bottomLeft(), tile.bottomRight()})
                    p->drawEllipse(corner, 95, 95);
                p->setBrush(Qt::NoBrush);
                p->drawEllipse(c, 70, 70);
            } else {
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
    p->setPen(QPen(QBrush(spoutShine), 70, Qt::SolidLine, Qt::FlatCap));
    p->drawPath(spout);
    p->setPen(outline);
    p->setBrush(QColor(0x5c, 0x62, 0x69));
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
        const QRectF panel(-470 + i * 235, -470, 228, 880);
        const QColor tone = i % 2 ? body.darker(106) : body.lighter(104);
        p->setPen(QPen(body.darker(150), 2));
        p->setBrush(shaded(tone, panel.left(), panel.right()));
        p->drawRect(panel);
        p->save();
        p->setClipRect(panel);
        p->setPen(QPen(QColor(0, 0, 0, 34), 3));
        const qreal phase = (mix(index, 11 + i) % 628) / 100.0;
        for (int k = 0; k < 9; ++k) {
            QPainterPath grain;
            const qreal x0 = panel.left() + 14 + k * 25;
            grain.moveTo(x0, panel.top());
            for (int y = 0; y <= 880; y += 40)
                grain.lineTo(x0 + 9 * std::sin(phase + y / 90.0 + k), panel.top() + y);
            p->drawPath(grain);
        }
        p->setPen(QPen(body.darker(175), 5));
        p->drawLine(QPointF(panel.center().x(), panel.top()), QPointF(panel.center().x(), panel.bottom()));
        p->setPen(QPen(body.lighter(140), 2));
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
    p->drawRect(QRectF(355, 260, 30, 50));
}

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

void drawVase(QPainter *p, const QColor &body, const QColor &accent, int index)
{
    const qreal shoulder = pick(index, 8, 280, 360);
    const qreal neck = pick(index, 9, 90, 130);
    floorShadow(p, QRectF(-300, 390, 600, 70));
    const QPainterPath outline = vaseOutline(shoulder, neck);
    p->setPen(QPen(body.darker(170), 3));
    p->setBrush(shaded(body, -shoulder, shoulder));
    p->drawPath(outline);
    p->save();
    p->setClipPath(outline);
    p->setPen(Qt::NoPen);
    p->setBrush(accent);
    p->drawRect(QRectF(-400, -160, 800, 26));
    p->drawRect(QRectF(-400, 230, 800, 18));
    p->setBrush(accent.lighter(150));
    for (int x = -400; x <= 400; x += 64)
        p->drawPolygon(QPolygonF({QPointF(x, -110), QPointF(x + 26, -80), QPointF(x, -50), QPointF(x - 26, -80)}));
    p->restore();
    p->setPen(QPen(body.darker(170), 3));
    p->setBrush(body.lighter(115));
    p->drawEllipse(QRectF(-neck - 22, -428, 2 * neck + 44, 56));
    p->setBrush(body.darker(190));
    p->drawEllipse(QRectF(-neck + 4, -418, 2 * neck - 8, 34));
}

void drawFigure(QPainter *p, const QRectF &place, const Specs &specs, int index)
{
    const qreal side = std::min(place.width(), place.height());
    p->save();
    p->translate(place.center());
    p->scale(side / 1000.0, side / 1000.0);
    const QColor &body = finishColour(specs.colour);
    const QColor &accent = accentColour(index + 2);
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

void drawFigurePanel(QPainter *p, const QRectF &panel, const Specs &specs, int index)
{
    QLinearGradient backdrop(0, panel.top(), 0, panel.bottom());
    backdrop.setColorAt(0, QColor(0xf5, 0xf6, 0xf8));
    backdrop.setColorAt(0.72, QColor(0xe9, 0xeb, 0xef));
    backdrop.setColorAt(1, QColor(0xd9, 0xdc, 0xe1));
    p->setPen(QPen(kRule, 2));
    p->setBrush(backdrop);
    p->drawRoundedRect(panel, 18, 18);
    drawFigure(p, panel.adjusted(40, 40, -40, -40), specs, index);
}

// ---- page furniture ------------------------------------------------------

struct PageContext
{
    const DemoProduct &product;
    const DemoTexts &texts;
    const Specs &specs;
    QString languageCode;
    QString heading;
    QString languageName;
    int page;
    QColor accent;
};

void drawHeader(QPainter *p, const PageContext &c)
{
    p->fillRect(QRectF(0, 0, kDemoPageWidth, 22), kBrand);
    p->fillRect(QRectF(kMargin, 0, 180, 22), c.accent);

    QFont mark = font(50, true);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, 7);
    p->setFont(mark);
    p->setPen(kBrand);
    p->drawText(QRectF(kMargin, 52, 520, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KORVEL"));
    p->setFont(font(19));
    p->setPen(kMuted);
    p->drawText(QRectF(kMargin + 3, 120, 520, 30), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("Ceramics \u00b7 Fittings \u00b7 Panels"));

    const QRectF right(kDemoPageWidth / 2.0, 52, kDemoPageWidth / 2.0 - kMargin, 56);
    p->setFont(fittedFont(font(34, true), right, Qt::AlignRight, c.heading, 22));
    p->setPen(c.accent);
    p->drawText(right, Qt::AlignRight | Qt::AlignVCenter, c.heading);
    p->setFont(font(24));
    p->setPen(kInk);
    p->drawText(QRectF(right.left(), 112, right.width(), 36), Qt::AlignRight | Qt::AlignVCenter, c.product.code);

    p->fillRect(QRectF(kMargin, 172, kDemoPageWidth - 2 * kMargin, 3), kBrand);
}

void drawFooter(QPainter *p, const PageContext &c)
{
    const qreal y = kDemoPageHeight - 110;
    p->fillRect(QRectF(kMargin, y, kDemoPageWidth - 2 * kMargin, 2), kRule);
    p->setFont(font(20));
    p->setPen(kMuted);
    const QRectF line(kMargin, y + 18, kDemoPageWidth - 2 * kMargin, 34);
    p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("www.korvel.com.tr"));
    p->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                QStringLiteral("%1 \u00b7 %2").arg(c.product.code, c.languageName));
    p->drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 %2").arg(c.texts.page).arg(c.page));
    p->setFont(font(15));
    p->drawText(QRectF(kMargin, y + 52, line.width(), 26), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("\u00a9 Korvel. Technical changes reserved."));
}

QString dimensionsText(const Specs &s)
{
    return QStringLiteral("%1 \u00d7 %2 \u00d7 %3 mm").arg(s.width).arg(s.height).arg(s.depth);
}

QString tableValue(const PageContext &c, int row)
{
    switch (row) {
    case 0: return c.product.code;
    case 1: return c.product.groupName;
    case 2: return c.texts.materials.value(c.specs.material);
    case 3: return dimensionsText(c.specs);
    case 4: return decimal(c.specs.weightKg, c.languageCode) + QStringLiteral(" kg");
    case 5: return c.texts.finishes.value(c.specs.finish);
    case 6: return c.texts.colours.value(c.specs.colour);
    default: return c.specs.standard;
    }
}

void drawProductTitle(QPainter *p, const PageContext &c, const QRectF &box, int pixels)
{
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRectF nameBox(box.left(), box.top(), box.width(), box.height() - 44);
    const QFont nameFont = fittedFont(font(pixels, true), nameBox, flags, c.product.name, 26);
    const qreal nameHeight = std::min(nameBox.height(), QFontMetricsF(nameFont).boundingRect(nameBox, flags, c.product.name).height());
    p->setFont(nameFont);
    p->setPen(kInk);
    p->drawText(nameBox, flags, c.product.name);
    p->setFont(font(26));
    p->setPen(kMuted);
    p->drawText(QRectF(box.left(), box.top() + nameHeight + 4, box.width(), 40), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("%1  \u2022  %2").arg(c.product.groupName, c.product.code));
}

void drawSectionHeading(QPainter *p, const PageContext &c, qreal x, qreal y, qreal width, const QString &text)
{
    p->fillRect(QRectF(x, y + 6, 8, 30), c.accent);
    p->setFont(font(28, true));
    p->setPen(kBrand);
    p->drawText(QRectF(x + 22, y, width - 22, 42), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void drawProductSheet(QPainter *p, const PageContext &c)
{
    const qreal width = kDemoPageWidth - 2 * kMargin;
    drawProductTitle(p, c, QRectF(kMargin, 200, width, 170), 58);
    drawFigurePanel(p, QRectF(kMargin, 390, width, 680), c.specs, c.product.index);

    // Key facts under the figure: what a visitor asks first.
    const qreal gap = 20;
    const qreal boxWidth = (width - 2 * gap) / 3;
    const int rows[] = {2, 3, 6};
    for (int i = 0; i < 3; ++i) {
        const QRectF box(kMargin + i * (boxWidth + gap), 1095, boxWidth, 96);
        p->setPen(QPen(kRule, 2));
        p->setBrush(QColor(0xf7, 0xf8, 0xfa));
        p->drawRoundedRect(box, 10, 10);
        p->setFont(font(18));
        p->setPen(kMuted);
        p->drawText(box.adjusted(18, 10, -12, -52), Qt::AlignLeft | Qt::AlignVCenter, c.texts.tableLabels.value(rows[i]));
        const QString value = tableValue(c, rows[i]);
        const QRectF valueBox = box.adjusted(18, 44, -12, -10);
        p->setFont(fittedFont(font(24, true), valueBox, Qt::AlignLeft, value, 14));
        p->setPen(kInk);
        if (rows[i] == 6) {
            p->setBrush(finishColour(c.specs.colour));
            p->setPen(QPen(kMuted, 1));
            p->drawRect(QRectF(valueBox.left(), valueBox.center().y() - 12, 24, 24));
            p->setPen(kInk);
            p->drawText(valueBox.adjusted(36, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, value);
        } else {
            p->drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter, value);
        }
    }

    drawSectionHeading(p, c, kMargin, 1222, width, c.texts.descriptionHeading);
    const qreal columnWidth = (width - 50) / 2;
    const qreal top = 1280, bottom = kDemoPageHeight - 130;
    // The opening sentence stays first; the rest vary by product.
    drawSentences(p, QStringList{c.texts.sentences.value(0)} << rotated(c.texts.sentences, 1 + c.product.index % 3, 5),
                  font(22),
                  {QRectF(kMargin, top, columnWidth, bottom - top),
                   QRectF(kMargin + columnWidth + 50, top, columnWidth, bottom - top)});
}

void drawTechnicalData(QPainter *p, const PageContext &c)
{
    const qreal width = kDemoPageWidth - 2 * kMargin;
    drawProductTitle(p, c, QRectF(kMargin, 200, width, 130), 44);

    const qreal top = 360, rowHeight = 66, labelWidth = width * 0.4;
    p->fillRect(QRectF(kMargin, top, width, rowHeight), kBrand);
    p->setFont(font(24, true));
    p->setPen(Qt::white);
    p->drawText(QRectF(kMargin + 20, top, width - 40, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, c.heading);
    const int rowCount = std::min<int>(8, c.texts.tableLabels.size());
    for (int row = 0; row < rowCount; ++row) {
        const QRectF line(kMargin, top + (row + 1) * rowHeight, width, rowHeight);
        p->fillRect(line, row % 2 ? QColor(0xf3, 0xf4, 0xf6) : QColor(Qt::white));
        p->fillRect(QRectF(line.left(), line.bottom() - 1, width, 1), kRule);
        p->setFont(font(22));
        p->setPen(kMuted);
        p->drawText(QRectF(line.left() + 20, line.top(), labelWidth - 30, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    c.texts.tableLabels[row]);
        const QRectF valueBox(line.left() + labelWidth, line.top(), width - labelWidth - 20, rowHeight);
        const QString value = tableValue(c, row);
        p->setFont(fittedFont(font(23, true), valueBox, Qt::AlignLeft, value, 14));
        p->setPen(kInk);
        p->drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter, value);
    }
    const qreal tableBottom = top + (rowCount + 1) * rowHeight;
    p->setPen(QPen(kRule, 2));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(kMargin, top, width, tableBottom - top));

    const qreal sectionTop = tableBottom + 50;
    const qreal figureSide = 540;
    const qreal textWidth = width - figureSide - 40;
    drawSectionHeading(p, c, kMargin, sectionTop, textWidth, c.texts.careHeading);
    drawSentences(p, rotated(c.texts.sentences, 4, 4), font(22),
                  {QRectF(kMargin, sectionTop + 60, textWidth, kDemoPageHeight - 140 - sectionTop - 60)});
    drawFigurePanel(p, QRectF(kDemoPageWidth - kMargin - figureSide, sectionTop, figureSide, figureSide), c.specs,
                    c.product.index);
}

// ---- dimension drawing ---------------------------------------------------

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
    const QPointF n(u.y(), -u.x());
    const QPointF da = a + n * offset, db = b + n * offset;
    const qreal side = offset < 0 ? -1 : 1;
    const bool narrow = length < 60;
    p->setPen(QPen(kInk, 1.5));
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
    const QPointF labelAt = narrow ? db + u * 75 : (da + db) / 2 - n * 20 * side;
    p->translate(labelAt);
    const qreal angle = std::atan2(d.y(), d.x()) * 180 / std::numbers::pi;
    p->rotate(angle > 90 || angle <= -90 ? angle + 180 : angle);
    p->setFont(font(22));
    p->drawText(QRectF(-150, -16, 300, 32), Qt::AlignCenter, text);
    p->restore();
}

// The outlines of the three views, in the layout of a first-angle
// drawing: front view, side view to its right, top view below it.
QPainterPath frontOutline(const Specs &s, const QRectF &r)
{
    QPainterPath path;
    switch (s.figure) {
    case Figure::Basin:
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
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
        QTransform t;
        t.translate(r.center().x(), r.center().y());
        t.scale(r.width() / 680.0, r.height() / 856.0);
        t.translate(0, 4);
        path = t.map(unit);
        break;
    }
    case Figure::Faucet:
        path.addRoundedRect(r.adjusted(0, r.height() * 0.1, 0, 0), 6, 6);
        path.addRoundedRect(QRectF(r.left() - r.width() * 0.1, r.top(), r.width() * 1.2, r.height() * 0.1), 4, 4);
        break;
    default:
        path.addRect(r);
        break;
    }
    return path;
}

QPainterPath sideOutline(const Specs &s, const QRectF &r, qreal bodyWidth)
{
    QPainterPath path;
    switch (s.figure) {
    case Figure::Vase:
        return frontOutline(s, r);
    case Figure::Faucet: {
        // Body at the back, spout reaching forward over the basin.
        const QRectF body(r.left(), r.top() + r.height() * 0.1, bodyWidth, r.height() * 0.9);
        path.addRoundedRect(body, 6, 6);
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

void drawTopView(QPainter *p, const Specs &s, const QRectF &r)
{
    p->setBrush(QColor(0xe8, 0xee, 0xf5));
    p->setPen(QPen(kInk, 3));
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

void drawFrontDetails(QPainter *p, const Specs &s, const QRectF &r)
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
int drawingScale(const Specs &s, qreal widthPx, qreal heightPx)
{
    for (int n : {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 40, 50, 100}) {
        const qreal px = kPixelsPerMm / n;
        if ((s.width + s.depth) * px <= widthPx && (s.height + s.depth) * px <= heightPx)
            return n;
    }
    return 200;
}

void drawDimensionDrawing(QPainter *p, const PageContext &c)
{
    const qreal width = kDemoPageWidth - 2 * kMargin;
    drawProductTitle(p, c, QRectF(kMargin, 200, width, 130), 44);

    const QRectF sheet(kMargin, 350, width, 900);
    p->fillRect(sheet, QColor(0xfb, 0xfc, 0xfd));
    p->setPen(QPen(QColor(0xe3, 0xe8, 0xee), 1));
    for (qreal x = sheet.left(); x <= sheet.right(); x += 5 * kPixelsPerMm)
        p->drawLine(QPointF(x, sheet.top()), QPointF(x, sheet.bottom()));
    for (qreal y = sheet.top(); y <= sheet.bottom(); y += 5 * kPixelsPerMm)
        p->drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
    p->setPen(QPen(kInk, 2));
    p->setBrush(Qt::NoBrush);
    p->drawRect(sheet);

    // Room between and around the views for dimensions and captions.
    const qreal gap = 170;
    const Specs &s = c.specs;
    const QRectF area = sheet.adjusted(110, 80, -50, -110);
    const int scale = drawingScale(s, area.width() - gap, area.height() - gap);
    const qreal px = kPixelsPerMm / scale;
    const qreal w = s.width * px, h = s.height * px, d = s.depth * px;
    const qreal left = area.left() + (area.width() - (w + gap + d)) / 2;
    const qreal top = area.top() + (area.height() - (h + gap + d)) / 2;
    const QRectF frontRect(left, top, w, h);
    const QRectF sideRect(frontRect.right() + gap, top, d, h);
    const QRectF topRect(left, frontRect.bottom() + gap, w, d);

    p->setBrush(QColor(0xe8, 0xee, 0xf5));
    p->setPen(QPen(kInk, 3));
    p->drawPath(frontOutline(s, frontRect));
    drawFrontDetails(p, s, frontRect);
    p->setBrush(QColor(0xe8, 0xee, 0xf5));
    p->setPen(QPen(kInk, 3));
    p->drawPath(sideOutline(s, sideRect, std::min(w, d)));
    drawTopView(p, s, topRect);
    drawCentreLine(p, frontRect, Qt::Vertical);
    drawCentreLine(p, sideRect, Qt::Vertical);
    drawCentreLine(p, topRect, Qt::Vertical);
    drawCentreLine(p, topRect, Qt::Horizontal);

    drawDimension(p, frontRect.bottomLeft(), frontRect.topLeft(), 60, QString::number(s.height));
    drawDimension(p, sideRect.bottomLeft(), sideRect.bottomRight(), -60, QString::number(s.depth));
    drawDimension(p, topRect.bottomLeft(), topRect.bottomRight(), -60, QString::number(s.width));

    p->setFont(font(22, true));
    p->setPen(kBrand);
    const auto caption = [&](const QRectF &view, const QString &text) {
        p->drawText(QRectF(view.center().x() - 200, view.top() - 62, 400, 34), Qt::AlignCenter, text);
    };
    caption(frontRect, c.texts.frontView);
    caption(sideRect, c.texts.sideView);
    caption(topRect, c.texts.topView);

    // Title block, laid out like the one on a workshop drawing.
    const QRectF block(kMargin + width - 620, 1275, 620, 180);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(kInk, 2));
    p->setBrush(Qt::white);
    p->drawRect(block);
    p->drawLine(QPointF(block.left(), block.top() + 60), QPointF(block.right(), block.top() + 60));
    p->drawLine(QPointF(block.left(), block.top() + 120), QPointF(block.right(), block.top() + 120));
    p->drawLine(QPointF(block.left() + 400, block.top() + 60), QPointF(block.left() + 400, block.bottom()));
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF nameCell(block.left() + 14, block.top(), block.width() - 28, 60);
    p->setFont(fittedFont(font(24, true), nameCell, Qt::AlignLeft, c.product.name, 14));
    p->setPen(kInk);
    p->drawText(nameCell, Qt::AlignLeft | Qt::AlignVCenter, c.product.name);
    p->setFont(font(20));
    p->drawText(QRectF(block.left() + 14, block.top() + 60, 380, 60), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("%1: %2").arg(c.texts.tableLabels.value(0), c.product.code));
    p->drawText(QRectF(block.left() + 414, block.top() + 60, 200, 60), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("%1 1:%2").arg(c.texts.scale).arg(scale));
    p->drawText(QRectF(block.left() + 14, block.top() + 120, 380, 60), Qt::AlignLeft | Qt::AlignVCenter,
                c.product.groupName);
    p->drawText(QRectF(block.left() + 414, block.top() + 120, 200, 60), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("A4 \u00b7 Rev. A"));

    const QRectF notes(kMargin, 1275, width - 660, 360);
    drawSectionHeading(p, c, notes.left(), notes.top(), notes.width(), c.texts.careHeading);
    QStringList lines{c.texts.dimensionsNote};
    lines << rotated(c.texts.sentences, 5, 2).join(QLatin1Char(' '));
    drawSentences(p, lines, font(20), {QRectF(notes.left(), notes.top() + 58, notes.width(), notes.height() - 70)},
                  QChar::LineSeparator);
}

// ---- files ---------------------------------------------------------------

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("The file \"%1\" cannot be written: %2")
                        .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        throw Error(QStringLiteral("A demo picture cannot be encoded as JPEG: %1").arg(writer.errorString()));
    return bytes;
}

struct JpegFrame
{
    int width = 0;
    int height = 0;
    int components = 0;
};

// The PDF image dictionary must repeat what the JPEG frame header says;
// reading it back keeps the two from drifting apart.
JpegFrame jpegFrame(const QByteArray &jpeg)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(jpeg.at(i)); };
    qsizetype i = 2;
    while (jpeg.size() >= 4 && byte(0) == 0xff && byte(1) == 0xd8 && i + 9 < jpeg.size()) {
        if (byte(i) != 0xff) {
            ++i;
            continue;
        }
        const unsigned char marker = byte(i + 1);
        if (marker == 0xff) {
            ++i;
            continue;
        }
        const int length = byte(i + 2) << 8 | byte(i + 3);
        const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame)
            return {byte(i + 7) << 8 | byte(i + 8), byte(i + 5) << 8 | byte(i + 6), byte(i + 9)};
        i += 2 + length;
    }
    throw Error(QStringLiteral("A demo picture is not a JPEG image that a PDF page can hold"));
}

QByteArray pdfText(const QString &text)
{
    // UTF-16BE with a byte order mark, so Turkish and German titles survive.
    QByteArray hex("<FEFF");
    for (QChar ch : text)
        hex += QByteArray::number(ch.unicode() | 0x10000, 16).mid(1).toUpper();
    return hex + '>';
}

// A PDF whose pages are the given JPEG pictures at full A4 size. The bytes
// go in as they are (/DCTDecode), so no page is drawn or compressed twice.
QByteArray pdfFromJpegs(const QList<QByteArray> &pages, const QString &title)
{
    QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    std::vector<qsizetype> offsets;
    const auto begin = [&](int number) {
        offsets.resize(std::max<std::size_t>(offsets.size(), number));
        offsets[number - 1] = pdf.size();
        pdf += QByteArray::number(number) + " 0 obj\n";
    };
    const QByteArray mediaBox = "[0 0 " + QByteArray::number(kA4WidthPt, 'f', 2) + ' '
                                + QByteArray::number(kA4HeightPt, 'f', 2) + ']';

    QByteArray kids;
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(4 + 3 * i) + " 0 R ";
    begin(1);
    pdf += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    begin(2);
    pdf += "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>\nendobj\n";
    begin(3);
    pdf += "<< /Title " + pdfText(title) + " /Author (Korvel) /Producer (Vitrana) >>\nendobj\n";

    for (int i = 0; i < pages.size(); ++i) {
        const int page = 4 + 3 * i;
        const JpegFrame frame = jpegFrame(pages[i]);
        const QByteArray colourSpace = frame.components == 1 ? "/DeviceGray"
                                       : frame.components == 4 ? "/DeviceCMYK"
                                                               : "/DeviceRGB";
        const QByteArray draw = "q " + QByteArray::number(kA4WidthPt, 'f', 2) + " 0 0 "
                                + QByteArray::number(kA4HeightPt, 'f', 2) + " 0 0 cm /Im0 Do Q\n";
        begin(page);
        pdf += "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Resources << /XObject << /Im0 "
               + QByteArray::number(page + 2) + " 0 R >> >> /Contents " + QByteArray::number(page + 1)
               + " 0 R >>\nendobj\n";
        begin(page + 1);
        pdf += "<< /Length " + QByteArray::number(draw.size()) + " >>\nstream\n" + draw + "endstream\nendobj\n";
        begin(page + 2);
        pdf += "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(frame.width) + " /Height "
               + QByteArray::number(frame.height) + " /ColorSpace " + colourSpace
               + " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(pages[i].size())
               + " >>\nstream\n";
        pdf += pages[i];
        pdf += "\nendstream\nendobj\n";
    }

    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QString pictureName(const QString &folder, const QString &docBase, int number)
{
    return QDir(folder).filePath(docBase + QString::number(number).rightJustified(4, QLatin1Char('0'))
                                 + QStringLiteral(".jpg"));
}

} // namespace

DemoTexts demoTexts(const QString &languageCode)
{
    const QString code = languageCode.toUpper();
    DemoTexts t;
    if (code == QLatin1String("TR")) {
        t.languageName = QStringLiteral("Türkçe");
        t.pageHeadings = {QStringLiteral("Ürün bilgi föyü"), QStringLiteral("Teknik veriler"), QStringLiteral("Ölçüler")};
        t.descriptionHeading = QStringLiteral("Açıklama");
        t.careHeading = QStringLiteral("Montaj ve bakım");
        t.sentences = {
            QStringLiteral("Yüksek kaliteli malzemeden üretilen bu ürün, konut ve ticari mekânlarda uzun yıllar kullanım için tasarlanmıştır."),
            QStringLiteral("Sırlı yüzey lekeye, çizilmeye ve ev tipi temizlik maddelerine karşı dayanıklıdır; görünümünü yıllarca korur."),
            QStringLiteral("Tüm ölçüler, montajda tam uyum sağlamak için paketlemeden önce fabrikamızda kontrol edilir."),
            QStringLiteral("Yoğun günlük kullanıma sahip banyolar, mutfaklar, otel lobileri ve showroomlar için uygundur."),
            QStringLiteral("Yumuşak bir bez ve hafif sabunlu suyla temizleyiniz; aşındırıcı toz veya asit içeren temizleyiciler kullanmayınız."),
            QStringLiteral("Montaj, yerel yapı yönetmeliklerine uygun olarak yetkili bir uygulayıcı tarafından yapılmalıdır."),
            QStringLiteral("Ürün ilgili Avrupa standartlarına uygundur ve beş yıl garantiyle sunulur."),
            QStringLiteral("Aynı renkte tamamlayıcı aksesuar ve profiller Korvel bayinizden temin edilebilir."),
        };
        t.tableLabels = {QStringLiteral("Ürün kodu"), QStringLiteral("Ürün grubu"), QStringLiteral("Malzeme"),
                         QStringLiteral("Ölçüler (G × Y × D)"), QStringLiteral("Ağırlık"), QStringLiteral("Yüzey"),
                         QStringLiteral("Renk"), QStringLiteral("Standart")};
        t.materials = {QStringLiteral("Vitrifiye seramik"), QStringLiteral("Sırlı porselen karo"),
                       QStringLiteral("Krom kaplama pirinç"), QStringLiteral("HPL kompakt panel")};
        t.finishes = {QStringLiteral("Parlak"), QStringLiteral("Mat"), QStringLiteral("Saten"), QStringLiteral("Dokulu")};
        t.colours = {QStringLiteral("Beyaz"), QStringLiteral("Antrasit"), QStringLiteral("Kum beji"),
                     QStringLiteral("Adaçayı yeşili"), QStringLiteral("Kiremit"), QStringLiteral("Çelik mavisi")};
        t.frontView = QStringLiteral("Önden görünüş");
        t.topView = QStringLiteral("Üstten görünüş");
        t.sideView = QStringLiteral("Yandan görünüş");
        t.scale = QStringLiteral("Ölçek");
        t.dimensionsNote = QStringLiteral("Tüm ölçüler milimetre cinsindendir.");
        t.page = QStringLiteral("Sayfa");
    } else if (code == QLatin1String("FR")) {
        t.languageName = QStringLiteral("Français");
        t.pageHeadings = {QStringLiteral("Fiche produit"), QStringLiteral("Caractéristiques techniques"),
                          QStringLiteral("Dimensions")};
        t.descriptionHeading = QStringLiteral("Description");
        t.careHeading = QStringLiteral("Pose et entretien");
        t.sentences = {
            QStringLiteral("Fabriqué à partir de matériaux de haute qualité, ce produit est conçu pour une longue durée de vie dans les espaces résidentiels et commerciaux."),
            QStringLiteral("La surface émaillée résiste aux taches, aux rayures et aux produits d’entretien ménagers et garde son aspect pendant des années."),
            QStringLiteral("Toutes les dimensions sont contrôlées dans notre usine avant l’emballage afin de garantir un ajustement parfait lors de la pose."),
            QStringLiteral("Il convient aux salles de bains, aux cuisines, aux halls d’hôtel et aux salles d’exposition très fréquentées."),
            QStringLiteral("Nettoyer avec un chiffon doux et de l’eau légèrement savonneuse, sans poudres abrasives ni produits acides."),
            QStringLiteral("La pose doit être effectuée par un installateur qualifié, conformément à la réglementation locale de la construction."),
            QStringLiteral("Le produit est conforme aux normes européennes en vigueur et bénéficie d’une garantie de cinq ans."),
            QStringLiteral("Des accessoires et des profilés assortis de la même couleur sont disponibles chez votre revendeur Korvel."),
        };
        t.tableLabels = {QStringLiteral("Référence"), QStringLiteral("Gamme"), QStringLiteral("Matériau"),
                         QStringLiteral("Dimensions (L × H × P)"), QStringLiteral("Poids"), QStringLiteral("Finition"),
                         QStringLiteral("Couleur"), QStringLiteral("Norme")};
        t.materials = {QStringLiteral("Porcelaine vitrifiée"), QStringLiteral("Grès cérame émaillé"),
                       QStringLiteral("Laiton chromé"), QStringLiteral("Panneau compact HPL")};
        t.finishes = {QStringLiteral("Brillant"), QStringLiteral("Mat"), QStringLiteral("Satiné"), QStringLiteral("Structuré")};
        t.colours = {QStringLiteral("Blanc"), QStringLiteral("Anthracite"), QStringLiteral("Beige sable"),
                     QStringLiteral("Vert sauge"), QStringLiteral("Terre cuite"), QStringLiteral("Bleu acier")};
        t.frontView = QStringLiteral("Vue de face");
        t.topView = QStringLiteral("Vue de dessus");
        t.sideView = QStringLiteral("Vue de côté");
        t.scale = QStringLiteral("Échelle");
        t.dimensionsNote = QStringLiteral("Toutes les cotes sont en millimètres.");
        t.page = QStringLiteral("Page");
    } else if (code == QLatin1String("ES")) {
        t.languageName = QStringLiteral("Español");
        t.pageHeadings = {QStringLiteral("Ficha de producto"), QStringLiteral("Datos técnicos"), QStringLiteral("Dimensiones")};
        t.descriptionHeading = QStringLiteral("Descripción");
        t.careHeading = QStringLiteral("Instalación y mantenimiento");
        t.sentences = {
            QStringLiteral("Fabricado con materiales de primera calidad, este producto está diseñado para una larga vida útil en espacios residenciales y comerciales."),
            QStringLiteral("La superficie esmaltada resiste las manchas, los arañazos y los productos de limpieza domésticos, por lo que conserva su aspecto durante años."),
            QStringLiteral("Todas las dimensiones se comprueban en nuestra fábrica antes del embalaje para garantizar un ajuste exacto durante la instalación."),
            QStringLiteral("Es adecuado para baños, cocinas, vestíbulos de hotel y salas de exposición con un uso diario intensivo."),
            QStringLiteral("Limpiar con un paño suave y agua con un poco de jabón; no utilizar polvos abrasivos ni limpiadores ácidos."),
            QStringLiteral("La instalación debe realizarla un instalador cualificado de acuerdo con la normativa de construcción local."),
            QStringLiteral("El producto cumple las normas europeas aplicables y se suministra con una garantía de cinco años."),
            QStringLiteral("Los accesorios y perfiles a juego en el mismo color están disponibles en su distribuidor Korvel."),
        };
        t.tableLabels = {QStringLiteral("Código"), QStringLiteral("Grupo de productos"), QStringLiteral("Material"),
                         QStringLiteral("Medidas (An × Al × Pr)"), QStringLiteral("Peso"), QStringLiteral("Acabado"),
                         QStringLiteral("Color"), QStringLiteral("Norma")};
        t.materials = {QStringLiteral("Porcelana vitrificada"), QStringLiteral("Gres porcelánico esmaltado"),
                       QStringLiteral("Latón cromado"), QStringLiteral("Panel compacto HPL")};
        t.finishes = {QStringLiteral("Brillo"), QStringLiteral("Mate"), QStringLiteral("Satinado"), QStringLiteral("Texturizado")};
        t.colours = {QStringLiteral("Blanco"), QStringLiteral("Antracita"), QStringLiteral("Beige arena"),
                     QStringLiteral("Verde salvia"), QStringLiteral("Terracota"), QStringLiteral("Azul acero")};
        t.frontView = QStringLiteral("Vista frontal");
        t.topView = QStringLiteral("Vista superior");
        t.sideView = QStringLiteral("Vista lateral");
        t.scale = QStringLiteral("Escala");
        t.dimensionsNote = QStringLiteral("Todas las medidas en milímetros.");
        t.page = QStringLiteral("Página");
    } else if (code == QLatin1String("DE")) {
        t.languageName = QStringLiteral("Deutsch");
        t.pageHeadings = {QStringLiteral("Produktdatenblatt"), QStringLiteral("Technische Daten"), QStringLiteral("Abmessungen")};
        t.descriptionHeading = QStringLiteral("Beschreibung");
        t.careHeading = QStringLiteral("Montage und Pflege");
        t.sentences = {
            QStringLiteral("Dieses Produkt wird aus hochwertigen Materialien gefertigt und ist für eine lange Lebensdauer im Wohn- und Objektbereich ausgelegt."),
            QStringLiteral("Die glasierte Oberfläche ist unempfindlich gegen Flecken, Kratzer und haushaltsübliche Reinigungsmittel und behält ihr Aussehen über viele Jahre."),
            QStringLiteral("Alle Maße werden vor dem Verpacken in unserem Werk geprüft, damit bei der Montage eine genaue Passform gewährleistet ist."),
            QStringLiteral("Geeignet für Bäder, Küchen, Hotelfoyers und Ausstellungsräume mit starker täglicher Nutzung."),
            QStringLiteral("Mit einem weichen Tuch und milder Seifenlauge reinigen; keine Scheuermittel oder säurehaltigen Reiniger verwenden."),
            QStringLiteral("Die Montage muss von einem Fachbetrieb gemäß den örtlichen Bauvorschriften durchgeführt werden."),
            QStringLiteral("Das Produkt entspricht den einschlägigen europäischen Normen und wird mit fünf Jahren Garantie geliefert."),
            QStringLiteral("Passendes Zubehör und Profile in derselben Farbe erhalten Sie bei Ihrem Korvel-Händler."),
        };
        t.tableLabels = {QStringLiteral("Artikelnummer"), QStringLiteral("Produktgruppe"), QStringLiteral("Werkstoff"),
                         QStringLiteral("Maße (B × H × T)"), QStringLiteral("Gewicht"), QStringLiteral("Oberfläche"),
                         QStringLiteral("Farbe"), QStringLiteral("Norm")};
        t.materials = {QStringLiteral("Sanitärporzellan"), QStringLiteral("Glasiertes Feinsteinzeug"),
                       QStringLiteral("Verchromtes Messing"), QStringLiteral("HPL-Kompaktplatte")};
        t.finishes = {QStringLiteral("Glänzend"), QStringLiteral("Matt"), QStringLiteral("Seidenmatt"), QStringLiteral("Strukturiert")};
        t.colours = {QStringLiteral("Weiß"), QStringLiteral("Anthrazit"), QStringLiteral("Sandbeige"),
                     QStringLiteral("Salbeigrün"), QStringLiteral("Terrakotta"), QStringLiteral("Stahlblau")};
        t.frontView = QStringLiteral("Vorderansicht");
        t.topView = QStringLiteral("Draufsicht");
        t.sideView = QStringLiteral("Seitenansicht");
        t.scale = QStringLiteral("Maßstab");
        t.dimensionsNote = QStringLiteral("Alle Maße in Millimetern.");
        t.page = QStringLiteral("Seite");
    } else if (code == QLatin1String("IT")) {
        t.languageName = QStringLiteral("Italiano");
        t.pageHeadings = {QStringLiteral("Scheda prodotto"), QStringLiteral("Dati tecnici"), QStringLiteral("Dimensioni")};
        t.descriptionHeading = QStringLiteral("Descrizione");
        t.careHeading = QStringLiteral("Installazione e manutenzione");
        t.sentences = {
            QStringLiteral("Realizzato con materiali di alta qualità, questo prodotto è progettato per una lunga durata in ambienti residenziali e commerciali."),
            QStringLiteral("La superficie smaltata resiste a macchie, graffi e detergenti domestici e mantiene il suo aspetto per molti anni."),
            QStringLiteral("Tutte le dimensioni vengono controllate nel nostro stabilimento prima dell’imballaggio per garantire un montaggio preciso."),
            QStringLiteral("Adatto a bagni, cucine, hall di alberghi e showroom con un uso quotidiano intenso."),
            QStringLiteral("Pulire con un panno morbido e acqua leggermente saponata; non usare polveri abrasive né detergenti acidi."),
            QStringLiteral("L’installazione deve essere eseguita da un installatore qualificato secondo le normative edilizie locali."),
            QStringLiteral("Il prodotto è conforme alle norme europee vigenti ed è fornito con una garanzia di cinque anni."),
            QStringLiteral("Accessori e profili coordinati nello stesso colore sono disponibili presso il vostro rivenditore Korvel."),
        };
        t.tableLabels = {QStringLiteral("Codice"), QStringLiteral("Gruppo prodotti"), QStringLiteral("Materiale"),
                         QStringLiteral("Dimensioni (L × A × P)"), QStringLiteral("Peso"), QStringLiteral("Finitura"),
                         QStringLiteral("Colore"), QStringLiteral("Norma")};
        t.materials = {QStringLiteral("Ceramica sanitaria"), QStringLiteral("Gres porcellanato smaltato"),
                       QStringLiteral("Ottone cromato"), QStringLiteral("Pannello compatto HPL")};
        t.finishes = {QStringLiteral("Lucido"), QStringLiteral("Opaco"), QStringLiteral("Satinato"), QStringLiteral("Strutturato")};
        t.colours = {QStringLiteral("Bianco"), QStringLiteral("Antracite"), QStringLiteral("Beige sabbia"),
                     QStringLiteral("Verde salvia"), QStringLiteral("Terracotta"), QStringLiteral("Blu acciaio")};
        t.frontView = QStringLiteral("Vista frontale");
        t.topView = QStringLiteral("Vista dall’alto");
        t.sideView = QStringLiteral("Vista laterale");
        t.scale = QStringLiteral("Scala");
        t.dimensionsNote = QStringLiteral("Tutte le quote sono in millimetri.");
        t.page = QStringLiteral("Pagina");
    } else {
        t.languageName = QStringLiteral("English");
        t.pageHeadings = {QStringLiteral("Product sheet"), QStringLiteral("Technical data"), QStringLiteral("Dimensions")};
        t.descriptionHeading = QStringLiteral("Description");
        t.careHeading = QStringLiteral("Installation and care");
        t.sentences = {
            QStringLiteral("Manufactured from high-grade materials, this product is designed for a long service life in both residential and commercial spaces."),
            QStringLiteral("The glazed surface resists stains, scratches and household cleaning agents, so it keeps its appearance for years."),
            QStringLiteral("All dimensions are checked in our factory before packing to guarantee an exact fit during installation."),
            QStringLiteral("Suitable for bathrooms, kitchens, hotel lobbies and showrooms with heavy daily use."),
            QStringLiteral("Clean with a soft cloth and mild soapy water; do not use abrasive powders or acid-based cleaners."),
            QStringLiteral("Installation should be carried out by a qualified installer in accordance with local building regulations."),
            QStringLiteral("The product complies with the relevant European standards and comes with a five-year warranty."),
            QStringLiteral("Matching accessories and trims in the same colour are available from your Korvel dealer."),
        };
        t.tableLabels = {QStringLiteral("Product code"), QStringLiteral("Product group"), QStringLiteral("Material"),
                         QStringLiteral("Dimensions (W × H × D)"), QStringLiteral("Weight"), QStringLiteral("Surface finish"),
                         QStringLiteral("Colour"), QStringLiteral("Standard")};
        t.materials = {QStringLiteral("Vitreous china"), QStringLiteral("Glazed porcelain stoneware"),
                       QStringLiteral("Chrome-plated brass"), QStringLiteral("HPL compact panel")};
        t.finishes = {QStringLiteral("Gloss"), QStringLiteral("Matt"), QStringLiteral("Satin"), QStringLiteral("Structured")};
        t.colours = {QStringLiteral("White"), QStringLiteral("Anthracite"), QStringLiteral("Sand beige"),
                     QStringLiteral("Sage green"), QStringLiteral("Terracotta"), QStringLiteral("Steel blue")};
        t.frontView = QStringLiteral("Front view");
        t.topView = QStringLiteral("Top view");
        t.sideView = QStringLiteral("Side view");
        t.scale = QStringLiteral("Scale");
        t.dimensionsNote = QStringLiteral("All dimensions in millimetres.");
        t.page = QStringLiteral("Page");
    }
    return t;
}

namespace {

void paintDocumentPage(QImage &image, const DemoProduct &product, int page, const QString &languageCode)
{
    const DemoTexts texts = demoTexts(languageCode);
    const Specs specs = specsFor(product.index);
    const int layout = ((std::max(page, 1) - 1) % 3);
    const QStringList &headings = product.pageHeadings.isEmpty() ? texts.pageHeadings : product.pageHeadings;
    PageContext context{product,
                        texts,
                        specs,
                        languageCode,
                        headings.value(layout, texts.pageHeadings.value(layout)),
                        product.languageName.isEmpty() ? texts.languageName : product.languageName,
                        page,
                        accentColour(product.index)};

    // RGB32 is the format the raster engine paints fastest and the JPEG
    // writer takes without conversion of the whole page.
    if (image.size() != QSize(kDemoPageWidth, kDemoPageHeight) || image.format() != QImage::Format_RGB32)
        image = QImage(kDemoPageWidth, kDemoPageHeight, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(150 / 0.0254));
    image.setDotsPerMeterY(qRound(150 / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawHeader(&painter, context);
    switch (layout) {
    case 0: drawProductSheet(&painter, context); break;
    case 1: drawTechnicalData(&painter, context); break;
    default: drawDimensionDrawing(&painter, context); break;
    }
    drawFooter(&painter, context);
    painter.end();
}

} // namespace

QImage renderDocumentPage(const DemoProduct &product, int page, const QString &languageCode)
{
    QImage image;
    paintDocumentPage(image, product, page, languageCode);
    return image;
}

void writeProductDocument(const QString &folder, const QString &docBase, const DemoProduct &product,
                          const QString &languageCode, int pages, bool onlyFirstPicture)
{
    if (pages < 1)
        throw Error(QStringLiteral("The demo document \"%1\" needs at least one page").arg(docBase));
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The folder \"%1\" cannot be created").arg(QDir::toNativeSeparators(folder)));

    // One page-sized canvas per thread, painted over for every page: a
    // fresh 8 MB image per page costs more in page faults and in returning
    // memory to the system than the painting itself.
    thread_local QImage canvas;
    const int pictures = onlyFirstPicture ? 1 : 2;
    QList<QByteArray> jpegs;
    for (int page = 1; page <= std::max(pages, pictures); ++page) {
        paintDocumentPage(canvas, product, page, languageCode);
        jpegs << encodeJpeg(canvas);
    }

    for (int i = 0; i < pictures; ++i)
        writeFile(pictureName(folder, docBase, i + 1), jpegs[i]);
    writeFile(QDir(folder).filePath(docBase + QStringLiteral(".pdf")),
              pdfFromJpegs(jpegs.mid(0, pages), QStringLiteral("%1 %2").arg(product.code, product.name)));
}

void writeNoImage(const QString &fileName)
{
    constexpr int width = 620, height = 877;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xf1, 0xf2, 0xf4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kRule, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2, 2, width - 4, height - 4));

    // A picture frame with hills and a sun: the sign people read as
    // "picture" in any language, struck through.
    const QRectF frame(160, 250, 300, 220);
    p.setPen(QPen(QColor(0xa0, 0xa6, 0xae), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawRoundedRect(frame, 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc4, 0xc9, 0xd0));
    p.drawPolygon(QPolygonF({QPointF(180, 450), QPointF(270, 340), QPointF(330, 410), QPointF(370, 370), QPointF(440, 450)}));
    p.drawEllipse(QPointF(390, 310), 26, 26);
    p.setPen(QPen(QColor(0xb0, 0x3a, 0x2e), 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(140, 500), QPointF(480, 220));

    p.setPen(kInk);
    p.setFont(font(40, true));
    p.drawText(QRectF(0, 540, width, 60), Qt::AlignCenter, QStringLiteral("Resim yok"));
    p.setPen(kMuted);
    p.setFont(font(32));
    p.drawText(QRectF(0, 600, width, 50), Qt::AlignCenter, QStringLiteral("No picture"));
    QFont mark = font(24, true);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, 5);
    p.setFont(mark);
    p.setPen(kBrand);
    p.drawText(QRectF(0, height - 90, width, 40), Qt::AlignCenter, QStringLiteral("KORVEL"));
    p.end();

    const QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath()))
        throw Error(QStringLiteral("The folder \"%1\" cannot be created").arg(QDir::toNativeSeparators(info.absolutePath())));
    writeFile(fileName, encodeJpeg(image));
}

void writeDocuments(const QList<std::function<void()>> &jobs)
{
    const int count = static_cast<int>(jobs.size());
    if (count == 0)
        return;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::exception_ptr firstError;

    const auto work = [&] {
        while (!failed.load(std::memory_order_relaxed)) {
            const int i = next.fetch_add(1);
            if (i >= count)
                return;
            try {
                jobs[i]();
            } catch (...) {
                const std::lock_guard lock(errorMutex);
                if (!firstError)
                    firstError = std::current_exception();
                failed = true;
            }
        }
    };

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int helpers = std::min(static_cast<int>(cores), count) - 1;
    std::vector<std::thread> threads;
    try {
        for (int i = 0; i < helpers; ++i)
            threads.emplace_back(work);
    } catch (...) {
        // Fewer threads than cores still finishes the batch; the calling
        // thread works below either way.
    }
    work();
    for (std::thread &thread : threads)
        thread.join();
    if (firstError)
        std::rethrow_exception(firstError);
}

} // namespace vitrana
