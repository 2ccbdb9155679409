// Draws every picture in resources/images from code, so the showroom look can
// be changed in one place and regenerated rather than retouched by hand.
//
// The normal build compiles it so it keeps up with Qt, but nothing runs it:
// run it by hand when the look changes, look at the pictures in the running
// program (the only place that knows where the buttons go) and commit the
// PNGs it writes:
//
//   cmake --build build --target vitrana-make-artwork
//   build/bin/vitrana-make-artwork resources/images
//
// Lettering uses Carlito (fonts-crosextra-carlito) and Liberation Sans
// (fonts-liberation); without them fontconfig substitutes and the brand
// lettering changes width, so install both before regenerating.

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QStringList>

namespace {

// One palette for every picture so backgrounds and buttons read as one set.
namespace ink {
const QColor navyDeep(0x0A, 0x1C, 0x2D);
const QColor navy(0x10, 0x2D, 0x48);
const QColor navyLight(0x1C, 0x46, 0x6B);
const QColor teal(0x1A, 0x69, 0x74);
const QColor tealDeep(0x11, 0x4C, 0x56);
const QColor tealLight(0x3C, 0xA5, 0xB0);
const QColor brass(0xC8, 0x97, 0x46);
const QColor brassLight(0xE8, 0xC2, 0x7E);
const QColor brassDeep(0x9A, 0x6E, 0x2C);
const QColor wallTop(0xF4, 0xF6, 0xF8);
const QColor wallBottom(0xE0, 0xE6, 0xEC);
const QColor floorNear(0xE6, 0xEB, 0xF0); // also the window colour below the picture
const QColor floorFar(0xCF, 0xD8, 0xE0);
const QColor alert(0xB3, 0x34, 0x2E);
} // namespace ink

// The paint functions place most things by absolute pixel, so changing the size here stretches
// only the bands, gradients and floor that are computed from it. Exhibits, seams and panels stay
// where they are.
constexpr int kPictureWidth = 1068;
constexpr int kPictureHeight = 612;

const QString kBrandFont = QStringLiteral("Carlito");
const QString kTextFont = QStringLiteral("Liberation Sans");

// A new QImage has undefined pixels, so the fill is what makes a layer start out empty. The
// premultiplied format is the one QPainter blends fastest.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Render hints belong to the painter and not to the image, so each painter opened on a separate
// layer has to be prepared again or its slanted lines come out jagged.
void prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Takes the colour by value, so the shared palette constants stay as they are. The alpha replaces
// the colour's own and must lie within 0 to 255.
QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Sizes are pixels, not points, so the lettering does not change with the screen's resolution. Qt
// rejects a pixel size of zero or less, hence the floor of 1. Hinting is off so that glyph shapes
// and widths are not bent to the pixel grid.
QFont font(const QString &family, double pixelSize, int weight = QFont::Normal, double spacing = 0)
{
    QFont f(family);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    if (spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

// Decorations are drawn on their own layer and then faded with a mask, which
// is how line work dissolves into the plain areas that captions sit on.
void fadeLayer(QImage &layer, const QGradient &mask)
{
    // DestinationIn keeps what is already on the layer and multiplies it by the mask's alpha; the
    // mask's colour plays no part. A line of alpha 46 under a mask of 200 ends at about 36. An
    // image takes one painter at a time, so callers close their own painter on the layer, by
    // leaving its block, before calling this.
    QPainter p(&layer);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(layer.rect(), mask);
}

// The brand mark: a "V" of one brass pane and one glass pane over a shelf
// line, i.e. a vitrine seen edge on.
void drawMark(QPainter &p, const QRectF &r, bool onDark)
{
    // Maps fractions of r to picture points, so the mark scales to any size. For the 86 pixel mark
    // at (40, 30), at(0.12, 0.16) is (50.32, 43.76).
    auto at = [&](double fx, double fy) { return QPointF(r.left() + fx * r.width(), r.top() + fy * r.height()); };

    // Both panes end on the same foot, from 0.44 to 0.56 across at 0.78 down. That shared edge is
    // what joins them into one letter and makes them overlap just above it.
    QPainterPath left;
    left.moveTo(at(0.12, 0.16));
    left.lineTo(at(0.33, 0.16));
    left.lineTo(at(0.56, 0.78));
    left.lineTo(at(0.44, 0.78));
    left.closeSubpath();
    QLinearGradient brassFill(at(0, 0.16), at(0, 0.78));
    brassFill.setColorAt(0, ink::brassLight);
    brassFill.setColorAt(1, ink::brass);
    p.fillPath(left, brassFill);

    QPainterPath right;
    right.moveTo(at(0.67, 0.16));
    right.lineTo(at(0.88, 0.16));
    right.lineTo(at(0.56, 0.78));
    right.lineTo(at(0.44, 0.78));
    right.closeSubpath();
    QLinearGradient glass(at(0, 0.16), at(0, 0.78));
    glass.setColorAt(0, withAlpha(ink::tealLight, onDark ? 235 : 255));
    glass.setColorAt(1, withAlpha(ink::teal, onDark ? 200 : 255));
    p.fillPath(right, glass);

    // The overlap is left brighter, as light through glass would be.
    p.save();
    p.setClipPath(left);
    // Filling the right pane while clipped to the left one colours only their intersection. The
    // save and restore around it keep the clip from cutting off the shelf line drawn next.
    p.fillPath(right, withAlpha(QColor(255, 245, 220), 90));
    p.restore();

    const QRectF shelf(at(0.12, 0.86), at(0.88, 0.905));
    p.fillRect(shelf, onDark ? withAlpha(Qt::white, 200) : ink::navy);
}

// Brand lettering. The large form is the home page's greeting; the compact
// form heads the inner pages.
void drawBrand(QPainter &p, QPointF origin, bool large)
{
    // Everything below hangs off the origin and the mark's size. In the large form at (40, 30) the
    // text starts at x = 40 + 86 + 20 = 146.
    const double markSize = large ? 86 : 42;
    drawMark(p, QRectF(origin, QSizeF(markSize, markSize)), true);

    const double textX = origin.x() + markSize + (large ? 20 : 12);
    const QFont name = font(kBrandFont, large ? 60 : 30, QFont::Bold, large ? 9 : 4.5);
    p.setFont(name);
    p.setPen(Qt::white);
    // drawText with a point takes the baseline, not the top of the letters. In the large form that
    // gives 30 + 62 = 92 for the name, 106 for the rule under it and 144 for the second line,
    // which all stay inside the 188 pixel ceiling.
    const double nameBase = origin.y() + (large ? 62 : 31);
    p.drawText(QPointF(textX, nameBase), QStringLiteral("KORVEL"));
    const double nameWidth = QFontMetricsF(name).horizontalAdvance(QStringLiteral("KORVEL"));

    if (large) {
        QLinearGradient rule(textX, 0, textX + 420, 0);
        rule.setColorAt(0, ink::brass);
        rule.setColorAt(0.7, withAlpha(ink::brass, 120));
        rule.setColorAt(1, withAlpha(ink::brass, 0));
        p.fillRect(QRectF(textX, nameBase + 14, 420, 1.6), rule);

        const QFont product = font(kBrandFont, 30, QFont::Normal, 1.5);
        p.setFont(product);
        p.setPen(ink::brassLight);
        const double lineBase = nameBase + 52;
        p.drawText(QPointF(textX, lineBase), QStringLiteral("Vitrana"));
        // The second text is placed from the measured width of the first, with its letter spacing
        // included, so a substituted font moves the wording along instead of letting the two
        // overlap.
        const double productWidth = QFontMetricsF(product).horizontalAdvance(QStringLiteral("Vitrana"));

        const QFont wording = font(kTextFont, 13, QFont::Normal, 2.6);
        p.setFont(wording);
        p.setPen(QColor(0xB9, 0xCB, 0xDA));
        p.drawText(QPointF(textX + productWidth + 18, lineBase - 2),
                   QStringLiteral("ÜRÜN KATALOĞU  ·  PRODUCT CATALOGUE"));
    } else {
        // The compact form is one line: the separator follows the measured name, and the product
        // and wording follow the separator. A change to the name's font or spacing shifts all of
        // them.
        const double sepX = textX + nameWidth + 14;
        p.fillRect(QRectF(sepX, origin.y() + 9, 1.2, 26), withAlpha(ink::brass, 200));
        const QFont product = font(kBrandFont, 22, QFont::Normal, 1);
        p.setFont(product);
        p.setPen(ink::brassLight);
        p.drawText(QPointF(sepX + 14, nameBase - 1), QStringLiteral("Vitrana"));
        const double productWidth = QFontMetricsF(product).horizontalAdvance(QStringLiteral("Vitrana"));
        p.setFont(font(kTextFont, 11, QFont::Normal, 2.2));
        p.setPen(QColor(0xA9, 0xBE, 0xCF));
        p.drawText(QPointF(sepX + 14 + productWidth + 12, nameBase - 2), QStringLiteral("ÜRÜN KATALOĞU"));
    }
}

// The ceiling band: navy with a skylight lattice on its right that fades out
// before reaching the lettering.
void drawCeiling(QPainter &p, int height, bool large)
{
    // The steps go from back to front: band, glow, lattice, cornice, lettering. The cornice and
    // its shade lie below height, on the wall, so drawWall has to run first or it would paint over
    // them.
    QLinearGradient band(0, 0, 0, height);
    band.setColorAt(0, ink::navyDeep);
    band.setColorAt(1, ink::navy);
    p.fillRect(QRect(0, 0, kPictureWidth, height), band);

    // The glow is sized by the band. At height 188 its radius is about 602 and it reaches left to
    // about x = 258; at height 64 the radius is about 205, so it stays at the right.
    QRadialGradient glow(QPointF(860, height * 0.15), height * 3.2);
    glow.setColorAt(0, withAlpha(ink::tealLight, 70));
    glow.setColorAt(1, withAlpha(ink::tealLight, 0));
    p.fillRect(QRect(0, 0, kPictureWidth, height), glow);

    QImage lattice = blank(kPictureWidth, height);
    {
        QPainter lp(&lattice);
        prepare(lp);
        // The vanishing point lies above and to the right of the picture, so the lines fan out
        // towards the lower left. Their feet run from x = -68 to x = 1634, wider than the picture,
        // which leaves no bare corner at the right.
        const QPointF vanish(1180, -height * 1.6);
        QPen pen(withAlpha(Qt::white, 46), 1.0);
        lp.setPen(pen);
        for (int i = -8; i < 30; ++i) {
            const double x = 300 + i * 46.0;
            lp.drawLine(vanish, QPointF(x, height + 2));
        }
        pen.setColor(withAlpha(Qt::white, 30));
        lp.setPen(pen);
        for (int k = 1; k < 6; ++k) {
            // Each step covers 38 percent of what is left, so the rows crowd together towards the
            // cornice. At height 188 they fall at about 71, 116, 143, 160 and 171.
            const double y = height * (1.0 - std::pow(0.62, k));
            lp.drawLine(QPointF(0, y), QPointF(kPictureWidth, y));
        }
        pen.setColor(withAlpha(ink::brassLight, 70));
        lp.setPen(pen);
        // Runs from the same vanishing point to x = 898, which is exactly the white line for i =
        // 13, so the brass tints an existing lattice line instead of adding one between two
        // others.
        lp.drawLine(vanish, QPointF(300 + 13 * 46.0, height + 2));
    }
    // Left of its start a linear gradient keeps its first stop, here alpha 0, so the lattice is
    // wiped out completely there. On the home page the mask starts at 520 and reaches alpha 200 at
    // about x = 821.
    QLinearGradient latticeMask(large ? 520 : 560, 0, kPictureWidth, 0);
    latticeMask.setColorAt(0, withAlpha(Qt::black, 0));
    latticeMask.setColorAt(0.55, withAlpha(Qt::black, 200));
    latticeMask.setColorAt(1, withAlpha(Qt::black, 255));
    fadeLayer(lattice, latticeMask);
    p.drawImage(0, 0, lattice);

    // A lit cornice: brass line with a soft shadow cast onto the wall.
    QLinearGradient cornice(0, 0, kPictureWidth, 0);
    cornice.setColorAt(0, ink::brass);
    cornice.setColorAt(0.5, ink::brassLight);
    cornice.setColorAt(1, ink::brass);
    p.fillRect(QRectF(0, height, kPictureWidth, 2.5), cornice);
    QLinearGradient shade(0, height + 2.5, 0, height + 16);
    shade.setColorAt(0, withAlpha(ink::navyDeep, 60));
    shade.setColorAt(1, withAlpha(ink::navyDeep, 0));
    p.fillRect(QRectF(0, height + 2.5, kPictureWidth, 14), shade);

    drawBrand(p, large ? QPointF(40, 30) : QPointF(26, 11), large);
}

// Wall panels with faint recessed seams, placed per page so none runs behind
// an exhibit or through the home page's column of language buttons.
void drawWall(QPainter &p, int top, int horizon, std::initializer_list<double> seams)
{
    // The gradient spans exactly top to horizon, so pages with different ceilings still run
    // through the same two wall colours. The floor is painted separately from the horizon down.
    QLinearGradient wall(0, top, 0, horizon);
    wall.setColorAt(0, ink::wallTop);
    wall.setColorAt(1, ink::wallBottom);
    p.fillRect(QRect(0, top, kPictureWidth, horizon - top), wall);

    for (double x : seams) {
        // A seam is a dark line with a white one directly to its right, which reads as a groove.
        // The dark line starts at alpha 0 under the ceiling and reaches 90 at the skirting. An
        // empty list gives a plain wall.
        QLinearGradient seam(0, top, 0, horizon);
        seam.setColorAt(0, withAlpha(QColor(0x9F, 0xB0, 0xC0), 0));
        seam.setColorAt(0.3, withAlpha(QColor(0x9F, 0xB0, 0xC0), 70));
        seam.setColorAt(1, withAlpha(QColor(0x9F, 0xB0, 0xC0), 90));
        p.fillRect(QRectF(x, top, 1, horizon - top), seam);
        p.fillRect(QRectF(x + 1, top, 1, horizon - top), withAlpha(Qt::white, 150));
    }
}

// Polished floor in perspective; the tile lines fade to nothing so the
// bottom rows equal the plain window colour under the picture.
void drawFloor(QPainter &p, int horizon)
{
    // The last quarter is one flat colour. With the horizon at 530 the floor is 82 pixels high and
    // is plain floorNear from about 592 down. The skirting board further below is painted 7 pixels
    // up onto the wall, so drawFloor must come after drawWall.
    QLinearGradient floor(0, horizon, 0, kPictureHeight);
    floor.setColorAt(0, ink::floorFar);
    floor.setColorAt(0.75, ink::floorNear);
    floor.setColorAt(1, ink::floorNear);
    p.fillRect(QRect(0, horizon, kPictureWidth, kPictureHeight - horizon), floor);

    QImage tiles = blank(kPictureWidth, kPictureHeight);
    {
        QPainter tp(&tiles);
        prepare(tp);
        tp.setClipRect(QRect(0, horizon, kPictureWidth, kPictureHeight - horizon));
        // Centred on the 1068 pixel width, which makes the tile lines symmetrical. It lies 260
        // above the horizon, so the lines spread gently instead of all meeting at the skirting.
        const QPointF vanish(534, horizon - 260);
        tp.setPen(QPen(withAlpha(QColor(0x8A, 0x9D, 0xB0), 110), 1.0));
        for (int i = -12; i <= 12; ++i) {
            const QPointF foot(534 + i * 120.0, kPictureHeight + 40);
            const QPointF dir = foot - vanish;
            // Finds where the line from the vanishing point to the foot crosses the horizon, so
            // that drawing starts there. With the horizon at 530 the foot is at 652 and t = 260 /
            // 382, about 0.68: the line with its foot at x = 1134 starts at about x = 942. The
            // divisor is 912 - horizon, which is positive for a horizon inside the picture.
            const double t = (horizon - vanish.y()) / dir.y();
            tp.drawLine(vanish + dir * t, foot);
        }
        for (int k = 0; k < 6; ++k) {
            // Rows crowd together towards the bottom edge. With the horizon at 530 the first falls
            // at about 566, and the factor 1.05 pushes the last just past the picture, to about
            // 613, where the clip drops it.
            const double y = horizon + (kPictureHeight - horizon) * (1.0 - std::pow(0.58, k + 1)) * 1.05;
            tp.drawLine(QPointF(0, y), QPointF(kPictureWidth, y));
        }
    }
    // The mask reaches alpha 0 at 85 percent of the floor's height, about y = 600 for a horizon of
    // 530, so no tile line shows in the rows that have to match the window colour.
    QLinearGradient fade(0, horizon, 0, kPictureHeight);
    fade.setColorAt(0, withAlpha(Qt::black, 170));
    fade.setColorAt(0.55, withAlpha(Qt::black, 50));
    fade.setColorAt(0.85, withAlpha(Qt::black, 0));
    fadeLayer(tiles, fade);
    p.drawImage(0, 0, tiles);

    // Skirting board where wall meets floor.
    p.fillRect(QRectF(0, horizon - 7, kPictureWidth, 7), QColor(0xC9, 0xD3, 0xDC));
    p.fillRect(QRectF(0, horizon - 7, kPictureWidth, 1), withAlpha(Qt::white, 190));
    p.fillRect(QRectF(0, horizon, kPictureWidth, 1), withAlpha(QColor(0x7F, 0x93, 0xA6), 120));
}

// A ceiling spot: a small brass fitting with a warm cone, which is what tints
// the cool wall and gives the pictures their warm accent.
void drawSpot(QPainter &p, double x, double top, double bottom, double spread, int strength = 70)
{
    // The cone is 14 wide at the fitting and spread wide at bottom. Its top edge is at top + 8,
    // under the fitting, which is painted last and hides the hard edge.
    QPainterPath cone;
    cone.moveTo(x - 7, top + 8);
    cone.lineTo(x + 7, top + 8);
    cone.lineTo(x + spread / 2, bottom);
    cone.lineTo(x - spread / 2, bottom);
    cone.closeSubpath();
    QLinearGradient light(0, top, 0, bottom);
    light.setColorAt(0, QColor(255, 226, 170, strength));
    // The division is in whole numbers: the default strength of 70 gives 23 here. A strength above
    // 255 would make the colour invalid.
    light.setColorAt(0.6, QColor(255, 232, 190, strength / 3));
    light.setColorAt(1, QColor(255, 236, 200, 0));
    p.fillPath(cone, light);

    // A round gradient squashed to 28 percent of its height gives the flat pool of light. Moving
    // the origin to (x, bottom) before scaling and back afterwards keeps the pool's centre in
    // place. For a spread of 230 it reaches 138 sideways and about 39 up and down. The filled
    // square is larger than the gradient, so no edge shows.
    QRadialGradient pool(QPointF(x, bottom), spread * 0.6);
    pool.setColorAt(0, QColor(255, 236, 200, strength));
    pool.setColorAt(1, QColor(255, 236, 200, 0));
    p.save();
    p.translate(x, bottom);
    p.scale(1.0, 0.28);
    p.translate(-x, -bottom);
    p.fillRect(QRectF(x - spread, bottom - spread, spread * 2, spread * 2), pool);
    p.restore();

    QPainterPath fitting;
    fitting.addRoundedRect(QRectF(x - 8, top - 1, 16, 10), 3, 3);
    QLinearGradient metal(x - 8, 0, x + 8, 0);
    metal.setColorAt(0, ink::brassDeep);
    metal.setColorAt(0.5, ink::brassLight);
    metal.setColorAt(1, ink::brassDeep);
    p.fillPath(fitting, metal);
    p.fillRect(QRectF(x - 5, top + 8, 10, 1.5), QColor(255, 240, 210));
}

// Three box-blur passes approximate a Gaussian closely enough for shadows.
void blurAlpha(QImage &image, int radius)
{
    // Works in place on the alpha alone and turns every pixel black. It reads pixels as QRgb, so
    // the image must be in a 32-bit format; it must also not be empty, and the radius must not be
    // negative. Each pass blurs along the rows and then down the columns.
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(std::max(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 1; horizontal >= 0; --horizontal) {
            // The same code serves both directions: o counts the lines, i runs along one of them,
            // and px swaps the two when the pass is vertical.
            const int outerCount = horizontal ? h : w;
            const int n = horizontal ? w : h;
            for (int o = 0; o < outerCount; ++o) {
                auto px = [&](int i) -> QRgb & {
                    return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(o))[i]
                                      : reinterpret_cast<QRgb *>(image.scanLine(i))[o];
                };
                for (int i = 0; i < n; ++i)
                    line[i] = qAlpha(px(i));
                // The window is summed once and then slides: the pixel coming in is added and the
                // one going out is subtracted, so the cost does not grow with the radius. Beyond
                // the ends the edge pixel is repeated. With radius 1, the alphas 0, 0, 90, 0, 0
                // become 0, 30, 30, 30, 0. The copy in line is needed because the pixels are
                // overwritten while their old values still have to leave the sum.
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += line[std::clamp(i, 0, n - 1)];
                for (int i = 0; i < n; ++i) {
                    const int a = sum / (2 * radius + 1);
                    px(i) = qRgba(0, 0, 0, a);
                    sum += line[std::clamp(i + radius + 1, 0, n - 1)] - line[std::clamp(i - radius, 0, n - 1)];
                }
            }
        }
    }
}

// A soft drop shadow for a rounded shape lying slightly above the surface.
void drawShadow(QPainter &p, const QRectF &r, double radius, int blur, int alpha, double drop = 4)
{
    // Each of the three blur passes spreads the shape by blur pixels, so the image needs 3 * blur
    // around it, plus 4 to spare. A blur of 8 gives a margin of 28, and a 262 by 89 shape an image
    // of 318 by 145. With a smaller margin the shadow would end in a visible straight edge.
    const int margin = blur * 3 + 4;
    // Plain ARGB32, not premultiplied, because the tint loop below writes the full navy next to
    // each pixel's alpha. In a premultiplied image the colour would have to be scaled by the alpha
    // first.
    QImage shadow(int(r.width()) + 2 * margin, int(r.height()) + 2 * margin, QImage::Format_ARGB32);
    shadow.fill(Qt::transparent);
    {
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(margin, margin, r.width(), r.height()), radius, radius);
        sp.fillPath(path, QColor(0, 0, 0, alpha));
    }
    blurAlpha(shadow, blur);
    // Tint the neutral shadow towards the navy of the palette.
    for (int y = 0; y < shadow.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < shadow.width(); ++x)
            row[x] = qRgba(ink::navyDeep.red(), ink::navyDeep.green(), ink::navyDeep.blue(), qAlpha(row[x]));
    }
    // Taking off the margin puts the shape inside the image back over r, and drop then moves it
    // down. The shadow is solid under the shape as well, so callers draw it before the object it
    // belongs to.
    p.drawImage(QPointF(r.left() - margin, r.top() - margin + drop), shadow);
}

