/*
 * Reads a catalogue database into a CatalogueContent and writes one into a database. Reading goes
 * from languages to categories to products to links, and each step leaves hashes by key that the
 * link step uses to replace keys with codes. Writing runs the other way: it collects the new keys
 * by code and uses them for the product rows and links. Groups and sectors go through the same
 * helpers, told apart by a CategoryFamily.
 */
#include "tools/CatalogueDatabase.h"

#include <QHash>

#include "data/CatalogueTables.h"
#include "data/CatalogueWriter.h"
#include "data/DataModule.h"

namespace vitrana {

namespace {

using catalogue::CategoryFamily;

// Besides returning the categories in key order, fills codeOfKey, which readLinks needs to name a
// category by its code.
QList<CategoryEntry> readCategories(DataModule &dm, const CategoryFamily &family, QHash<int, QString> &codeOfKey)
{
    QList<CategoryEntry> categories;
    const QString sql = QStringLiteral("select %1, %2, %3 from %4 order by %1")
                            .arg(family.key, family.codeField, family.nameFields().join(QStringLiteral(", ")),
                                 family.table);
    for (const QStringList &row : catalogue::readRows(dm, sql)) {
        codeOfKey.insert(row.at(0).toInt(), row.at(1));
        categories << CategoryEntry{row.at(1), trimmedNames(row.mid(2))};
    }
    return categories;
}

// Adds codes to the list that links selects, changing the products in place through the pointers
// in the hash. Links are taken in the order of the link table's key.
void readLinks(DataModule &dm, const CategoryFamily &family, QStringList ProductEntry::*links,
               const QHash<int, QString> &codeOfKey, QHash<int, ProductEntry *> &products,
               const QHash<int, int> &ownCategory, QStringList *skipped)
{
    const QString sql = QStringLiteral("select PRODUCT_ID, %1 from %2 order by %3")
                            .arg(family.linkCategory, family.linkTable, family.linkKey);
    QHash<ProductEntry *, int> firstSeen;
    for (const QStringList &row : catalogue::readRows(dm, sql)) {
        const int product = row.at(0).toInt();
        const int category = row.at(1).toInt();
        ProductEntry *entry = products.value(product);
        // A link with a missing end is left out of the content. The caller may pass no list, and
        // then it is dropped without a note.
        if (!entry || !codeOfKey.contains(category)) {
            if (skipped)
                skipped->append(QStringLiteral("%1 link of product %2 to %3 %4: %5")
                                    .arg(family.linkTable)
                                    .arg(product)
                                    .arg(family.what)
                                    .arg(category)
                                    .arg(entry ? QStringLiteral("no such category") : QStringLiteral("no such product")));
            continue;
        }
        QStringList &codes = entry->*links;
        // The category kept on the product's own row goes first, so build
        // keeps it there.
        if (category == ownCategory.value(product) && !firstSeen.contains(entry)) {
            // Marks the product so that just one link to its own category moves to the front. With
            // own category 4 and links to 2, 4 and 4, the result is 4, 2, 4.
            firstSeen.insert(entry, 1);
            codes.prepend(codeOfKey.value(category));
        } else {
            codes.append(codeOfKey.value(category));
        }
    }
}

} // namespace

CatalogueContent readCatalogueDatabase(const QString &databasePath, QStringList *skipped)
{
    DataModule dm;
    dm.connectDatabase(databasePath, QStringLiteral("SYSDBA"), QString());
    CatalogueContent content;

    const auto &languageFields = catalogue::languageFields();
    // No ordering: a language's slot is its place in the table's own order.
    for (const QStringList &row : catalogue::readRows(
             dm, QStringLiteral("select %1 from LANGUAGE").arg(catalogue::languageFieldNames().join(QStringLiteral(", "))))) {
        LanguageRow language;
        // Relies on languageFieldNames() giving the names in the same order as languageFields().
        for (size_t i = 0; i < languageFields.size(); ++i)
            language.*languageFields[i].member = row.at(qsizetype(i)).trimmed();
        content.languages << language;
    }

    const CategoryFamily &groups = catalogue::groupFamily();
    const CategoryFamily &sectors = catalogue::sectorFamily();
    QHash<int, QString> groupCodes, sectorCodes;
    content.groups = readCategories(dm, groups, groupCodes);
    content.sectors = readCategories(dm, sectors, sectorCodes);

    QStringList productColumns;
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
        productColumns << catalogue::productNameField(column) << catalogue::productDocumentField(column);
    const QList<QStringList> productRows = catalogue::readRows(
        dm, QStringLiteral("select PRODUCT_ID, PRODUCT_CODE, %1, %2, %3 from DATA order by PRODUCT_ID")
                .arg(groups.key, sectors.key, productColumns.join(QStringLiteral(", "))));
    content.products.reserve(productRows.size());
    QHash<int, int> ownGroup, ownSector;
    for (const QStringList &row : productRows) {
        ProductEntry product;
        product.code = row.at(1);
        for (int column = 0; column < catalogue::kLanguageColumns; ++column) {
            // Cells 0 to 3 are the two product and two category columns; after them each slot has
            // a name and a document, so slot 2 is in cells 6 and 7.
            product.names << row.at(4 + 2 * column);
            product.documents << row.at(5 + 2 * column);
        }
        product.names = trimmedNames(product.names);
        product.documents = trimmedNames(product.documents);
        ownGroup.insert(row.at(0).toInt(), row.at(2).toInt());
        ownSector.insert(row.at(0).toInt(), row.at(3).toInt());
        content.products << product;
    }
    QHash<int, ProductEntry *> byKey;
    // Must wait until the list has stopped growing, since an append could move the products and
    // leave these pointers dangling.
    for (qsizetype i = 0; i < productRows.size(); ++i)
        byKey.insert(productRows.at(i).at(0).toInt(), &content.products[i]);
    readLinks(dm, groups, &ProductEntry::groups, groupCodes, byKey, ownGroup, skipped);
    readLinks(dm, sectors, &ProductEntry::sectors, sectorCodes, byKey, ownSector, skipped);
    return content;
}

// Returns the keys by code. With a repeated code, the key of the later category is the one kept
// and linked to.
WrittenKeys writeCatalogueDatabase(const CatalogueContent &content, const QString &databasePath)
{
    CatalogueWriter writer(databasePath);
    for (const LanguageRow &language : content.languages)
        writer.addLanguage(language);
    WrittenKeys keys;
    for (const CategoryEntry &group : content.groups)
        keys.groups.insert(group.code, writer.addGroup(group.code, group.names));
    for (const CategoryEntry &sector : content.sectors)
        keys.sectors.insert(sector.code, writer.addSector(sector.code, sector.names));
    for (const ProductEntry &product : content.products) {
        ProductRow row;
        row.code = product.code;
        row.names = product.names;
        row.documents = product.documents;
        // The first code listed becomes the one on the product's row, and 0 stands for none.
        // readLinks put the own category first, so a database that is read and written again keeps
        // it.
        row.groupId = product.groups.isEmpty() ? 0 : keys.groups.value(product.groups.constFirst());
        row.sectorId = product.sectors.isEmpty() ? 0 : keys.sectors.value(product.sectors.constFirst());
        writer.addProduct(row);
        // These calls name no product, so they have to come straight after that product's
        // addProduct.
        for (const QString &group : product.groups)
            writer.linkToGroup(keys.groups.value(group));
        for (const QString &sector : product.sectors)
            writer.linkToSector(keys.sectors.value(sector));
    }
    writer.commit();
    return keys;
}

} // namespace vitrana
