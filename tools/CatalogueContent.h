#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/CatalogueWriter.h"

namespace vitrana {

// The content of a catalogue apart from where it is kept: the database
// (tools/CatalogueDatabase.h) and the sheet files (tools/CatalogueSheets.h)
// read and write it.

// A product group or sector as the editors see it: its code and its names
// by language slot (index 0 is slot 1).
struct CategoryEntry
{
    QString code;
    QStringList names;
};

// A product with its categories named by code, in link order; a code
// listed twice is linked twice. The first group and sector listed are also
// the ones kept on the product's own row.
struct ProductEntry
{
    QString code;
    QStringList names;
    QStringList documents;
    QStringList groups;
    QStringList sectors;
};

// A catalogue's whole content, independent of the database's keys: what
// export writes as spreadsheets and build writes into a new database.
struct CatalogueContent
{
    QList<LanguageRow> languages; // in slot order
    QList<CategoryEntry> groups;
    QList<CategoryEntry> sectors;
    QList<ProductEntry> products;

    // The browser offers the first five languages only.
    static constexpr int kOfferedLanguages = 5;
    int offeredLanguages() const { return std::min(int(languages.size()), kOfferedLanguages); }
};

// The keys build gave the categories, by code; the benchmarks find their
// groups by them.
struct WrittenKeys
{
    QHash<QString, int> groups;
    QHash<QString, int> sectors;
};

// Drops the empty names at the end, so a sheet gets only the columns in use.
inline QStringList trimmedNames(QStringList names)
{
    while (!names.isEmpty() && names.constLast().isEmpty())
        names.removeLast();
    return names;
}

} // namespace vitrana
