/*
 * Builds the two descriptions from which a report window is made, each derived from a catalogue
 * family plus a few names and settings of its own. sectorReport() and groupReport() hand these to
 * makeReport(), which takes datasets, parameter and fields from the family and lets two helpers
 * list the columns. The order of those lists is the order the columns first appear in. The lists
 * also decide which fields a report model lets through, so a field left out here cannot be brought
 * back by the column chooser.
 */
#include "reports/ReportKind.h"

#include "data/CatalogueTables.h"
#include "data/DataModule.h"

namespace vitrana {

namespace {
using catalogue::CategoryFamily;

QList<ColumnSpec> categoryColumns(const CategoryFamily &family, int keyWidth)
{
    // The key leads, and it alone is given a width; 0 leaves a column at the header's own size.
    QList<ColumnSpec> columns{{family.key, keyWidth}, {family.codeField, 0}};
    for (const QString &field : family.nameFields())
        columns.append({field, 0});
    return columns;
}

QList<ColumnSpec> productColumns(const CategoryFamily &family)
{
    QList<ColumnSpec> columns;
    for (const QString &field : {family.linkKey, QStringLiteral("PRODUCT_ID"), family.linkCategory,
                                 QStringLiteral("PRODUCT_ID1"), catalogue::sectorFamily().key,
                                 catalogue::groupFamily().key, QStringLiteral("PRODUCT_CODE")})
        columns.append({field, 0});
    // Language columns count from 1 up to and including kLanguageColumns, matching the slot
    // numbers documentColumnSlot() returns.
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
        columns.append({catalogue::productNameField(column), 0});
    return columns;
}

// The two reports differ only in their family, their names and whether
// the categories can be sorted.
struct ReportNames
{
    // Filled by position from braces, and all four members are strings, so a swapped pair would
    // compile unnoticed: window name, caption, category view, product view.
    QString windowName;
    QString caption;
    // The lists' layout names; the layout files are named after them.
    QString categoryView;
    QString productView;
};

ReportKind makeReport(const CategoryFamily &family, const ReportNames &names, bool sortable, int keyWidth)
{
    ReportKind kind;
    kind.windowName = names.windowName;
    kind.caption = names.caption;
    // These are pointers to member functions, not datasets; the window calls them on the data
    // module it is given.
    kind.categoryDataSet = family.categories;
    kind.productDataSet = family.products;
    kind.parameterName = family.parameter;
    kind.keyField = family.key;
    kind.linkField = family.linkCategory;
    kind.lookupNameField = family.nameField(1);
    kind.categoryView = names.categoryView;
    kind.productView = names.productView;
    // The view name becomes the file name, as in cxGrid1DBTableVievRaporSektor.ini, so renaming a
    // view leaves its saved layout behind.
    kind.categoryLayoutFile = names.categoryView + QStringLiteral(".ini");
    kind.productLayoutFile = names.productView + QStringLiteral(".ini");
    kind.sortable = sortable;
    kind.categoryColumns = categoryColumns(family, keyWidth);
    kind.productColumns = productColumns(family);
    return kind;
}
} // namespace

const ReportKind &sectorReport()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const ReportKind kind =
        makeReport(catalogue::sectorFamily(),
                   {QStringLiteral("frRSector"), QStringLiteral("Sektöre göre ürünler"),
                    QStringLiteral("cxGrid1DBTableVievRaporSektor"), QStringLiteral("cxGridDBTableViewRaporSektorDetay")},
                   true, 94);
    return kind;
}

const ReportKind &groupReport()
{
    static const ReportKind kind =
        makeReport(catalogue::groupFamily(),
                   {QStringLiteral("frRGroup"), QStringLiteral("Gruplara göre rapor"),
                    QStringLiteral("cxGrid1DBTableVievRaporGroup"), QStringLiteral("cxGridDBTableViewRaporGroupDetay")},
                   false, 0);
    return kind;
}

int documentColumnSlot(const QString &field)
{
    return catalogue::languageColumnOf(field, catalogue::kProductNamePrefix);
}

} // namespace vitrana
