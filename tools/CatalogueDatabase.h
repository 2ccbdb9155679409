#pragma once

#include <QString>
#include <QStringList>

#include "tools/CatalogueContent.h"

namespace vitrana {

// Reads every row and link of the catalogue database. Links to a product
// or category that does not exist cannot be named by code and are left
// out; each is described in skipped. Raises Error.
CatalogueContent readCatalogueDatabase(const QString &databasePath, QStringList *skipped = nullptr);

// Writes the content into an empty catalogue database in one transaction.
// Raises Error.
WrittenKeys writeCatalogueDatabase(const CatalogueContent &content, const QString &databasePath);

} // namespace vitrana