void drawFloorShadow(QPainter &p, double cx, double y, double halfWidth)
{
    // A round gradient flattened to 12 percent about the point (cx, y). A halfWidth of 161 reaches
    // about 19 pixels up and down, which looks like a shadow lying on the floor.
    QRadialGradient g(QPointF(cx, y), halfWidth);
    g.setColorAt(0, withAlpha(ink::navyDeep, 80));
    g.setColorAt(1, withAlpha(ink::navyDeep, 0));
    p.save();
    p.translate(cx, y);
    p.scale(1.0, 0.12);
    p.translate(-cx, -y);
    p.fillRect(QRectF(cx - halfWidth, y - halfWidth, halfWidth * 2, halfWidth * 2), g);
    p.restore();
}

// Simple product forms: catalogue goods stand in for themselves as shapes.
void drawBox(QPainter &p, const QRectF &front, double depth, QColor face)
{
    // The top and side faces are the front's edges moved right by depth and up by 0.55 of it: a
    // depth of 14 moves them by (14, -7.7). The picture of a box therefore takes more room to the
    // right and above than front says. The lightest face is the top and the darkest the side, as
    // if lit from above.
    QPainterPath top;
    top.moveTo(front.topLeft());
    top.lineTo(front.topLeft() + QPointF(depth, -depth * 0.55));
    top.lineTo(front.topRight() + QPointF(depth, -depth * 0.55));
    top.lineTo(front.topRight());
    top.closeSubpath();
    QPainterPath side;
    side.moveTo(front.topRight());
    side.lineTo(front.topRight() + QPointF(depth, -depth * 0.55));
    side.lineTo(front.bottomRight() + QPointF(depth, -depth * 0.55));
    side.lineTo(front.bottomRight());
    side.closeSubpath();
    QLinearGradient f(front.topLeft(), front.bottomLeft());
    f.setColorAt(0, face.lighter(112));
    f.setColorAt(1, face.darker(112));
    p.fillRect(front, f);
    p.fillPath(top, face.lighter(150));
    p.fillPath(side, face.darker(135));
}

