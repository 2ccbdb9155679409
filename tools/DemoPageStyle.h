#pragma once

#include <QChar>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace vitrana::demo {

// Page resolution of every demo picture; drawings are scaled from it.
inline constexpr int kPageDpi = 150;
inline constexpr double kPixelsPerMm = kPageDpi / 25.4;

inline constexpr QColor kBrand(0x1f, 0x3a, 0x5f);
inline constexpr QColor kInk(0x2b, 0x2f, 0x36);
inline constexpr QColor kMuted(0x6b, 0x72, 0x80);
inline constexpr QColor kRule(0xc9, 0xce, 0xd6);

QFont pageFont(int pixelSize, bool bold = false);

// The bold, letter-spaced KORVEL lettering of page heads and the
// no-picture picture.
QFont brandMarkFont(int pixelSize, qreal letterSpacing);

// Shrinks the font until the text fits the box, so long names in German or
// Turkish do not run into the figure.
QFont fittedFont(QFont f, const QRectF &box, int flags, const QString &text, int minimumPixels);

// Sentences set justified in columns of equal width, as many as fit whole,
// spread evenly so the last column is not left nearly empty. Paragraphs
// (the separator) start on a line of their own.
void drawSentences(QPainter *p, QStringList sentences, const QFont &f, const QList<QRectF> &columns,
                   QChar separator = QLatin1Char(' '));

} // namespace vitrana::demo
