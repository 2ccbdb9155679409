#include "tools/CatalogueSheets.h"

#include <algorithm>

#include <QDir>
#include <QSet>

#include "data/CatalogueTables.h"
#include "platform/CsvFile.h"
#include "platform/Error.h"
#include "platform/ProgramFolder.h"

namespace vitrana {

namespace {

using catalogue::CategoryFamily;

// A family of categories as a sheet file.
struct CategorySheet
{
    const char *fileName;
    const CategoryFamily &family;
};

CategorySheet groupSheet()
{
    return {kGroupsSheet, catalogue::groupFamily()};
}

CategorySheet sectorSheet()
{
    return {kSectorsSheet, catalogue::sectorFamily()};
}

// The products sheet lists a product's categories of a family by code, in
// a column named after the family's table.
QString productsColumn(const CategorySheet &sheet)
{
    return sheet.family.table;
}

const QChar kListSeparator = QLatin1Char(';');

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

void writeCategorySheet(const QList<CategoryEntry> &categories, const CategorySheet &sheet, int slots,
                        const QString &folder)
{
    QStringList header{sheet.family.codeField};
    for (int column = 1; column <= slots; ++column)
        header << sheet.family.nameField(column);
    CsvTable table(folder + QLatin1String(sheet.fileName), header);
    for (const CategoryEntry &category : categories) {
        QStringList cells{category.code};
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
    if (table.column(required) < 0)
        table.fail(header, required, QStringLiteral("the column is missing"));
    for (const CsvTable::Row &row : table.rows()) {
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
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column) {
        const QString name = prefix + catalogue::languageSuffix(column);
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
    checkWidth(table, row, column, catalogue::kCodeWidth);
    if (seen.contains(code))
        table.fail(row, column, QStringLiteral("the code \"%1\" is already used on line %2").arg(code).arg(seen.value(code)));
    seen.insert(code, row.line);
    return code;
}

QList<CategoryEntry> readCategorySheet(const QString &folder, const CategorySheet &sheet, const QString &encoding)
{
    const CategoryFamily &family = sheet.family;
    const CsvTable table = CsvTable::read(folder + QLatin1String(sheet.fileName), encoding);
    checkShape(table, QStringList{family.codeField} + family.nameFields(), family.codeField);
    QHash<QString, int> seen;
    QList<CategoryEntry> categories;
    for (const CsvTable::Row &row : table.rows()) {
        CategoryEntry entry;
        entry.code = codeFromRow(table, row, family.codeField, seen);
        entry.names = namesFromRow(table, row, family.namePrefix, family.nameWidth);
        categories << entry;
    }
    return categories;
}

QStringList codeList(const CsvTable &table, const CsvTable::Row &row, const QString &column,
                     const QSet<QString> &known, const QString &what)
{
    QStringList codes;
    for (const QString &part : table.cell(row, column).split(kListSeparator)) {
        const QString code = part.trimmed();
        if (code.isEmpty())
            continue;
        if (!known.contains(code))
            table.fail(row, column, QStringLiteral("no %1 has the code \"%2\"").arg(what, code));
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

void writeCatalogueSheets(const CatalogueContent &content, const QString &folderName)
{
    if (!QDir().mkpath(folderName))
        throw Error(QStringLiteral("The folder \"%1\" cannot be created").arg(QDir::toNativeSeparators(folderName)));
    const QString folder = QDir(folderName).absolutePath() + QLatin1Char('/');
    const int slots = languageSlots(content);

    const QStringList languageHeader = catalogue::languageFieldNames();
    CsvTable languages(folder + QLatin1String(kLanguagesSheet), languageHeader);
    for (const LanguageRow &language : content.languages) {
        QStringList cells;
        for (const catalogue::LanguageField &field : catalogue::languageFields())
            cells << language.*field.member;
        languages.addRow(cells);
    }
    languages.write(languages.fileName());

    writeCategorySheet(content.groups, groupSheet(), slots, folder);
    writeCategorySheet(content.sectors, sectorSheet(), slots, folder);

    QStringList productHeader{QStringLiteral("PRODUCT_CODE"), productsColumn(groupSheet()),
                              productsColumn(sectorSheet())};
    for (int column = 1; column <= slots; ++column)
        productHeader << catalogue::productNameField(column) << catalogue::productDocumentField(column);
    CsvTable products(folder + QLatin1String(kProductsSheet), productHeader);
    for (const ProductEntry &product : content.products) {
        QStringList cells{product.code, product.groups.join(kListSeparator), product.sectors.join(kListSeparator)};
        for (int column = 1; column <= slots; ++column)
            cells << product.names.value(column - 1) << product.documents.value(column - 1);
        products.addRow(cells);
    }
    products.write(products.fileName());
}

CatalogueContent readCatalogueSheets(const QString &folderName, const QString &encoding)
{
    const QString folder = QDir(folderName).absolutePath() + QLatin1Char('/');
    CatalogueContent content;

    const CsvTable languages = CsvTable::read(folder + QLatin1String(kLanguagesSheet), encoding);
    const QStringList languageColumns = catalogue::languageFieldNames();
    checkShape(languages, languageColumns, QStringLiteral("LANGUAGE"));
    for (const CsvTable::Row &row : languages.rows()) {
        LanguageRow language;
        for (const catalogue::LanguageField &field : catalogue::languageFields()) {
            checkWidth(languages, row, QLatin1String(field.name), field.width);
            language.*field.member = languages.cell(row, QLatin1String(field.name));
        }
        if (language.language.trimmed().isEmpty())
            languages.fail(row, QStringLiteral("LANGUAGE"), QStringLiteral("the language has no name"));
        checkFileName(languages, row, QStringLiteral("PICTURE_FOLDER"));
        if (content.languages.size() == catalogue::kLanguageColumns)
            languages.fail(row, QStringLiteral("LANGUAGE"),
                           QStringLiteral("a catalogue holds at most %1 languages").arg(catalogue::kLanguageColumns));
        content.languages << language;
    }

    content.groups = readCategorySheet(folder, groupSheet(), encoding);
    content.sectors = readCategorySheet(folder, sectorSheet(), encoding);
    const QSet<QString> groupCodes = codesOf(content.groups);
    const QSet<QString> sectorCodes = codesOf(content.sectors);

    const CsvTable products = CsvTable::read(folder + QLatin1String(kProductsSheet), encoding);
    QStringList productColumns{QStringLiteral("PRODUCT_CODE"), productsColumn(groupSheet()),
                               productsColumn(sectorSheet())};
    productColumns << languageColumnNames(catalogue::kProductNamePrefix)
                   << languageColumnNames(catalogue::kProductDocumentPrefix);
    checkShape(products, productColumns, QStringLiteral("PRODUCT_CODE"));
    QHash<QString, int> seen;
    content.products.reserve(products.rows().size());
    for (const CsvTable::Row &row : products.rows()) {
        ProductEntry product;
        product.code = codeFromRow(products, row, QStringLiteral("PRODUCT_CODE"), seen);
        product.groups = codeList(products, row, productsColumn(groupSheet()), groupCodes, groupSheet().family.what);
        product.sectors = codeList(products, row, productsColumn(sectorSheet()), sectorCodes, sectorSheet().family.what);
        product.names = namesFromRow(products, row, catalogue::kProductNamePrefix, catalogue::kProductNameWidth);
        product.documents = namesFromRow(products, row, catalogue::kProductDocumentPrefix, catalogue::kDocumentWidth);
        for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
            checkFileName(products, row, catalogue::productDocumentField(column));
        content.products << product;
    }
    return content;
}

} // namespace vitrana
