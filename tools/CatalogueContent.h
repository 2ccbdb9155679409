#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/CatalogueWriter.h"

namespace vitrana {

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

// Reads every row and link of the catalogue database. Links to a product
// or category that does not exist cannot be named by code and are left
// out; each is described in skipped. Raises Error.
CatalogueContent readCatalogueDatabase(const QString &databasePath, QStringList *skipped = nullptr);

// Writes the content into an empty catalogue database in one transaction.
// Raises Error.
WrittenKeys writeCatalogueDatabase(const CatalogueContent &content, const QString &databasePath);

// languages.csv, groups.csv, sectors.csv and products.csv in folder.
void writeCatalogueSheets(const CatalogueContent &content, const QString &folder);

// The four files read back and checked: a cell that cannot go into the
// catalogue (a missing code, a duplicate code, an unknown category, a
// name too long for its column, a file name leading out of its folder)
// raises Error naming the file, line, column and what is wrong.
CatalogueContent readCatalogueSheets(const QString &folder);

// The sheet files' names.
inline constexpr auto kLanguagesSheet = "languages.csv";
inline constexpr auto kGroupsSheet = "groups.csv";
inline constexpr auto kSectorsSheet = "sectors.csv";
inline constexpr auto kProductsSheet = "products.csv";
// Columns of products.csv listing the categories by code, separated by ';'.
inline constexpr auto kGroupsColumn = "GROUPS";
inline constexpr auto kSectorsColumn = "SECTORS";

} // namespace vitrana
