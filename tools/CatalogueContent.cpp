/*
 * Moves a catalogue between a database and a folder of CSV sheets, with CatalogueContent as the
 * form in between: each reader fills one and each writer takes one. Database keys stay out of the
 * content. The database reader turns them into codes through hashes filled from the category
 * tables, and the database writer hands back the keys its new rows got. Groups and sectors share
 * the same helpers, steered by a CategoryKind. Categories are handled before products in both
 * directions, because products refer to them. Bad sheet cells are reported with their row and
 * column, while database links that lead nowhere are passed over and listed on request.
 */
#include "tools/CatalogueContent.h"

#include <algorithm>
#include <array>

#include <QDir>
#include <QSet>

#include "data/CatalogueVocabulary.h"
#include "data/DataModule.h"
#include "platform/Error.h"
#include "platform/ProgramFolder.h"
#include "platform/CsvFile.h"

namespace vitrana {

namespace {

// A language table column: its field, its width and where it lives in a row.
struct LanguageField
{
    const char *name;
    // Longest value checkWidth lets through when the languages sheet is read, counted in QString
    // characters.
    int width;
    // A pointer to member, so that one loop over the table can fill or write a LanguageRow without
    // naming its fields.
    QString LanguageRow::*member;
};

// The order matters: readCatalogueDatabase builds its select from these names and then gives
// row.at(i) to the member of entry i. The languages sheet takes its header and its cells in the
// same order. A further column needs its entry here and a larger array size.
const std::array<LanguageField, 11> kLanguageFields{{
    {"LANGUAGE", 20, &LanguageRow::language},
    {"PICTURE_FOLDER", 100, &LanguageRow::pictureFolder},
    {"LAN_SECTOR", 50, &LanguageRow::sector},
    {"LAN_GROUP", 50, &LanguageRow::group},
    {"LAN_PRODUCT", 50, &LanguageRow::product},
    {"LAN_PRODUCT_SEARCH", 20, &LanguageRow::productSearch},
    {"LAN_HOME_PAGE", 20, &LanguageRow::homePage},
    {"LAN_BACK", 20, &LanguageRow::back},
    {"LAN_SAVE", 20, &LanguageRow::save},
    {"LAN_VIEW", 20, &LanguageRow::view},
    {"LAN_PRINT", 20, &LanguageRow::print},
}};

// One kind of category: its table, key, code column and name columns.
struct CategoryKind
{
    // File name that is put straight after a folder path already ending in a slash.
    const char *sheet;
    const char *table;
    // Key column of the category table. Its values fill the codeOfKey hash that readLinks looks
    // links up in.
    const char *key;
    const char *codeField;
    QString namePrefix;
    int nameWidth;
    const char *linkTable;
    // Column of the link table that holds the category's key. It is spelled differently from the
    // key itself, GROUPS_ID against GROUP_ID, so one cannot stand in for the other.
    const char *linkKey;
    // The list of a ProductEntry that readLinks adds this kind's codes to.
    QStringList ProductEntry::*links;
    const char *what;
};

// The values are matched to the fields by position, and several neighbours are plain strings, so
// two swapped ones would still compile and only show up as a wrong query.
const CategoryKind kGroupKind{kGroupsSheet, "GROUPS", "GROUP_ID", "GROUP_CODE", catalogue::kGroupNamePrefix, 50,
                              "PRGROUPS", "GROUPS_ID", &ProductEntry::groups, "group"};
// Sectors differ from groups in more than their tables: the code column is SECTOR_KODU, and a name
// may have 40 characters instead of 50.
const CategoryKind kSectorKind{kSectorsSheet, "SECTORS", "SECTOR_ID", "SECTOR_KODU", catalogue::kSectorNamePrefix, 40,
                               "PRSECTORS", "SECTORS_ID", &ProductEntry::sectors, "sector"};

// These three limits, like the widths above, are applied when sheets are read, not when a database
// is read or written.
constexpr int kCodeWidth = 30;
constexpr int kProductNameWidth = 100;
constexpr int kDocumentWidth = 100;
// Stands between the codes in a product's groups and sectors cells. codeList splits at each one,
// so a code that itself holds a semicolon cannot be named there.
const QChar kListSeparator = QLatin1Char(';');

// Rows of a query as strings, null read as empty.
QList<QStringList> queryRows(DataModule &dm, const QString &sql)
{
    Dataset query(QStringLiteral("query"), dm.database(), dm.transaction(), sql);
    query.open();
    // Both the fetch and the dataset's failure flag are tested before a row is used, so a read
    // that broke off is not taken for a short but complete table.
    if (!query.fetchAll() || query.hasFailed())
        throw Error(QStringLiteral("The catalogue cannot be read: %1").arg(sql));
    QList<QStringList> rows;
    rows.reserve(query.recordCount());
    const int columns = query.columnCount();
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList fields;
        // Every column gives one string, even when it is null, so the callers can use row.at(n)
        // for the nth selected column without checking the length.
        for (int column = 0; column < columns; ++column)
            fields << query.value(row, column).toString();
        rows << fields;
    }
    return rows;
}

// Lists the name columns of all the slots in slot order, whether used or not. Callers rely on
// this: the first name in a result row belongs to slot 1.
QString nameColumns(const QString &prefix)
{
    QStringList columns;
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
        columns << prefix + catalogue::languageSuffix(column);
    return columns.join(QStringLiteral(", "));
}

// Drops the empty names at the end, so a sheet gets only the columns in use.
QStringList trimmedNames(QStringList names)
{
    // Empty names before the last filled one must stay, since the position is the language slot:
    // {"A", "", "C", "", ""} becomes {"A", "", "C"}.
    while (!names.isEmpty() && names.constLast().isEmpty())
        names.removeLast();
    return names;
}

// Returns the categories in key order and fills codeOfKey on the way, which readLinks needs later
// to turn the keys in the link table into codes.
QList<CategoryEntry> readCategories(DataModule &dm, const CategoryKind &kind, QHash<int, QString> &codeOfKey)
{
    QList<CategoryEntry> categories;
    // For groups this gives "select GROUP_ID, GROUP_CODE, ... from GROUPS order by GROUP_ID", so
    // cell 0 is the key, cell 1 the code and the names start at cell 2.
    const QString sql = QStringLiteral("select %1, %2, %3 from %4 order by %1")
                            .arg(QLatin1String(kind.key), QLatin1String(kind.codeField), nameColumns(kind.namePrefix),
                                 QLatin1String(kind.table));
    for (const QStringList &row : queryRows(dm, sql)) {
        codeOfKey.insert(row.at(0).toInt(), row.at(1));
        categories << CategoryEntry{row.at(1), trimmedNames(row.mid(2))};
    }
    return categories;
}

// Adds the category codes to the products by walking the link table in the order of its own key.
// The products hash points into the caller's list, so the entries are changed in place;
// ownCategory holds the category key from each product's row.
void readLinks(DataModule &dm, const CategoryKind &kind, const QHash<int, QString> &codeOfKey,
               QHash<int, ProductEntry *> &products, const QHash<int, int> &ownCategory,
               QStringList *skipped)
{
    // The ordering column is the table name with _ID added, for example PRGROUPS_ID for PRGROUPS.
    const QString sql = QStringLiteral("select PRODUCT_ID, %1 from %2 order by %2_ID")
                            .arg(QLatin1String(kind.linkKey), QLatin1String(kind.linkTable));
    // Used as a set of the products whose own category has already been put in front; the stored
    // number is not read.
    QHash<ProductEntry *, int> firstSeen;
    for (const QStringList &row : queryRows(dm, sql)) {
        const int product = row.at(0).toInt();
        const int category = row.at(1).toInt();
        ProductEntry *entry = products.value(product);
        // A link needs both ends. When both are missing the message names the product, as in
        // "PRGROUPS link of product 12 to group 7: no such product".
        if (!entry || !codeOfKey.contains(category)) {
            if (skipped)
                skipped->append(QStringLiteral("%1 link of product %2 to %3 %4: %5")
                                    .arg(QLatin1String(kind.linkTable))
                                    .arg(product)
                                    .arg(QLatin1String(kind.what))
                                    .arg(category)
                                    .arg(entry ? QStringLiteral("no such category") : QStringLiteral("no such product")));
            continue;
        }
        QStringList &codes = entry->*kind.links;
        // The category kept on the product's own row goes first, so build
        // keeps it there.
        if (category == ownCategory.value(product) && !firstSeen.contains(entry)) {
            // With own category 7 and links to 3, 7, 5 and 7, the list grows to 3; 7 3; 7 3 5; 7 3
            // 5 7. The second link to 7 is appended like any other, so duplicates keep their count
            // and place.
            firstSeen.insert(entry, 1);
            codes.prepend(codeOfKey.value(category));
        } else {
            codes.append(codeOfKey.value(category));
        }
    }
}

// Finds how many slots the sheets need: the largest of the language count and every name or
// document list. With two languages and one product that has a document in slot 4 the answer is 4,
// so that document is still exported. It is at least 1 and at most kLanguageColumns.
int languageSlots(const CatalogueContent &content)
{
    int slots = std::max(1, int(content.languages.size()));
    const auto widen = [&slots](const QStringList &list) { slots = std::max(slots, int(list.size())); };
    for (const CategoryEntry &group : content.groups)
        widen(group.names);
    for (const CategoryEntry &sector : content.sectors)
        widen(sector.names);
    for (const ProductEntry &product : content.products) {
        widen(product.names);
        widen(product.documents);
    }
    return std::min(slots, catalogue::kLanguageColumns);
}

void writeCategorySheet(const QList<CategoryEntry> &categories, const CategoryKind &kind, int slots,
                        const QString &folder)
{
    QStringList header{QLatin1String(kind.codeField)};
    for (int column = 1; column <= slots; ++column)
        header << kind.namePrefix + catalogue::languageSuffix(column);
    CsvTable table(folder + QLatin1String(kind.sheet), header);
    for (const CategoryEntry &category : categories) {
        QStringList cells{category.code};
        // value() gives an empty string past the end of the list, so names that were trimmed short
        // are filled up again and each row has as many cells as the header.
        for (int column = 1; column <= slots; ++column)
            cells << category.names.value(column - 1);
        table.addRow(cells);
    }
    table.write(table.fileName());
}

void checkWidth(const CsvTable &table, const CsvTable::Row &row, const QString &column, int width)
{
    if (table.cell(row, column).size() > width)
        table.fail(row, column, QStringLiteral("longer than %1 characters").arg(width));
}

void checkFileName(const CsvTable &table, const CsvTable::Row &row, const QString &column)
{
    if (ProgramFolder::leadsOut(table.cell(row, column)))
        table.fail(row, column, QStringLiteral("\"%1\" leads out of its folder (\"..\" or an absolute path)")
                                    .arg(table.cell(row, column)));
}

// Every header cell must be a known column, and every row fit under it.
void checkShape(const CsvTable &table, const QStringList &known, const QString &required)
{
    const CsvTable::Row header{1, table.header()};
    for (qsizetype i = 0; i < table.header().size(); ++i) {
        if (!known.contains(table.header().at(i)))
            table.fail(header, QString::number(i + 1),
                       QStringLiteral("unknown column \"%1\"; the known ones are %2")
                           .arg(table.header().at(i), known.join(QStringLiteral(", "))));
    }
    // Only this one column must be there. Others may be absent, which has to be so because the
    // writer leaves out the slots that are not in use.
    if (table.column(required) < 0)
        table.fail(header, required, QStringLiteral("the column is missing"));
    for (const CsvTable::Row &row : table.rows()) {
        // A row with fewer cells than the header is let through; only surplus cells are refused,
        // and the report points at the first of them.
        if (row.cells.size() > table.header().size())
            table.fail(row, QString::number(table.header().size() + 1),
                       QStringLiteral("the row has more cells than the header has columns"));
    }
}

QStringList languageColumnNames(const QString &prefix)
{
    QStringList names;
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
        names << prefix + catalogue::languageSuffix(column);
    return names;
}

QStringList namesFromRow(const CsvTable &table, const CsvTable::Row &row, const QString &prefix, int width)
{
    QStringList names;
    // Asks for every slot, although a sheet may have columns for only a few of them, so cell() has
    // to cope with a column the header lacks.
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column) {
        const QString name = prefix + catalogue::languageSuffix(column);
        // A width of zero or less turns the check off.
        if (width > 0)
            checkWidth(table, row, name, width);
        names << table.cell(row, name);
    }
    return trimmedNames(names);
}