void drawSphere(QPainter &p, QPointF centre, double radius, QColor colour)
{
    // The gradient's centre sits up and to the left, where the highlight is. The opposite rim is
    // about 1.53 radii away from it, past the gradient's 1.35, so that rim gets the darkest
    // colour.
    QRadialGradient g(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.35);
    g.setColorAt(0, colour.lighter(175));
    g.setColorAt(0.45, colour);
    g.setColorAt(1, colour.darker(170));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    // The brush is handed back empty because drawVitrine later outlines the glass with drawRect,
    // and a brush left over from a piece would fill the whole cabinet. The pen stays off, so code
    // that draws outlines afterwards sets its own.
    p.setBrush(Qt::NoBrush);
}

void drawVase(QPainter &p, double cx, double baseY, double height, double width, QColor colour, int alpha = 255)
{
    // Half profile from foot to lip; mirrored for the other side.
    const double w = width / 2;
    QPainterPath v;
    // The control points lie at up to 1.12 of the half width, but the curve does not reach them:
    // the belly comes to about 0.92 of it, so a vase asked for at 62 wide is about 57 across. The
    // points of the right side are the same ones in reverse order with the sign changed; change
    // both sides together or the vase turns lopsided.
    v.moveTo(cx - w * 0.42, baseY);
    v.cubicTo(cx - w * 1.10, baseY - height * 0.18, cx - w * 1.12, baseY - height * 0.55, cx - w * 0.30, baseY - height * 0.80);
    v.cubicTo(cx - w * 0.22, baseY - height * 0.86, cx - w * 0.26, baseY - height * 0.95, cx - w * 0.40, baseY - height);
    v.lineTo(cx + w * 0.40, baseY - height);
    v.cubicTo(cx + w * 0.26, baseY - height * 0.95, cx + w * 0.22, baseY - height * 0.86, cx + w * 0.30, baseY - height * 0.80);
    v.cubicTo(cx + w * 1.12, baseY - height * 0.55, cx + w * 1.10, baseY - height * 0.18, cx + w * 0.42, baseY);
    v.closeSubpath();
    QLinearGradient g(cx - w, 0, cx + w, 0);
    g.setColorAt(0, withAlpha(colour.darker(150), alpha));
    g.setColorAt(0.32, withAlpha(colour.lighter(155), alpha));
    g.setColorAt(0.55, withAlpha(colour, alpha));
    g.setColorAt(1, withAlpha(colour.darker(175), alpha));
    p.fillPath(v, g);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(colour.darker(190), alpha));
    p.drawEllipse(QRectF(cx - w * 0.34, baseY - height - w * 0.07, w * 0.68, w * 0.14));
    p.setBrush(Qt::NoBrush);
}

