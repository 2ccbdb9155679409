#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace vitrana {

// The product a demo document describes. The caller supplies the names in
// the page's language; empty pageHeadings or languageName fall back to
// demoTexts().
struct DemoProduct
{
    int index = 1;               // 1-based; picks the figure, its colour and the figures in the table
    QString code;                // "KV-1042"
    QString name;
    QString groupName;
    QString languageName;
    QStringList pageHeadings;
};

// Page size of the demo pictures: A4 at 150 dpi.
inline constexpr int kDemoPageWidth = 1240;
inline constexpr int kDemoPageHeight = 1754;

// Page `page` (1-based) of the product's document at A4, 150 dpi. Pages
// 1, 2 and 3 are the product sheet, the technical data and the dimension
// drawing; later pages repeat that cycle. Safe to call from any thread
// once a QGuiApplication exists.
QImage renderDocumentPage(const DemoProduct &product, int page, const QString &languageCode);

namespace demo {

// renderDocumentPage() into a caller's canvas, which is reused when it
// already has the page's size and format.
void paintDocumentPage(QImage &canvas, const DemoProduct &product, int page, const QString &languageCode);

} // namespace demo

} // namespace vitrana