// A code for its sheet: present, short enough and not seen before.
QString codeFromRow(const CsvTable &table, const CsvTable::Row &row, const QString &column, QHash<QString, int> &seen)
{
    const QString code = table.cell(row, column).trimmed();
    if (code.isEmpty())
        table.fail(row, column, QStringLiteral("the code is empty"));
    // The width is measured on the cell as cell() returns it, not on the trimmed code.
    checkWidth(table, row, column, kCodeWidth);
    // Compares trimmed codes, with case counting, so "A1" and " A1 " clash but "a1" is another
    // code. The hash keeps the line number of the earlier use for the message.
    if (seen.contains(code))
        table.fail(row, column, QStringLiteral("the code \"%1\" is already used on line %2").arg(code).arg(seen.value(code)));
    seen.insert(code, row.line);
    return code;
}

QList<CategoryEntry> readCategorySheet(const QString &folder, const CategoryKind &kind)
{
    const CsvTable table = CsvTable::read(folder + QLatin1String(kind.sheet));
    checkShape(table, QStringList{QLatin1String(kind.codeField)} + languageColumnNames(kind.namePrefix),
               QLatin1String(kind.codeField));
    // Starts empty for each sheet, so a group and a sector may share a code.
    QHash<QString, int> seen;
    QList<CategoryEntry> categories;
    for (const CsvTable::Row &row : table.rows()) {
        CategoryEntry entry;
        entry.code = codeFromRow(table, row, QLatin1String(kind.codeField), seen);
        entry.names = namesFromRow(table, row, kind.namePrefix, kind.nameWidth);
        categories << entry;
    }
    return categories;
}

