/*
 * Paints one A4 page of a product document into an image. paintDocumentPage gathers the product,
 * the texts of the language and the product's figures into one PageContext, then runs header, page
 * layout and footer on a single painter. The page number picks the layout from a table of
 * functions with the same signature, and the layouts share the title, heading and table value
 * helpers. Positions are fixed pixels on the 1240 by 1754 page, so moving one block means checking
 * its neighbours and the footer rule at y = 1644.
 */
#include "tools/DocumentPages.h"

#include <algorithm>
#include <array>

#include <QFontMetricsF>
#include <QPainter>

#include "tools/DemoPageStyle.h"
#include "tools/DemoProductFacts.h"
#include "tools/DemoTexts.h"
#include "tools/DimensionDrawing.h"
#include "tools/ProductFigures.h"

namespace vitrana {

namespace demo {

namespace {

constexpr int kMargin = 90;
constexpr qreal kContentWidth = kDemoPageWidth - 2 * kMargin;

// Holds references to the product, texts and specs, so it must not outlive them; paintDocumentPage
// keeps all three alive while it paints. heading and languageName are final values with the
// fallbacks already applied, and page is the number as requested, not the place in the cycle.
struct PageContext
{
    const DemoProduct &product;
    const DemoTexts &texts;
    const ProductFacts &specs;
    QString languageCode;
    QString heading;
    QString languageName;
    int page;
    QColor accent;
};

// The rows of the technical data table, in the order of DemoTexts::tableLabels.
enum TableRow { CodeRow, GroupRow, MaterialRow, DimensionsRow, WeightRow, FinishRow, ColourRow, StandardRow };

// QString::number writes a point whatever the system locale is, so the replacement is predictable:
// 12.5 stays "12.5" for EN and becomes "12,5" for other codes.
QString decimal(double value, const QString &languageCode)
{
    QString text = QString::number(value, 'f', 1);
    if (languageCode.compare(QLatin1String("EN"), Qt::CaseInsensitive) != 0)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

// Takes count entries starting at by and wraps at the end: from eight entries, by 6 and count 5
// give 6, 7, 0, 1, 2. An empty list gives an empty result, which also avoids a modulo by zero. by
// must not be negative.
QStringList rotated(const QStringList &list, int by, int count)
{
    QStringList out;
    for (int i = 0; i < count && !list.isEmpty(); ++i)
        out << list[(by + i) % list.size()];
    return out;
}

// Both the table and the fact boxes take their values from here, so they cannot disagree. value()
// yields an empty string for an index outside its list, which leaves a blank cell instead of a
// crash.
QString tableValue(const PageContext &c, int row)
{
    const ProductFacts &s = c.specs;
    switch (row) {
    case CodeRow: return c.product.code;
    case GroupRow: return c.product.groupName;
    case MaterialRow: return c.texts.materials.value(s.material);
    case DimensionsRow: return QStringLiteral("%1 \u00d7 %2 \u00d7 %3 mm").arg(s.width).arg(s.height).arg(s.depth);
    case WeightRow: return decimal(s.weightKg, c.languageCode) + QStringLiteral(" kg");
    case FinishRow: return c.texts.finishes.value(s.finish);
    case ColourRow: return c.texts.colours.value(s.colour);
    default: return s.standard;
    }
}

void drawHeader(QPainter *p, const PageContext &c)
{
    p->fillRect(QRectF(0, 0, kDemoPageWidth, 22), kBrand);
    // Painted after the full-width band, so that the accent covers part of it.
    p->fillRect(QRectF(kMargin, 0, 180, 22), c.accent);

    p->setFont(brandMarkFont(50, 7));
    p->setPen(kBrand);
    p->drawText(QRectF(kMargin, 52, 520, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KORVEL"));
    p->setFont(pageFont(19));
    p->setPen(kMuted);
    p->drawText(QRectF(kMargin + 3, 120, 520, 30), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("Ceramics \u00b7 Fittings \u00b7 Panels"));

    const QRectF right(kDemoPageWidth / 2.0, 52, kDemoPageWidth / 2.0 - kMargin, 56);
    // The font is fitted to the same box and text that are drawn below; change them together.
    p->setFont(fittedFont(pageFont(34, true), right, Qt::AlignRight, c.heading, 22));
    p->setPen(c.accent);
    p->drawText(right, Qt::AlignRight | Qt::AlignVCenter, c.heading);
    p->setFont(pageFont(24));
    p->setPen(kInk);
    p->drawText(QRectF(right.left(), 112, right.width(), 36), Qt::AlignRight | Qt::AlignVCenter, c.product.code);

    p->fillRect(QRectF(kMargin, 172, kContentWidth, 3), kBrand);
}

void drawFooter(QPainter *p, const PageContext &c)
{
    const qreal y = kDemoPageHeight - 110;
    p->fillRect(QRectF(kMargin, y, kContentWidth, 2), kRule);
    p->setFont(pageFont(20));
    p->setPen(kMuted);
    // One line serves three texts, told apart by their alignment alone.
    const QRectF line(kMargin, y + 18, kContentWidth, 34);
    p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("www.korvel.com.tr"));
    // Passing both strings to one arg() call replaces them in a single pass, so a "%2" inside a
    // product code would stay as it is.
    p->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                QStringLiteral("%1 \u00b7 %2").arg(c.product.code, c.languageName));
    // Shows the requested page number, so page 4 says 4 although it repeats the first layout.
    p->drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 %2").arg(c.texts.page).arg(c.page));
    p->setFont(pageFont(15));
    p->drawText(QRectF(kMargin, y + 52, line.width(), 26), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("\u00a9 Korvel. Technical changes reserved."));
}

// The name wraps and shrinks to its box; the group and code line follows
// right under however many lines the name took.
void drawProductTitle(QPainter *p, const PageContext &c, qreal height, int pixels)
{
    const QRectF box(kMargin, 200, kContentWidth, height);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // The 44 pixels kept back are the group line's 40 plus a gap of 4. With a height of 170 the
    // name may take 126 pixels.
    const QRectF nameBox(box.left(), box.top(), box.width(), box.height() - 44);
    const QFont nameFont = fittedFont(pageFont(pixels, true), nameBox, flags, c.product.name, 26);
    // Measured with the box and flags used for drawing, so the wrapping is the same. The cap keeps
    // the group line inside the title box even when the name is taller than its share.
    const qreal nameHeight =
        std::min(nameBox.height(), QFontMetricsF(nameFont).boundingRect(nameBox, flags, c.product.name).height());
    p->setFont(nameFont);
    p->setPen(kInk);
    p->drawText(nameBox, flags, c.product.name);
    p->setFont(pageFont(26));
    p->setPen(kMuted);
    p->drawText(QRectF(box.left(), box.top() + nameHeight + 4, box.width(), 40), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("%1  \u2022  %2").arg(c.product.groupName, c.product.code));
}

// The text starts 22 pixels in, to clear the accent bar; width includes that indent.
void drawSectionHeading(QPainter *p, const PageContext &c, qreal x, qreal y, qreal width, const QString &text)
{
    p->fillRect(QRectF(x, y + 6, 8, 30), c.accent);
    p->setFont(pageFont(28, true));
    p->setPen(kBrand);
    p->drawText(QRectF(x + 22, y, width - 22, 42), Qt::AlignLeft | Qt::AlignVCenter, text);
}

// From top to bottom: title to 370, figure 390 to 1070, fact boxes 1095 to 1191, description
// heading at 1222, and text from 1280 to 1624, which is 20 pixels above the footer rule.
void drawProductSheet(QPainter *p, const PageContext &c)
{
    drawProductTitle(p, c, 170, 58);
    drawFigurePanel(p, QRectF(kMargin, 390, kContentWidth, 680), c.specs, c.product.index);

    // Key facts under the figure: what a visitor asks first.
    const qreal gap = 20;
    // Three boxes and two gaps fill the content width: (1060 - 40) / 3 is 340 pixels for a box.
    const qreal boxWidth = (kContentWidth - 2 * gap) / 3;
    const std::array rows{MaterialRow, DimensionsRow, ColourRow};
    for (int i = 0; i < int(rows.size()); ++i) {
        const QRectF box(kMargin + i * (boxWidth + gap), 1095, boxWidth, 96);
        p->setPen(QPen(kRule, 2));
        p->setBrush(QColor(0xf7, 0xf8, 0xfa));
        p->drawRoundedRect(box, 10, 10);
        p->setFont(pageFont(18));
        p->setPen(kMuted);
        p->drawText(box.adjusted(18, 10, -12, -52), Qt::AlignLeft | Qt::AlignVCenter, c.texts.tableLabels.value(rows[i]));
        const QString value = tableValue(c, rows[i]);
        const QRectF valueBox = box.adjusted(18, 44, -12, -10);
        p->setFont(fittedFont(pageFont(24, true), valueBox, Qt::AlignLeft, value, 14));
        p->setPen(kInk);
        // The colour row carries a swatch of 24 pixels, and the text moves right by 36 to leave a
        // gap of 12. The brush set for the swatch is replaced at the start of the next box.
        if (rows[i] == ColourRow) {
            p->setBrush(finishColour(c.specs.colour));
            p->setPen(QPen(kMuted, 1));
            p->drawRect(QRectF(valueBox.left(), valueBox.center().y() - 12, 24, 24));
            p->setPen(kInk);
            p->drawText(valueBox.adjusted(36, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, value);
        } else {
            p->drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter, value);
        }
    }

    drawSectionHeading(p, c, kMargin, 1222, kContentWidth, c.texts.descriptionHeading);
    const qreal columnWidth = (kContentWidth - 50) / 2;
    const qreal top = 1280, bottom = kDemoPageHeight - 130;
    // The opening sentence stays first; the rest vary by product.
    drawSentences(p, QStringList{c.texts.sentences.value(0)} << rotated(c.texts.sentences, 1 + c.product.index % 3, 5),
                  pageFont(22),
                  {QRectF(kMargin, top, columnWidth, bottom - top),
                   QRectF(kMargin + columnWidth + 50, top, columnWidth, bottom - top)});
}

// The table sets the height of what follows: a title row and eight rows of 66 pixels from 360 end
// at 954, so the care text and the figure begin at 1004.
void drawTechnicalData(QPainter *p, const PageContext &c)
{
    const qreal width = kContentWidth;
    drawProductTitle(p, c, 130, 44);

    const qreal top = 360, rowHeight = 66, labelWidth = width * 0.4;
    p->fillRect(QRectF(kMargin, top, width, rowHeight), kBrand);
    p->setFont(pageFont(24, true));
    p->setPen(Qt::white);
    p->drawText(QRectF(kMargin + 20, top, width - 40, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, c.heading);
    // Limited by the number of labels, because the loop reads tableLabels by plain index, which
    // must stay in range.
    const int rowCount = std::min<int>(StandardRow + 1, c.texts.tableLabels.size());
    for (int row = 0; row < rowCount; ++row) {
        const QRectF line(kMargin, top + (row + 1) * rowHeight, width, rowHeight);
        p->fillRect(line, row % 2 ? QColor(0xf3, 0xf4, 0xf6) : QColor(Qt::white));
        p->fillRect(QRectF(line.left(), line.bottom() - 1, width, 1), kRule);
        p->setFont(pageFont(22));
        p->setPen(kMuted);
        p->drawText(QRectF(line.left() + 20, line.top(), labelWidth - 30, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    c.texts.tableLabels[row]);
        const QRectF valueBox(line.left() + labelWidth, line.top(), width - labelWidth - 20, rowHeight);
        const QString value = tableValue(c, row);
        p->setFont(fittedFont(pageFont(23, true), valueBox, Qt::AlignLeft, value, 14));
        p->setPen(kInk);
        p->drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter, value);
    }
    const qreal tableBottom = top + (rowCount + 1) * rowHeight;
    // The frame comes after the rows, whose fills would otherwise cover the inner half of its
    // line.
    p->setPen(QPen(kRule, 2));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(kMargin, top, width, tableBottom - top));

    const qreal sectionTop = tableBottom + 50;
    const qreal figureSide = 540;
    // The care text gets what the square figure and a gap of 40 leave over: 1060 - 540 - 40 is 480
    // pixels.
    const qreal textWidth = width - figureSide - 40;
    drawSectionHeading(p, c, kMargin, sectionTop, textWidth, c.texts.careHeading);
    drawSentences(p, rotated(c.texts.sentences, 4, 4), pageFont(22),
                  {QRectF(kMargin, sectionTop + 60, textWidth, kDemoPageHeight - 140 - sectionTop - 60)});
    drawFigurePanel(p, QRectF(kDemoPageWidth - kMargin - figureSide, sectionTop, figureSide, figureSide), c.specs,
                    c.product.index);
}

// Laid out like the title block of a workshop drawing: the name across the
// top, code and scale, group and sheet size below.
void drawTitleBlock(QPainter *p, const PageContext &c, int scale)
{
    // Right-aligned with the content, 25 pixels below the drawing sheet, which ends at 1250.
    const QRectF block(kMargin + kContentWidth - 620, 1275, 620, 180);
    // Without antialiasing the horizontal and vertical rules come out sharp; it is switched on
    // again before the text.
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(kInk, 2));
    p->setBrush(Qt::white);
    p->drawRect(block);
    p->drawLine(QPointF(block.left(), block.top() + 60), QPointF(block.right(), block.top() + 60));
    p->drawLine(QPointF(block.left(), block.top() + 120), QPointF(block.right(), block.top() + 120));
    // Begins below the first row, so the name keeps the full width of the block.
    p->drawLine(QPointF(block.left() + 400, block.top() + 60), QPointF(block.left() + 400, block.bottom()));
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF nameCell(block.left() + 14, block.top(), block.width() - 28, 60);
    p->setFont(fittedFont(pageFont(24, true), nameCell, Qt::AlignLeft, c.product.name, 14));
    p->setPen(kInk);
    p->drawText(nameCell, Qt::AlignLeft | Qt::AlignVCenter, c.product.name);

    // Offsets are relative to the block. The left values 14 and 414 are the two column edges plus
    // a 14 pixel indent, and the tops 60 and 120 match the rules drawn above.
    const struct
    {
        qreal left, top, width;
        QString text;
    } cells[] = {
        {14, 60, 380, QStringLiteral("%1: %2").arg(c.texts.tableLabels.value(CodeRow), c.product.code)},
        {414, 60, 200, QStringLiteral("%1 1:%2").arg(c.texts.scale).arg(scale)},
        {14, 120, 380, c.product.groupName},
        {414, 120, 200, QStringLiteral("A4 \u00b7 Rev. A")},
    };
    p->setFont(pageFont(20));
    for (const auto &cell : cells)
        p->drawText(QRectF(block.left() + cell.left, block.top() + cell.top, cell.width, 60),
                    Qt::AlignLeft | Qt::AlignVCenter, cell.text);
}

void drawDimensionPage(QPainter *p, const PageContext &c)
{
    drawProductTitle(p, c, 130, 44);
    // The views have to be drawn before the title block, since the scale that it prints is only
    // chosen while they are laid out.
    const int scale = drawDimensionViews(p, QRectF(kMargin, 350, kContentWidth, 900), c.specs, c.texts);
    drawTitleBlock(p, c, scale);

    // The notes are 400 pixels wide and end at x = 490, 40 pixels before the title block at 530.
    const QRectF notes(kMargin, 1275, kContentWidth - 660, 360);
    drawSectionHeading(p, c, notes.left(), notes.top(), notes.width(), c.texts.careHeading);
    QStringList lines{c.texts.dimensionsNote};
    // Joins sentences 5 and 6 into one entry, so the list holds two: the note on dimensions and
    // the care text.
    lines << rotated(c.texts.sentences, 5, 2).join(QLatin1Char(' '));
    drawSentences(p, lines, pageFont(20), {QRectF(notes.left(), notes.top() + 58, notes.width(), notes.height() - 70)},
                  QChar::LineSeparator);
}

// Indexed by page number - 1, modulo the cycle; the page headings of
// DemoTexts follow the same order.
constexpr std::array kPageLayouts{drawProductSheet, drawTechnicalData, drawDimensionPage};

} // namespace

// Whatever the canvas held before is replaced. A page below 1 is painted with the first layout,
// and page 5 gets (5 - 1) % 3 = 1, the technical data.
void paintDocumentPage(QImage &canvas, const DemoProduct &product, int page, const QString &languageCode)
{
    const DemoTexts texts = demoTexts(languageCode);
    const ProductFacts specs = productFacts(product.index);
    const int layout = (std::max(page, 1) - 1) % int(kPageLayouts.size());
    const QStringList &headings = product.pageHeadings.isEmpty() ? texts.pageHeadings : product.pageHeadings;
    // The heading falls back entry by entry: a product that brings only one heading still gets the
    // language's own for the other two layouts.
    const PageContext context{product,
                              texts,
                              specs,
                              languageCode,
                              headings.value(layout, texts.pageHeadings.value(layout)),
                              product.languageName.isEmpty() ? texts.languageName : product.languageName,
                              page,
                              accentColour(product.index)};

    // RGB32 is the format the raster engine paints fastest and the JPEG
    // writer takes without conversion of the whole page.
    if (canvas.size() != QSize(kDemoPageWidth, kDemoPageHeight) || canvas.format() != QImage::Format_RGB32)
        canvas = QImage(kDemoPageWidth, kDemoPageHeight, QImage::Format_RGB32);
    // Set on every call, since a canvas is reused on the strength of size and format alone. 150
    // dpi is 5905.5 dots per metre, rounded to 5906.
    canvas.setDotsPerMeterX(qRound(kPageDpi / 0.0254));
    canvas.setDotsPerMeterY(qRound(kPageDpi / 0.0254));
    // A new QImage has undefined pixels and a reused one still shows the previous page, so the
    // white fill is needed in both cases.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawHeader(&painter, context);
    kPageLayouts[size_t(layout)](&painter, context);
    // The footer sets its own font and pen before writing, so it does not depend on what the
    // layout left in the painter.
    drawFooter(&painter, context);
    painter.end();
}

} // namespace demo

// Starts from a null image, which fails the size test and so gets a canvas of its own.
QImage renderDocumentPage(const DemoProduct &product, int page, const QString &languageCode)
{
    QImage image;
    demo::paintDocumentPage(image, product, page, languageCode);
    return image;
}

} // namespace vitrana
