#include "data/CatalogueWriter.h"

#include <QVariantMap>

#include "data/DMU.h"

namespace vitrana {

namespace {
constexpr int kLanguageColumns = 10;

QVariantMap namesFor(const QString &prefix, const QStringList &names)
{
    QVariantMap values;
    for (int slot = 1; slot <= kLanguageColumns && slot <= names.size(); ++slot)
        values.insert(prefix + languageSuffix(slot), names.at(slot - 1));
    return values;
}
} // namespace

QString languageSuffix(int slot)
{
    return QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
}

CatalogueWriter::CatalogueWriter(const QString &databaseName, const QString &userName, const QString &password)
    : m_dm(std::make_unique<TDM>(Transaction::Mode::ReadWrite))
{
    m_dm->connectDatabase(databaseName, userName, password);
    // Open datasets take each new row as their current one.
    m_dm->dtsProduct()->open();
}

CatalogueWriter::~CatalogueWriter() = default;

int CatalogueWriter::addLanguage(const LanguageRow &row)
{
    return int(m_dm->dtsLanguage()->insertRecord({
        {QStringLiteral("LANGUAGE"), row.language},
        {QStringLiteral("PICTURE_FOLDER"), row.pictureFolder},
        {QStringLiteral("LAN_SECTOR"), row.sector},
        {QStringLiteral("LAN_GROUP"), row.group},
        {QStringLiteral("LAN_PRODUCT"), row.product},
        {QStringLiteral("LAN_PRODUCT_SEARCH"), row.productSearch},
        {QStringLiteral("LAN_HOME_PAGE"), row.homePage},
        {QStringLiteral("LAN_BACK"), row.back},
        {QStringLiteral("LAN_SAVE"), row.save},
        {QStringLiteral("LAN_VIEW"), row.view},
        {QStringLiteral("LAN_PRINT"), row.print},
    }));
}

int CatalogueWriter::addSector(const QString &code, const QStringList &names)
{
    QVariantMap values = namesFor(QStringLiteral("SECTOR_NAME_"), names);
    values.insert(QStringLiteral("SECTOR_KODU"), code);
    return int(m_dm->dtsSectors()->insertRecord(values));
}

int CatalogueWriter::addGroup(const QString &code, const QStringList &names)
{
    QVariantMap values = namesFor(QStringLiteral("GROUP_NAME_"), names);
    values.insert(QStringLiteral("GROUP_CODE"), code);
    return int(m_dm->dtsGroups()->insertRecord(values));
}

int CatalogueWriter::addProduct(const ProductRow &row)
{
    QVariantMap values = namesFor(QStringLiteral("PRODUCT_NAME_"), row.names);
    values.insert(namesFor(QStringLiteral("PRODUCT_PICTURE_"), row.documents));
    values.insert(QStringLiteral("PRODUCT_CODE"), row.code);
    if (row.sectorId)
        values.insert(QStringLiteral("SECTOR_ID"), row.sectorId);
    if (row.groupId)
        values.insert(QStringLiteral("GROUP_ID"), row.groupId);
    return int(m_dm->dtsProduct()->insertRecord(values));
}

int CatalogueWriter::linkToSector(int sectorId)
{
    return int(m_dm->dtsPrSectors()->insertRecord({{QStringLiteral("SECTORS_ID"), sectorId}}));
}

int CatalogueWriter::linkToGroup(int groupId)
{
    return int(m_dm->dtsPrGroups()->insertRecord({{QStringLiteral("GROUPS_ID"), groupId}}));
}

void CatalogueWriter::commit()
{
    m_dm->trData()->commit();
}

} // namespace vitrana