// Splits a cell into codes and checks each against the category sheet. Order and repeats are kept,
// because the first code becomes the product's own category and a repeat is a second link: "A;
// ;B;A" gives A, B, A. An empty cell gives an empty list.
QStringList codeList(const CsvTable &table, const CsvTable::Row &row, const QString &column,
                     const QSet<QString> &known, const char *what)
{
    QStringList codes;
    for (const QString &part : table.cell(row, column).split(kListSeparator)) {
        const QString code = part.trimmed();
        if (code.isEmpty())
            continue;
        if (!known.contains(code))
            table.fail(row, column, QStringLiteral("no %1 has the code \"%2\"").arg(QLatin1String(what), code));
        codes << code;
    }
    return codes;
}

QSet<QString> codesOf(const QList<CategoryEntry> &categories)
{
    QSet<QString> codes;
    for (const CategoryEntry &category : categories)
        codes.insert(category.code);
    return codes;
}

} // namespace

CatalogueContent readCatalogueDatabase(const QString &databasePath, QStringList *skipped)
{
    DataModule dm;
    dm.connectDatabase(databasePath, QStringLiteral("SYSDBA"), QString());
    CatalogueContent content;

    QStringList languageFields;
    for (const LanguageField &field : kLanguageFields)
        languageFields << QLatin1String(field.name);
    // No ordering: a language's slot is its place in the table's own order.
    for (const QStringList &row :
         queryRows(dm, QStringLiteral("select %1 from LANGUAGE").arg(languageFields.join(QStringLiteral(", "))))) {
        LanguageRow language;
        // Member i takes cell i, which holds because the select was built from the same array.
        for (size_t i = 0; i < kLanguageFields.size(); ++i)
            language.*kLanguageFields[i].member = row.at(qsizetype(i)).trimmed();
        content.languages << language;
    }

    QHash<int, QString> groupCodes, sectorCodes;
    content.groups = readCategories(dm, kGroupKind, groupCodes);
    content.sectors = readCategories(dm, kSectorKind, sectorCodes);

    QStringList productColumns;
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
        productColumns << catalogue::productNameField(column) << catalogue::productDocumentField(column);
    const QList<QStringList> productRows = queryRows(
        dm, QStringLiteral("select PRODUCT_ID, PRODUCT_CODE, GROUP_ID, SECTOR_ID, %1 from DATA order by PRODUCT_ID")
                .arg(productColumns.join(QStringLiteral(", "))));
    content.products.reserve(productRows.size());
    QHash<int, int> ownGroup, ownSector;
    for (const QStringList &row : productRows) {
        ProductEntry product;
        product.code = row.at(1);
        for (int column = 0; column < catalogue::kLanguageColumns; ++column) {
            // Names and documents alternate after the four leading columns: slot 1 is in cells 4
            // and 5, slot 2 in 6 and 7, slot 3 in 8 and 9.
            product.names << row.at(4 + 2 * column);
            product.documents << row.at(5 + 2 * column);
        }
        // The two lists are trimmed apart and may end up with different lengths, so they must be
        // read by slot with a bounds check or value().
        product.names = trimmedNames(product.names);
        product.documents = trimmedNames(product.documents);
        // An empty cell becomes 0, the same number writeCatalogueDatabase stores for a product
        // without a category.
        ownGroup.insert(row.at(0).toInt(), row.at(2).toInt());
        ownSector.insert(row.at(0).toInt(), row.at(3).toInt());
        content.products << product;
    }
    QHash<int, ProductEntry *> byKey;
    // The pointers are taken only now that the list is complete, because appending could move its
    // elements. Entry i belongs to row i, since the loop above added one product per row.
    for (qsizetype i = 0; i < productRows.size(); ++i)
        byKey.insert(productRows.at(i).at(0).toInt(), &content.products[i]);
    readLinks(dm, kGroupKind, groupCodes, byKey, ownGroup, skipped);
    readLinks(dm, kSectorKind, sectorCodes, byKey, ownSector, skipped);
    return content;
}