// Where an object touches its shelf; without it the pieces appear to float.
void drawContact(QPainter &p, double cx, double y, double halfWidth)
{
    // Built like drawFloorShadow but darker, with a middle stop that gathers the shade near the
    // centre. Draw it before the piece, which then covers the inner part and leaves a thin rim.
    QRadialGradient g(QPointF(cx, y), halfWidth);
    g.setColorAt(0, withAlpha(ink::navyDeep, 110));
    g.setColorAt(0.6, withAlpha(ink::navyDeep, 40));
    g.setColorAt(1, withAlpha(ink::navyDeep, 0));
    p.save();
    p.translate(cx, y);
    p.scale(1.0, 0.16);
    p.translate(-cx, -y);
    p.fillRect(QRectF(cx - halfWidth, y - halfWidth, halfWidth * 2, halfWidth * 2), g);
    p.restore();
}

void drawCylinder(QPainter &p, double cx, double baseY, double height, double width, QColor colour)
{
    const double w = width / 2;
    const double e = width * 0.16;
    QPainterPath body;
    body.moveTo(cx - w, baseY - height);
    body.lineTo(cx - w, baseY);
    // Qt counts angles anticlockwise from the right, so 180 degrees onward from the left edge
    // traces the lower half of the ellipse. The rounded base therefore reaches e below baseY: a
    // width of 58 gives about 9 pixels.
    body.arcTo(QRectF(cx - w, baseY - e, width, 2 * e), 180, 180);
    body.lineTo(cx + w, baseY - height);
    body.closeSubpath();
    QLinearGradient g(cx - w, 0, cx + w, 0);
    g.setColorAt(0, colour.darker(130));
    g.setColorAt(0.3, colour.lighter(140));
    g.setColorAt(1, colour.darker(160));
    p.fillPath(body, g);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(160));
    p.drawEllipse(QRectF(cx - w, baseY - height - e, width, 2 * e));
    p.setBrush(Qt::NoBrush);
}

