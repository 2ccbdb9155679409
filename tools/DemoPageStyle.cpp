/*
 * Supplies the fonts and text layout that the demo pages share. pageFont is the base that
 * brandMarkFont builds on, and fittedFont and drawSentences make text fit a given space, the first
 * by shrinking the font and the second by dropping whole sentences.
 */
#include "tools/DemoPageStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace vitrana::demo {

QFont pageFont(int pixelSize, bool bold)
{
    // Named explicitly: the application font of an offscreen tool run is
    // whatever fontconfig offers first, and the pages should look the same
    // on every machine that builds the demo.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    // Sizes are set in pixels because fittedFont reads pixelSize(), which is -1 for a font sized
    // in points.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont brandMarkFont(int pixelSize, qreal letterSpacing)
{
    QFont f = pageFont(pixelSize, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QFont fittedFont(QFont f, const QRectF &box, int flags, const QString &text, int minimumPixels)
{
    // From 30 with a minimum of 20 it measures 30, 28 and so on down to 22, then returns 20
    // unmeasured, so text may still overflow at the minimum.
    while (f.pixelSize() > minimumPixels) {
        const QRectF needed = QFontMetricsF(f).boundingRect(box, flags, text);
        if (needed.height() <= box.height() && needed.width() <= box.width())
            break;
        f.setPixelSize(f.pixelSize() - 2);
    }
    return f;
}

void drawSentences(QPainter *p, QStringList sentences, const QFont &f, const QList<QRectF> &columns,
                   QChar separator)
{
    const qreal lineStep = QFontMetricsF(f).lineSpacing() * 1.18;
    // The first column's height and width stand for all columns, so the list must not be empty.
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
        // Lines wrap differently once a sentence is gone, so the text is laid out afresh; if not
        // even one sentence fits, nothing is drawn.
        if (lines > perColumn * columns.size()) {
            sentences.removeLast();
            continue;
        }
        const int columnCount = static_cast<int>(columns.size());
        // Rounded up: 10 lines in 3 columns give a share of 4, filled as 4, 4 and 2.
        const int share = (lines + columnCount - 1) / columnCount;
        p->setPen(kInk);
        for (int i = 0; i < lines; ++i) {
            const QRectF &column = columns[i / share];
            layout.lineAt(i).draw(p, QPointF(column.left(), column.top() + (i % share) * lineStep));
        }
        return;
    }
}

} // namespace vitrana::demo