// Adds languages in list order, which decides their slots, then the categories, whose keys the
// product rows need. A category code that a product names must be in the content's lists, because
// the lookup gives 0 for an unknown one.
WrittenKeys writeCatalogueDatabase(const CatalogueContent &content, const QString &databasePath)
{
    CatalogueWriter writer(databasePath);
    for (const LanguageRow &language : content.languages)
        writer.addLanguage(language);
    WrittenKeys keys;
    // If two groups have the same code both are written, but the hash keeps the later key, and
    // products naming that code are linked to that one.
    for (const CategoryEntry &group : content.groups)
        keys.groups.insert(group.code, writer.addGroup(group.code, group.names));
    for (const CategoryEntry &sector : content.sectors)
        keys.sectors.insert(sector.code, writer.addSector(sector.code, sector.names));
    for (const ProductEntry &product : content.products) {
        ProductRow row;
        row.code = product.code;
        row.names = product.names;
        row.documents = product.documents;
        row.groupId = product.groups.isEmpty() ? 0 : keys.groups.value(product.groups.constFirst());
        row.sectorId = product.sectors.isEmpty() ? 0 : keys.sectors.value(product.sectors.constFirst());
        writer.addProduct(row);
        // The link calls are given no product, so they must follow the addProduct call they belong
        // to. The first category is linked here as well as being kept on the row.
        for (const QString &group : product.groups)
            writer.linkToGroup(keys.groups.value(group));
        for (const QString &sector : product.sectors)
            writer.linkToSector(keys.sectors.value(sector));
    }
    // Comes after the last link, so that the whole catalogue is in place when it is committed.
    writer.commit();
    return keys;
}