// The glass vitrine on the home page's left: the product's namesake.
void drawVitrine(QPainter &p, const QRectF &r)
{
    // Painted strictly from back to front: shadow, lit back, pieces, shelves, glass, frame, cap
    // and plinth. The plinth comes last because it has to cover the rounded base of the cylinder
    // that stands on the cabinet floor.
    drawFloorShadow(p, r.center().x(), r.bottom(), r.width() * 0.62);

    const double plinthH = 44;
    const QRectF glassBox(r.left() + 6, r.top() + 12, r.width() - 12, r.height() - plinthH - 12);
    const QRectF plinth(r.left(), r.bottom() - plinthH, r.width(), plinthH);
    const QRectF cap(r.left(), r.top(), r.width(), 12);

    // Back of the cabinet, lit from above.
    QLinearGradient back(0, glassBox.top(), 0, glassBox.bottom());
    back.setColorAt(0, QColor(0xFF, 0xF6, 0xE6));
    back.setColorAt(1, QColor(0xDD, 0xE5, 0xEC));
    p.fillRect(glassBox, back);

    // For the home page's cabinet, 260 by 282 at (72, 250), the glass box runs from y = 262 to
    // 488. The shelves then fall at about 348 and 425, and the cabinet floor is the plinth's top
    // edge.
    const double shelf1 = glassBox.top() + glassBox.height() * 0.38;
    const double shelf2 = glassBox.top() + glassBox.height() * 0.72;
    const double floorY = glassBox.bottom();

    const double x0 = glassBox.left();
    const double w = glassBox.width();
    // One contact shadow for each of the eight pieces below, as fraction across, level and half
    // width. They are kept apart from the pieces, so moving or resizing a piece means changing its
    // entry here too.
    for (auto [fx, y, half] : {std::tuple{0.25, shelf1, 18.0}, std::tuple{0.62, shelf1, 34.0}, std::tuple{0.83, shelf1, 15.0},
                               std::tuple{0.24, shelf2, 20.0}, std::tuple{0.55, shelf2, 14.0}, std::tuple{0.79, shelf2, 26.0},
                               std::tuple{0.30, floorY, 54.0}, std::tuple{0.68, floorY, 34.0}})
        drawContact(p, x0 + w * fx, y, half);
    drawVase(p, x0 + w * 0.25, shelf1, 62, 40, ink::brass);
    drawBox(p, QRectF(x0 + w * 0.52, shelf1 - 38, 44, 38), 14, ink::teal);
    drawCylinder(p, x0 + w * 0.83, shelf1, 52, 24, ink::navyLight);
    drawSphere(p, QPointF(x0 + w * 0.24, shelf2 - 22), 22, ink::navyLight);
    drawVase(p, x0 + w * 0.55, shelf2, 48, 30, ink::tealLight, 210);
    drawBox(p, QRectF(x0 + w * 0.72, shelf2 - 30, 36, 30), 10, ink::brass);
    drawBox(p, QRectF(x0 + w * 0.14, floorY - 44, 80, 44), 18, QColor(0x56, 0x6F, 0x86));
    drawCylinder(p, x0 + w * 0.68, floorY, 36, 58, ink::teal);

    // Drawn after the pieces and starting right at their feet, so the shelf's edge covers whatever
    // hangs slightly below the shelf level. The fainter strip under it is the shelf's own shadow.
    for (double y : {shelf1, shelf2}) {
        p.fillRect(QRectF(glassBox.left(), y, glassBox.width(), 3), withAlpha(ink::tealLight, 110));
        p.fillRect(QRectF(glassBox.left(), y + 3, glassBox.width(), 5), withAlpha(ink::navy, 26));
    }

    // Glass front: a cool tint and two diagonal reflections.
    p.fillRect(glassBox, withAlpha(QColor(0xCF, 0xE8, 0xEE), 55));
    p.save();
    p.setClipRect(glassBox);
    // Each streak leans 150 pixels to the left on its way down. The first starts 40 in from the
    // left and would end 110 outside the glass, which is why the clip is set.
    for (auto [offset, width, alpha] : {std::tuple{40.0, 34.0, 70}, std::tuple{96.0, 12.0, 55}, std::tuple{190.0, 60.0, 40}}) {
        QPainterPath streak;
        streak.moveTo(glassBox.left() + offset, glassBox.top());
        streak.lineTo(glassBox.left() + offset + width, glassBox.top());
        streak.lineTo(glassBox.left() + offset + width - 150, glassBox.bottom());
        streak.lineTo(glassBox.left() + offset - 150, glassBox.bottom());
        streak.closeSubpath();
        p.fillPath(streak, withAlpha(Qt::white, alpha));
    }
    p.restore();

    p.setPen(QPen(withAlpha(ink::navy, 200), 2));
    p.drawRect(glassBox);
    p.setPen(QPen(withAlpha(ink::navy, 120), 1));
    p.drawLine(QPointF(glassBox.center().x(), glassBox.top()), QPointF(glassBox.center().x(), glassBox.bottom()));
    p.setPen(Qt::NoPen);

    QLinearGradient capFill(0, cap.top(), 0, cap.bottom());
    capFill.setColorAt(0, ink::navyLight);
    capFill.setColorAt(1, ink::navy);
    p.fillRect(cap, capFill);
    p.fillRect(QRectF(cap.left(), cap.bottom() - 1.5, cap.width(), 1.5), ink::brass);

    QLinearGradient plinthFill(0, plinth.top(), 0, plinth.bottom());
    plinthFill.setColorAt(0, ink::navyLight);
    plinthFill.setColorAt(1, ink::navyDeep);
    p.fillRect(plinth, plinthFill);
    p.fillRect(QRectF(plinth.left(), plinth.top(), plinth.width(), 2), ink::brass);
    p.fillRect(QRectF(plinth.left() + 14, plinth.top() + 18, plinth.width() - 28, 1), withAlpha(Qt::white, 40));
}

// Display plinths with single pieces on them, the right-hand half of the
// home page's showroom.
void drawPlinth(QPainter &p, const QRectF &front, QColor face)
{
    // The narrower of two limits: a 96 wide plinth gets 72, while the 300 wide bench gets 180
    // instead of 225, so a long front does not throw a shadow far past its ends. The shift of 6
    // follows the side face on the right.
    drawFloorShadow(p, front.center().x() + 6, front.bottom(), std::min(front.width() * 0.75, front.width() * 0.5 + 30));
    const double depth = 16;
    QPainterPath top;
    top.moveTo(front.topLeft());
    top.lineTo(front.topLeft() + QPointF(depth, -depth * 0.5));
    top.lineTo(front.topRight() + QPointF(depth, -depth * 0.5));
    top.lineTo(front.topRight());
    top.closeSubpath();
    QPainterPath side;
    side.moveTo(front.topRight());
    side.lineTo(front.topRight() + QPointF(depth, -depth * 0.5));
    side.lineTo(front.bottomRight() + QPointF(depth, -depth * 0.5));
    side.lineTo(front.bottomRight());
    side.closeSubpath();
    QLinearGradient f(front.topLeft(), front.bottomLeft());
    f.setColorAt(0, face.lighter(104));
    f.setColorAt(1, face.darker(108));
    p.fillRect(front, f);
    p.fillPath(top, face.lighter(110));
    p.fillPath(side, face.darker(118));
    p.fillRect(QRectF(front.left(), front.bottom() - 5, front.width(), 5), withAlpha(ink::navy, 40));
    p.fillRect(QRectF(front.left(), front.top(), front.width(), 2), ink::brass);
}

// Wall, floor and ceiling come first, since the cornice falls on the wall. The spots follow before
// any exhibit, so that light lies behind the pieces and does not veil them.
void paintHome(QImage &image)
{
    QPainter p(&image);
    prepare(p);
    const int ceiling = 188;
    const int horizon = 530;
    drawWall(p, ceiling, horizon, {374, 664});
    drawFloor(p, horizon);
    drawCeiling(p, ceiling, true);

    // Left: the vitrine under its own spot.
    drawSpot(p, 202, ceiling + 2, 500, 230, 60);
    drawVitrine(p, QRectF(72, 250, 260, horizon - 250 + 2));

    // Right: three plinths, each lit.
    const QColor stone(0xF2, 0xF4, 0xF6);
    drawSpot(p, 762, ceiling + 2, 420, 120, 95);
    drawSpot(p, 884, ceiling + 2, 378, 120, 95);
    drawSpot(p, 990, ceiling + 2, 446, 110, 95);
    // The heights are worked out from the horizon so that each plinth ends 2 pixels below it, at
    // 532, and so stands on the floor instead of against the skirting.
    drawPlinth(p, QRectF(712, 428, 96, horizon - 428 + 2), stone);
    drawPlinth(p, QRectF(834, 386, 96, horizon - 386 + 2), stone);
    drawPlinth(p, QRectF(950, 456, 78, horizon - 456 + 2), stone);
    // Pieces stand 4 pixels above the front edge, halfway up the 8 pixel rise of the plinth's top
    // face. For the first two, x is also moved right by half the depth: 712 + 48 + 8 = 768.
    drawContact(p, 768, 424, 30);
    drawContact(p, 890, 382, 34);
    drawContact(p, 988, 452, 30);
    drawSphere(p, QPointF(768, 400), 26, ink::brass);
    drawVase(p, 890, 382, 112, 62, ink::teal, 235);
    drawBox(p, QRectF(966, 418, 40, 38), 12, ink::navyLight);
}

