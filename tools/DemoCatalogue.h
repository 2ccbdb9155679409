#pragma once

#include <cstdio>

#include <QString>
#include <QStringList>

namespace vitrana {

// What the demo builder is asked to make.
struct DemoOptions
{
    int products = 60;
    // Documents and page pictures are drawn for the first products only, so
    // a catalogue of a hundred thousand products for the benchmarks is made
    // in minutes; the rest show the fallback picture.
    int documentedProducts = 300;
    // Where the sources (the sheet files and the PDFs) are written; a
    // temporary folder when empty.
    QString sourceFolder;
    // Where build shows its progress; null for nowhere.
    std::FILE *progress = nullptr;
};

// What the demo builder made, for the tool's closing message and for the
// benchmarks that look groups up by code.
struct DemoSummary
{
    QString databasePath;
    int languages = 0;
    int sectors = 0;
    int groups = 0;
    int products = 0;
    int documents = 0;
    // Keys of the two large groups; 0 when the catalogue is too small to
    // carry them.
    int allProductsGroupId = 0;
    int thousandProductsGroupId = 0;
    // What the build said about its sources: the demo leaves some texts and
    // documents out and one sector empty on purpose.
    QStringList warnings;
    int renderedDocuments = 0;
};

// Codes of the two groups made for the benchmarks on catalogues of at
// least kThousandGroupSize products.
inline constexpr auto kAllProductsGroupCode = "KV-ALL";
inline constexpr auto kThousandGroupCode = "KV-SEL";
inline constexpr int kThousandGroupSize = 1000;

// The folder codes of the six demo languages in row order.
QStringList demoLanguageCodes();

// A complete showroom catalogue in folder (made when missing): VITRANA.GDB
// with six languages, groups, sectors, products and their links, the
// picture folders with each product's PDF document and page pictures,
// NoImage.jpg and vitrana.ini. It is made the way a site makes its own:
// the sheet files and PDFs are written as sources and built into the
// folder. Refuses (Error) when the folder already holds a catalogue. Needs
// a QGuiApplication for drawing the pages.
DemoSummary buildDemoCatalogue(const QString &folder, const DemoOptions &options);

} // namespace vitrana