void writeCatalogueSheets(const CatalogueContent &content, const QString &folderName)
{
    if (!QDir().mkpath(folderName))
        throw Error(QStringLiteral("The folder \"%1\" cannot be created").arg(QDir::toNativeSeparators(folderName)));
    const QString folder = QDir(folderName).absolutePath() + QLatin1Char('/');
    // One count serves all three sheets, so their slot columns end at the same number.
    const int slots = languageSlots(content);

    QStringList languageHeader;
    for (const LanguageField &field : kLanguageFields)
        languageHeader << QLatin1String(field.name);
    CsvTable languages(folder + QLatin1String(kLanguagesSheet), languageHeader);
    for (const LanguageRow &language : content.languages) {
        QStringList cells;
        for (const LanguageField &field : kLanguageFields)
            cells << language.*field.member;
        languages.addRow(cells);
    }
    languages.write(languages.fileName());

    writeCategorySheet(content.groups, kGroupKind, slots, folder);
    writeCategorySheet(content.sectors, kSectorKind, slots, folder);

    QStringList productHeader{QStringLiteral("PRODUCT_CODE"), QLatin1String(kGroupsColumn),
                              QLatin1String(kSectorsColumn)};
    for (int column = 1; column <= slots; ++column)
        productHeader << catalogue::productNameField(column) << catalogue::productDocumentField(column);
    CsvTable products(folder + QLatin1String(kProductsSheet), productHeader);
    for (const ProductEntry &product : content.products) {
        // The codes are joined in list order, which keeps the product's own category first for
        // whoever reads the sheet back.
        QStringList cells{product.code, product.groups.join(kListSeparator), product.sectors.join(kListSeparator)};
        for (int column = 1; column <= slots; ++column)
            cells << product.names.value(column - 1) << product.documents.value(column - 1);
        products.addRow(cells);
    }
    products.write(products.fileName());
}