// Uses the same order as the home page with the low, 64 pixel ceiling and the compact lettering.
void paintMenu(QImage &image)
{
    QPainter p(&image);
    prepare(p);
    const int ceiling = 64;
    const int horizon = 556;
    drawWall(p, ceiling, horizon, {60, 470, 598, 1000});
    drawFloor(p, horizon);
    drawCeiling(p, ceiling, false);

    // Each of the two big choices stands in its own pool of light, like the
    // exhibits on the home page.
    for (double cx : {311.0, 751.0}) {
        drawSpot(p, cx, ceiling + 2, 300, 340, 80);
        // Only the shadows of the two choices are painted here, not the choices. The 262 by 89
        // size and the corner radius of 11 are those of button_large in main, so the two places
        // have to change together.
        drawShadow(p, QRectF(cx - 131, 290, 262, 89), 11, 8, 130, 7);
    }

    // A quiet watermark of the mark between the two choices.
    p.setOpacity(0.10);
    drawMark(p, QRectF(500, 300, 68, 68), false);
    // Opacity is painter state and multiplies everything drawn later; without this the bench and
    // its pieces would come out at a tenth of their strength too.
    p.setOpacity(1.0);

    // A low bench of pieces keeps the showroom present without crowding the
    // language links on the right.
    drawPlinth(p, QRectF(60, 500, 300, horizon - 500 + 2), QColor(0xF2, 0xF4, 0xF6));
    drawContact(p, 112, 496, 22);
    drawContact(p, 196, 496, 34);
    drawContact(p, 292, 496, 20);
    drawVase(p, 112, 496, 60, 36, ink::brass);
    drawBox(p, QRectF(170, 462, 50, 34), 14, ink::navyLight);
    drawSphere(p, QPointF(292, 479), 17, ink::teal);
}

void paintBrowse(QImage &image)
{
    QPainter p(&image);
    prepare(p);
    const int ceiling = 64;
    const int horizon = 572;
    drawWall(p, ceiling, horizon, {178, 356, 534, 712, 890});
    drawFloor(p, horizon);
    drawCeiling(p, ceiling, false);

    // The list and the product pictures sit on one raised panel; the panel
    // is drawn here so the pages only need to fill it.
    QRadialGradient wash(QPointF(520, 150), 420);
    // A warm, flat oval on the wall around the panel's upper part: radius 420 sideways and 189 up
    // and down after the scaling. The rectangle's sides fall exactly where the gradient reaches
    // alpha 0.
    wash.setColorAt(0, QColor(255, 232, 190, 70));
    wash.setColorAt(1, QColor(255, 232, 190, 0));
    p.save();
    p.translate(520, 150);
    p.scale(1.0, 0.45);
    p.translate(-520, -150);
    p.fillRect(QRectF(100, -300, 840, 900), wash);
    p.restore();
    const QRectF panel(180, 126, 680, 434);
    // The shadow image is solid under the panel as well, so it has to go down before the card,
    // which then covers all but the soft rim.
    drawShadow(p, panel, 8, 10, 120, 5);
    QPainterPath card;
    card.addRoundedRect(panel, 8, 8);
    QLinearGradient fill(0, panel.top(), 0, panel.bottom());
    fill.setColorAt(0, QColor(0xFB, 0xFC, 0xFD));
    fill.setColorAt(1, QColor(0xF1, 0xF4, 0xF7));
    p.fillPath(card, fill);
    p.setPen(QPen(QColor(0xC4, 0xCF, 0xD9), 1));
    p.drawPath(card);
    p.setPen(Qt::NoPen);
    // The strip is inset by 8 on both sides, the card's corner radius, so its square ends do not
    // stick out past the rounded corners.
    p.fillRect(QRectF(panel.left() + 8, panel.top(), panel.width() - 16, 3), ink::brass);
}

// Buttons share one construction: a rounded slab, a top highlight, a soft
// glow from below and a brass hairline, varied per state.
enum class State { Normal, Hover, Pressed };

struct Finish {
    QColor top;
    QColor bottom;
    QColor glow;
    QColor line;
};

// Pressed turns the slab's light round: the top is darker than the bottom, which makes it look
// sunk in, while the other two states are lighter at the top. The empty Finish at the end is
// reached only for a value outside the enum.
Finish finishFor(bool tealPlate, State state)
{
    if (tealPlate) {
        switch (state) {
        case State::Normal: return {QColor(0x1E, 0x73, 0x7F), QColor(0x10, 0x4A, 0x54), ink::tealLight, ink::brass};
        case State::Hover: return {QColor(0x26, 0x84, 0x91), QColor(0x14, 0x57, 0x62), ink::tealLight, ink::brassLight};
        case State::Pressed: return {QColor(0x0E, 0x42, 0x4B), QColor(0x18, 0x62, 0x6D), ink::teal, ink::brass};
        }
    }
    switch (state) {
    case State::Normal: return {QColor(0x1D, 0x4A, 0x71), QColor(0x0D, 0x27, 0x40), ink::tealLight, ink::brass};
    case State::Hover: return {QColor(0x25, 0x5B, 0x86), QColor(0x12, 0x34, 0x53), ink::tealLight, ink::brassLight};
    case State::Pressed: return {QColor(0x0B, 0x22, 0x37), QColor(0x18, 0x3F, 0x62), ink::teal, ink::brass};
    }
    return {};
}

