#pragma once

#include <QString>

#include "tools/CatalogueContent.h"

namespace vitrana {

// languages.csv, groups.csv, sectors.csv and products.csv in folder.
void writeCatalogueSheets(const CatalogueContent &content, const QString &folder);

// The four files read back and checked: a cell that cannot go into the
// catalogue (a missing code, a duplicate code, an unknown category, a
// name too long for its column, a file name leading out of its folder)
// raises Error naming the file, line, column and what is wrong.
// The files are read as UTF-8 or UTF-16 unless `encoding` names their code
// page (see CsvTable::read).
CatalogueContent readCatalogueSheets(const QString &folder, const QString &encoding = QString());

// The sheet files' names.
inline constexpr auto kLanguagesSheet = "languages.csv";
inline constexpr auto kGroupsSheet = "groups.csv";
inline constexpr auto kSectorsSheet = "sectors.csv";
inline constexpr auto kProductsSheet = "products.csv";
// products.csv lists a product's groups and sectors by code, separated by
// ';', in the columns named after their tables.

} // namespace vitrana