CatalogueContent readCatalogueSheets(const QString &folderName)
{
    const QString folder = QDir(folderName).absolutePath() + QLatin1Char('/');
    CatalogueContent content;

    const CsvTable languages = CsvTable::read(folder + QLatin1String(kLanguagesSheet));
    QStringList languageColumns;
    for (const LanguageField &field : kLanguageFields)
        languageColumns << QLatin1String(field.name);
    checkShape(languages, languageColumns, QStringLiteral("LANGUAGE"));
    for (const CsvTable::Row &row : languages.rows()) {
        LanguageRow language;
        for (const LanguageField &field : kLanguageFields) {
            checkWidth(languages, row, QLatin1String(field.name), field.width);
            language.*field.member = languages.cell(row, QLatin1String(field.name));
        }
        // A name made of spaces counts as missing, though the cell is stored as it stands.
        if (language.language.trimmed().isEmpty())
            languages.fail(row, QStringLiteral("LANGUAGE"), QStringLiteral("the language has no name"));
        checkFileName(languages, row, QStringLiteral("PICTURE_FOLDER"));
        // Tested before the append, so a full set of kLanguageColumns languages passes and the
        // next row is the one reported.
        if (content.languages.size() == catalogue::kLanguageColumns)
            languages.fail(row, QStringLiteral("LANGUAGE"),
                           QStringLiteral("a catalogue holds at most %1 languages").arg(catalogue::kLanguageColumns));
        content.languages << language;
    }

    content.groups = readCategorySheet(folder, kGroupKind);
    content.sectors = readCategorySheet(folder, kSectorKind);
    // The product rows below are checked against these sets, which is why the category sheets are
    // read first.
    const QSet<QString> groupCodes = codesOf(content.groups);
    const QSet<QString> sectorCodes = codesOf(content.sectors);

    const CsvTable products = CsvTable::read(folder + QLatin1String(kProductsSheet));
    QStringList productColumns{QStringLiteral("PRODUCT_CODE"), QLatin1String(kGroupsColumn),
                               QLatin1String(kSectorsColumn)};
    // The writer alternates names and documents, but this order does not matter: checkShape tests
    // membership and the cells are fetched by column name.
    productColumns << languageColumnNames(catalogue::kProductNamePrefix)
                   << languageColumnNames(catalogue::kProductDocumentPrefix);
    checkShape(products, productColumns, QStringLiteral("PRODUCT_CODE"));
    QHash<QString, int> seen;
    content.products.reserve(products.rows().size());
    for (const CsvTable::Row &row : products.rows()) {
        ProductEntry product;
        product.code = codeFromRow(products, row, QStringLiteral("PRODUCT_CODE"), seen);
        product.groups = codeList(products, row, QLatin1String(kGroupsColumn), groupCodes, "group");
        product.sectors = codeList(products, row, QLatin1String(kSectorsColumn), sectorCodes, "sector");
        product.names = namesFromRow(products, row, catalogue::kProductNamePrefix, kProductNameWidth);
        product.documents = namesFromRow(products, row, catalogue::kProductDocumentPrefix, kDocumentWidth);
        // Covers the document cell of every slot, whatever the number of languages in the sheet.
        for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
            checkFileName(products, row, catalogue::productDocumentField(column));
        content.products << product;
    }
    return content;
}

} // namespace vitrana