QImage makeButton(int w, int h, double radius, bool tealPlate, State state, double lineWidth)
{
    QImage image = blank(w, h);
    QPainter p(&image);
    prepare(p);
    const Finish f = finishFor(tealPlate, state);
    // The half pixel inset puts the centre of a 1 pixel outline in the middle of the edge pixels,
    // so the line stays sharp instead of spreading over two half-tinted rows.
    const QRectF outer(0.5, 0.5, w - 1, h - 1);
    QPainterPath slab;
    slab.addRoundedRect(outer, radius, radius);

    QLinearGradient body(0, 0, 0, h);
    body.setColorAt(0, f.top);
    body.setColorAt(1, f.bottom);
    p.fillPath(slab, body);

    p.save();
    p.setClipPath(slab);
    // The glow is a circle sized by the button's width, then squashed about the bottom edge in
    // proportion to height over width. Its vertical reach is always 0.55 * 1.6 = 0.88 of the
    // height, so wide and narrow buttons glow alike. For 262 by 89 the scale is about 0.54 and the
    // reach about 78.
    QRadialGradient glow(QPointF(w / 2.0, h * 1.05), w * 0.55);
    glow.setColorAt(0, withAlpha(f.glow, state == State::Pressed ? 40 : 70));
    glow.setColorAt(1, withAlpha(f.glow, 0));
    p.translate(w / 2.0, h);
    p.scale(1.0, double(h) / w * 1.6);
    p.translate(-w / 2.0, -h);
    p.fillRect(QRectF(0, -h * 4, w, h * 8), glow);
    // Drops the squashing only. The clip stays in force, so the sheen or inset and the brass line
    // below are still cut to the rounded slab.
    p.resetTransform();

    if (state != State::Pressed) {
        // Upper sheen, as on lacquered display furniture.
        QLinearGradient sheen(0, 0, 0, h * 0.5);
        sheen.setColorAt(0, withAlpha(Qt::white, 46));
        sheen.setColorAt(1, withAlpha(Qt::white, 0));
        p.fillRect(QRectF(0, 0, w, h * 0.5), sheen);
    } else {
        // A pressed button gets a 6 pixel shadow under its upper edge in place of the sheen, as if
        // the frame stood above it.
        QLinearGradient inset(0, 0, 0, 6);
        inset.setColorAt(0, withAlpha(Qt::black, 90));
        inset.setColorAt(1, withAlpha(Qt::black, 0));
        p.fillRect(QRectF(0, 0, w, 6), inset);
    }

    QLinearGradient line(radius, 0, w - radius, 0);
    line.setColorAt(0, withAlpha(f.line, 0));
    line.setColorAt(0.2, f.line);
    line.setColorAt(0.8, f.line);
    line.setColorAt(1, withAlpha(f.line, 0));
    // For 262 by 89 with a 2.5 line this lies at y = 84, from x = 6.6 to 255.4, and fades out
    // before both corners. A lineWidth of 0 leaves an empty rectangle, so no line is drawn;
    // makeExit relies on that.
    p.fillRect(QRectF(radius * 0.6, h - lineWidth - 2.5, w - radius * 1.2, lineWidth), line);
    p.restore();

    QPainterPath inner;
    // A faint white line one pixel inside the dark outline gives the slab a bevel. Its radius is
    // one less so that the two curves run parallel, which needs a radius of at least 1.
    inner.addRoundedRect(outer.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    p.setPen(QPen(withAlpha(ink::navyDeep, 150), 1));
    p.drawRoundedRect(outer, radius, radius);
    p.setPen(QPen(withAlpha(Qt::white, state == State::Pressed ? 10 : 32), 1));
    p.drawPath(inner);
    return image;
}

QImage makeExit(State state)
{
    const int w = 46;
    const int h = 41;
    // The slab is complete before the symbol goes on top, and makeButton's painter has ended by
    // the time a new one opens on the image.
    QImage image = makeButton(w, h, 8, false, state, 0);
    QPainter p(&image);
    prepare(p);
    if (state == State::Hover) {
        QPainterPath slab;
        // Must be the same rectangle and radius as in makeButton, so that no blue rim shows around
        // the red. The red covers the dark outline as well, hence drawing it again.
        slab.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 8, 8);
        QLinearGradient red(0, 0, 0, h);
        red.setColorAt(0, ink::alert.lighter(118));
        red.setColorAt(1, ink::alert.darker(135));
        p.fillPath(slab, red);
        p.setPen(QPen(withAlpha(ink::navyDeep, 150), 1));
        p.drawPath(slab);
    }
    // Pressed moves the symbol down by one pixel, from 21 to 22, so that it seems to follow the
    // button.
    const QPointF c(w / 2.0, h / 2.0 + (state == State::Pressed ? 1.5 : 0.5));
    const double r = 11;
    QPen pen(state == State::Normal ? ink::brassLight : QColor(Qt::white), 3.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // drawArc counts in sixteenths of a degree, anticlockwise from the right. The arc starts at
    // 122 degrees and runs 296 to end at 58, leaving a gap of 64 degrees centred on the top, where
    // the next line puts the upright stroke.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 122 * 16, 296 * 16);
    p.drawLine(c + QPointF(0, -r - 2), c + QPointF(0, -2));
    return image;
}

QImage makeDecor()
{
    // Everything is centred on (8, 20.5), the middle of the 16 by 41 image, with the two dots 13.5
    // above and below it. The diamond is painted over the rule, so the rule seems to pass behind
    // it.
    QImage image = blank(16, 41);
    QPainter p(&image);
    prepare(p);
    QLinearGradient rule(0, 0, 0, 41);
    rule.setColorAt(0, withAlpha(ink::brass, 0));
    rule.setColorAt(0.5, ink::brass);
    rule.setColorAt(1, withAlpha(ink::brass, 0));
    p.fillRect(QRectF(7.5, 1, 1, 39), rule);
    QPainterPath diamond;
    diamond.moveTo(8, 13.5);
    diamond.lineTo(14, 20.5);
    diamond.lineTo(8, 27.5);
    diamond.lineTo(2, 20.5);
    diamond.closeSubpath();
    QLinearGradient g(2, 13, 14, 28);
    g.setColorAt(0, ink::brassLight);
    g.setColorAt(1, ink::brassDeep);
    p.fillPath(diamond, g);
    QPainterPath inner;
    inner.moveTo(8, 17.5);
    inner.lineTo(11, 20.5);
    inner.lineTo(8, 23.5);
    inner.lineTo(5, 20.5);
    inner.closeSubpath();
    p.fillPath(inner, ink::navy);
    p.setPen(Qt::NoPen);
    p.setBrush(ink::teal);
    p.drawEllipse(QPointF(8, 7), 1.8, 1.8);
    p.drawEllipse(QPointF(8, 34), 1.8, 1.8);
    return image;
}

QImage makeAppIcon()
{
    const int s = 256;
    QImage image = blank(s, s);
    QPainter p(&image);
    prepare(p);
    const QRectF tile(12, 10, 232, 232);
    QPainterPath shape;
    shape.addRoundedRect(tile, 50, 50);
    // Nominally the blur spreads 9 pixels and the drop adds 3, so the shadow ends at about y = 254
    // and is not cut off by the 256 pixel image. A stronger blur would need a smaller tile.
    drawShadow(p, tile, 50, 3, 120, 3);
    QLinearGradient bg(0, tile.top(), 0, tile.bottom());
    bg.setColorAt(0, ink::navyLight);
    bg.setColorAt(1, ink::navyDeep);
    p.fillPath(shape, bg);
    p.save();
    p.setClipPath(shape);
    QRadialGradient spot(QPointF(s / 2.0, 30), 190);
    spot.setColorAt(0, QColor(255, 226, 170, 90));
    spot.setColorAt(1, QColor(255, 226, 170, 0));
    p.fillRect(tile, spot);
    p.fillRect(QRectF(tile.left(), tile.bottom() - 40, tile.width(), 40), withAlpha(ink::navyDeep, 120));
    p.restore();
    p.setPen(QPen(withAlpha(ink::brass, 200), 3));
    // A pen straddles its path, so the 3 wide border is moved in by 1.5 to end flush with the
    // tile. The radius shrinks by the same amount, from 50 to 48.5, to stay concentric.
    p.drawRoundedRect(tile.adjusted(1.5, 1.5, -1.5, -1.5), 48.5, 48.5);
    p.setPen(Qt::NoPen);
    drawMark(p, QRectF(40, 34, 176, 176), true);
    return image;
}

// The small icons are drawn only with whole-unit rectangles and polygons on
// a 16-unit grid, so both the 16 px and the 32 px forms land on pixel edges.
using Glyph = std::function<void(QPainter &)>;

// The drawing function works in units of 16 across whatever the size, since the painter is scaled
// first: at 32 each unit is two pixels.
QImage makeGlyph(int size, const Glyph &draw)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return image;
}

