#include "reports/ReportKind.h"

#include "data/CatalogueVocabulary.h"
#include "data/DataModule.h"

namespace vitrana {

namespace {
QList<ColumnSpec> categoryColumns(const QString &key, int keyWidth, const QString &code, const QString &namePrefix)
{
    QList<ColumnSpec> columns{{key, keyWidth}, {code, 0}};
    for (int column = 1; column <= catalogue::kLanguageColumns; ++column)
        columns.append({namePrefix + catalogue::languageSuffix(column), 0});
    return columns;
}

QList<ColumnSpec> productColumns(const QString &linkKey, const QString &linkCategory)
{
    QList<ColumnSpec> columns;
    for (const QString &field : {linkKey, QStringLiteral("PRODUCT_ID"), linkCategory, QStringLiteral("PRODUCT_ID1"),
                                 QStringLiteral("SECTOR_ID"), QStringLiteral("GROUP_ID"), QStringLiteral("PRODUCT_CODE")})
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
    kind.categoryDataSet = &DataModule::sectors;
    kind.productDataSet = &DataModule::sectorProducts;
    kind.parameterName = QStringLiteral("Prm_Sector_ID");
    kind.keyField = QStringLiteral("SECTOR_ID");
    kind.linkField = QStringLiteral("SECTORS_ID");
    kind.lookupNameField = QStringLiteral("SECTOR_NAME_01");
    kind.categoryView = QStringLiteral("cxGrid1DBTableVievRaporSektor");
    kind.productView = QStringLiteral("cxGridDBTableViewRaporSektorDetay");
    kind.categoryLayoutFile = QStringLiteral("cxGrid1DBTableVievRaporSektor.ini");
    kind.productLayoutFile = QStringLiteral("cxGridDBTableViewRaporSektorDetay.ini");
    kind.sortable = true;
    kind.categoryColumns = categoryColumns(kind.keyField, 94, QStringLiteral("SECTOR_KODU"),
                                           catalogue::kSectorNamePrefix);
    kind.productColumns = productColumns(QStringLiteral("PRSECTORS_ID"), kind.linkField);
    return kind;
}

ReportKind makeGroupReport()
{
    ReportKind kind;
    kind.windowName = QStringLiteral("frRGroup");
    kind.caption = QStringLiteral("Gruplara göre rapor");
    kind.categoryDataSet = &DataModule::groups;
    kind.productDataSet = &DataModule::groupProducts;
    kind.parameterName = QStringLiteral("Prm_Group_ID");
    kind.keyField = QStringLiteral("GROUP_ID");
    kind.linkField = QStringLiteral("GROUPS_ID");
    kind.lookupNameField = QStringLiteral("GROUP_NAME_01");
    kind.categoryView = QStringLiteral("cxGrid1DBTableVievRaporGroup");
    kind.productView = QStringLiteral("cxGridDBTableViewRaporGroupDetay");
    kind.categoryLayoutFile = QStringLiteral("cxGrid1DBTableVievRaporGroup.ini");
    kind.productLayoutFile = QStringLiteral("cxGridDBTableViewRaporGroupDetay.ini");
    kind.sortable = false;
    kind.categoryColumns = categoryColumns(kind.keyField, 0, QStringLiteral("GROUP_CODE"),
                                           catalogue::kGroupNamePrefix);
    kind.productColumns = productColumns(QStringLiteral("PRGROUPS_ID"), kind.linkField);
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
