#include "reports/ReportKind.h"

#include "data/CatalogueTables.h"
#include "data/DataModule.h"

namespace vitrana {

namespace {
using catalogue::CategoryFamily;

QList<ColumnSpec> categoryColumns(const CategoryFamily &family, int keyWidth)
{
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
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
        columns.append({catalogue::productNameField(column), 0});
    return columns;
}

ReportKind makeSectorReport()
{
    ReportKind kind;
    kind.windowName = QStringLiteral("frRSector");
    kind.caption = QStringLiteral("Sektöre göre ürünler");
    const CategoryFamily &family = catalogue::sectorFamily();
    kind.categoryDataSet = family.categories;
    kind.productDataSet = family.products;
    kind.parameterName = family.parameter;
    kind.keyField = family.key;
    kind.linkField = family.linkCategory;
    kind.lookupNameField = family.nameField(1);
    kind.categoryView = QStringLiteral("cxGrid1DBTableVievRaporSektor");
    kind.productView = QStringLiteral("cxGridDBTableViewRaporSektorDetay");
    kind.categoryLayoutFile = QStringLiteral("cxGrid1DBTableVievRaporSektor.ini");
    kind.productLayoutFile = QStringLiteral("cxGridDBTableViewRaporSektorDetay.ini");
    kind.sortable = true;
    kind.categoryColumns = categoryColumns(family, 94);
    kind.productColumns = productColumns(family);
    return kind;
}

ReportKind makeGroupReport()
{
    ReportKind kind;
    kind.windowName = QStringLiteral("frRGroup");
    kind.caption = QStringLiteral("Gruplara göre rapor");
    const CategoryFamily &family = catalogue::groupFamily();
    kind.categoryDataSet = family.categories;
    kind.productDataSet = family.products;
    kind.parameterName = family.parameter;
    kind.keyField = family.key;
    kind.linkField = family.linkCategory;
    kind.lookupNameField = family.nameField(1);
    kind.categoryView = QStringLiteral("cxGrid1DBTableVievRaporGroup");
    kind.productView = QStringLiteral("cxGridDBTableViewRaporGroupDetay");
    kind.categoryLayoutFile = QStringLiteral("cxGrid1DBTableVievRaporGroup.ini");
    kind.productLayoutFile = QStringLiteral("cxGridDBTableViewRaporGroupDetay.ini");
    kind.sortable = false;
    kind.categoryColumns = categoryColumns(family, 0);
    kind.productColumns = productColumns(family);
    return kind;
}
} // namespace

const ReportKind &sectorReport()
{
    static const ReportKind kind = makeSectorReport();
    return kind;
}

const ReportKind &groupReport()
{
    static const ReportKind kind = makeGroupReport();
    return kind;
}

int documentColumnSlot(const QString &field)
{
    return catalogue::languageColumnOf(field, catalogue::kProductNamePrefix);
}

} // namespace vitrana