void drawSaveGlyph(QPainter &p)
{
    QPolygonF body({{1, 1}, {12, 1}, {15, 4}, {15, 15}, {1, 15}});
    p.setPen(Qt::NoPen);
    p.setBrush(ink::navyDeep);
    p.drawPolygon(body);
    // The inner cut corner is set at 11.6 and 4.4, not 11 and 5, so that the dark border stays
    // about one unit thick along the slant as on the straight sides.
    QPolygonF inner({{2, 2}, {11.6, 2}, {14, 4.4}, {14, 14}, {2, 14}});
    p.setBrush(ink::navyLight);
    p.drawPolygon(inner);
    p.fillRect(QRectF(4, 2, 7, 4), QColor(0xD8, 0xE0, 0xE8));
    p.fillRect(QRectF(8, 3, 2, 2), ink::navy);
    p.fillRect(QRectF(3, 8, 10, 6), Qt::white);
    p.fillRect(QRectF(3, 8, 10, 1), ink::brass);
    p.fillRect(QRectF(5, 10, 6, 1), QColor(0xA8, 0xB6, 0xC4));
    p.fillRect(QRectF(5, 12, 6, 1), QColor(0xA8, 0xB6, 0xC4));
}

void drawPrintGlyph(QPainter &p)
{
    p.fillRect(QRectF(4, 1, 8, 6), ink::navy);
    p.fillRect(QRectF(5, 2, 6, 5), Qt::white);
    QPainterPath body;
    body.addRoundedRect(QRectF(1, 6, 14, 7), 1.5, 1.5);
    p.fillPath(body, ink::navyDeep);
    QPainterPath face;
    face.addRoundedRect(QRectF(2, 7, 12, 5), 1, 1);
    p.fillPath(face, ink::navyLight);
    p.fillRect(QRectF(12, 8, 1, 1), ink::brassLight);
    p.fillRect(QRectF(3, 10, 10, 1), ink::navyDeep);
    // The printed sheet comes last because it has to lie over the body and its slot. The sheet at
    // the top was drawn first for the opposite reason: the body hides its lower end.
    p.fillRect(QRectF(4, 10, 8, 5), ink::navy);
    p.fillRect(QRectF(5, 10, 6, 4), Qt::white);
    p.fillRect(QRectF(6, 11, 4, 1), QColor(0xA8, 0xB6, 0xC4));
    p.fillRect(QRectF(6, 13, 3, 1), QColor(0xA8, 0xB6, 0xC4));
}

void drawPdfGlyph(QPainter &p)
{
    QPolygonF page({{2, 0}, {11, 0}, {15, 4}, {15, 16}, {2, 16}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6B, 0x7F, 0x93));
    p.drawPolygon(page);
    // The paper leaves out its upper right corner, 4 by 4 units, and the frame colour shows
    // through there. The small triangle drawn next fills most of the notch as the turned-down
    // corner.
    QPolygonF paper({{3, 1}, {10, 1}, {10, 5}, {14, 5}, {14, 15}, {3, 15}});
    p.setBrush(Qt::white);
    p.drawPolygon(paper);
    QPolygonF fold({{11, 1.4}, {13.6, 4}, {11, 4}});
    p.setBrush(QColor(0xD5, 0xDD, 0xE5));
    p.drawPolygon(fold);
    p.fillRect(QRectF(5, 3, 4, 1), QColor(0xA8, 0xB6, 0xC4));
    p.fillRect(QRectF(5, 5, 4, 1), QColor(0xA8, 0xB6, 0xC4));
    p.fillRect(QRectF(0, 8, 13, 7), ink::alert);
    // "PDF" set as a 3 by 5 pixel font: any real typeface blurs at 16 px.
    static const char *const letters[] = {"###" "#.#" "###" "#.." "#..", "##." "#.#" "#.#" "#.#" "##.",
                                          "###" "#.." "##." "#.." "#.."};
    // Each letter is one string of 15 cells, read row by row: i % 3 is the column and i / 3 the
    // row. Letters start 4 units apart, which leaves one empty column between them. Cell 6 of the
    // third letter lands at (9, 11). The text fills x 1 to 12 and y 9 to 14, one unit inside the
    // red label all round.
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 15; ++i)
            if (letters[l][i] == '#')
                p.fillRect(QRectF(1 + l * 4 + i % 3, 9 + i / 3, 1, 1), Qt::white);
}

bool save(const QImage &image, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    // PNG is lossless, so the quality value of 9 affects only how hard the file is compressed and
    // not how it looks. A failed write is reported here and returned, so callers need only collect
    // the result.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG", 9)) {
        std::fprintf(stderr, "vitrana-make-artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Backgrounds cover the whole picture, so their alpha carries nothing. After this step every pixel
// counts as fully opaque, also when save converts the image again.
QImage opaque(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char **argv)
{
    // Nothing is shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text drawing and font metrics need a running QGuiApplication, so it comes before any picture
    // is made. The platform is chosen from the environment at this point, which is why the
    // variable is set first, and only if the user has not set one.
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vitrana-make-artwork OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(args[1]);
    // mkpath creates missing parent folders too and also succeeds when the folder already exists,
    // so running the program again simply replaces the pictures.
    if (!QDir().mkpath(out.absolutePath())) {
        std::fprintf(stderr, "vitrana-make-artwork: cannot create %s\n", qPrintable(out.absolutePath()));
        return 1;
    }

    // Every later line calls save first and combines with ok second. The other way round, one
    // failure would skip all the remaining pictures; this way the rest are still written and the
    // exit code is 1.
    bool ok = true;
    const struct {
        const char *name;
        void (*paint)(QImage &);
    } backgrounds[] = {{"home.png", paintHome}, {"menu.png", paintMenu}, {"browse.png", paintBrowse}};
    for (const auto &b : backgrounds) {
        QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
        // The constructor leaves the pixels undefined, so the image is given a solid base in the
        // window colour before any translucent layer is blended onto it.
        image.fill(ink::floorNear);
        b.paint(image);
        ok = save(opaque(image), out, QString::fromLatin1(b.name)) && ok;
    }

    // One row per button shape, as stem, width, height, corner radius, teal or navy plate, and
    // brass line width. Each row gives three files, for example button_nav.png,
    // button_nav_hover.png and button_nav_pressed.png.
    const struct {
        const char *stem;
        int w;
        int h;
        double radius;
        bool teal;
        double line;
    } buttons[] = {
        {"button_language", 218, 45, 7, false, 1.5},
        {"button_large", 262, 89, 11, false, 2.5},
        {"button_header", 261, 53, 7, true, 2},
        {"button_nav", 115, 47, 10, false, 1.5},
    };
    const struct {
        State state;
        const char *suffix;
    } states[] = {{State::Normal, ""}, {State::Hover, "_hover"}, {State::Pressed, "_pressed"}};
    for (const auto &b : buttons) {
        for (const auto &s : states) {
            const QString name = QString::fromLatin1(b.stem) + QString::fromLatin1(s.suffix) + QStringLiteral(".png");
            ok = save(makeButton(b.w, b.h, b.radius, b.teal, s.state, b.line), out, name) && ok;
        }
    }
    for (const auto &s : states)
        ok = save(makeExit(s.state), out, QStringLiteral("button_exit%1.png").arg(QString::fromLatin1(s.suffix))) && ok;

    ok = save(makeDecor(), out, QStringLiteral("decor.png")) && ok;
    ok = save(makeAppIcon(), out, QStringLiteral("app.png")) && ok;
    const struct {
        const char *stem;
        void (*draw)(QPainter &);
    } glyphs[] = {{"icon_save", drawSaveGlyph}, {"icon_print", drawPrintGlyph}, {"icon_pdf", drawPdfGlyph}};
    for (const auto &g : glyphs) {
        const QString stem = QString::fromLatin1(g.stem);
        ok = save(makeGlyph(16, g.draw), out, stem + QStringLiteral(".png")) && ok;
        // Qt picks up a file named with @2x by itself on screens with a double pixel ratio, so the
        // suffix has to stay exactly like this. The glyph is drawn anew at 32 pixels, not enlarged
        // from 16.
        ok = save(makeGlyph(32, g.draw), out, stem + QStringLiteral("@2x.png")) && ok;
    }
    return ok ? 0 : 1;
}
