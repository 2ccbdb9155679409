#include "reports/ReportKind.h"

#include "data/CatalogueWriter.h"
#include "data/DMU.h"

namespace vitrana {

namespace {
constexpr int kLanguageColumns = 10;
const QString kProductNamePrefix = QStringLiteral("PRODUCT_NAME_");

QList<ColumnSpec> categoryColumns(const QString &key, int keyWidth, const QString &code, const QString &namePrefix)
{
    QList<ColumnSpec> columns{{key, keyWidth}, {code, 0}};
    for (int slot = 1; slot <= kLanguageColumns; ++slot)
        columns.append({namePrefix + languageSuffix(slot), 0});
    return columns;
}

QList<ColumnSpec> productColumns(const QString &linkKey, const QString &linkCategory)
{
    QList<ColumnSpec> columns;
    for (const QString &field : {linkKey, QStringLiteral("PRODUCT_ID"), linkCategory, QStringLiteral("PRODUCT_ID1"),
                                 QStringLiteral("SECTOR_ID"), QStringLiteral("GROUP_ID"), QStringLiteral("PRODUCT_CODE")})
        columns.append({field, 0});
    for (int slot = 1; slot <= kLanguageColumns; ++slot)
        columns.append({kProductNamePrefix + languageSuffix(slot), 0});
    return columns;
}

ReportKind makeSectorReport()
{
    ReportKind kind;
    kind.windowName = QStringLiteral("frRSector");
    kind.caption = QStringLiteral("Sektöre göre ürünler");
    kind.categoryDataSet = &TDM::dtsSectors;
    kind.productDataSet = &TDM::dtsRaporSector;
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
                                           QStringLiteral("SECTOR_NAME_"));
    kind.productColumns = productColumns(QStringLiteral("PRSECTORS_ID"), kind.linkField);
    return kind;
}

ReportKind makeGroupReport()
{
    ReportKind kind;
    kind.windowName = QStringLiteral("frRGroup");
    kind.caption = QStringLiteral("Gruplara göre rapor");
    kind.categoryDataSet = &TDM::dtsGroups;
    kind.productDataSet = &TDM::dtsRaporGroups;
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
                                           QStringLiteral("GROUP_NAME_"));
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
    if (!field.startsWith(kProductNamePrefix))
        return 0;
    bool ok = false;
    const int slot = field.mid(kProductNamePrefix.size()).toInt(&ok);
    return ok && slot >= 1 && slot <= kLanguageColumns ? slot : 0;
}

} // namespace vitrana
