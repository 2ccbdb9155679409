#pragma once

#include <functional>

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace vitrana {

// The words a demo product document is written in, for one language. A
// showroom judges the browser by how its pages look, so the demo pages carry
// real sentences and table captions rather than placeholder text.
struct DemoTexts
{
    QString languageName;        // "Deutsch"
    QStringList pageHeadings;    // three: product sheet, technical data, dimensions
    QString descriptionHeading;
    QString careHeading;
    QStringList sentences;       // eight description sentences
    QStringList tableLabels;     // code, group, material, dimensions, weight, finish, colour, standard
    QStringList materials;       // four
    QStringList finishes;        // four
    QStringList colours;         // six, in the order of the figure colours
    QString frontView;
    QString sideView;
    QString topView;
    QString scale;
    QString dimensionsNote;      // "All dimensions in millimetres."
    QString page;                // "Page"
};

// Texts for a language folder code (TR, EN, FR, ES, DE, IT, any case);
// an unknown code gets English.
DemoTexts demoTexts(const QString &languageCode);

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

// Writes folder/<docBase>.pdf with `pages` pages and the pictures of its
// first two pages, folder/<docBase>0001.jpg and folder/<docBase>0002.jpg
// (only 0001 when onlyFirstPicture). The folder is created when missing.
// Raises Error when a folder or file cannot be written.
void writeProductDocument(const QString &folder, const QString &docBase, const DemoProduct &product,
                          const QString &languageCode, int pages, bool onlyFirstPicture);

// Writes the picture shown when a product has none: a page-shaped 620x877
// JPEG saying "Resim yok / No picture". Raises Error when it cannot be written.
void writeNoImage(const QString &fileName);

// Runs the jobs (typically writeProductDocument calls) on all cores and
// returns when every started job has finished. After the first failure no
// further jobs start, and that failure is rethrown here.
void writeDocuments(const QList<std::function<void()>> &jobs);

} // namespace vitrana
