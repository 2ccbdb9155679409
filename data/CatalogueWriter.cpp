#include "data/CatalogueWriter.h"

#include <QVariantMap>

#include "data/CatalogueVocabulary.h"
#include "data/DataModule.h"

namespace vitrana {

namespace {
QVariantMap namesFor(const QString &prefix, const QStringList &names)
{
    QVariantMap values;
    for (int column = 1; column <= catalogue::kLanguageColumns && column <= names.size(); ++column)
        values.insert(prefix + catalogue::languageSuffix(column), names.at(column - 1));
    return values;
}
} // namespace

CatalogueWriter::CatalogueWriter(const QString &databaseName, const QString &userName, const QString &password)
    : m_dm(std::make_unique<DataModule>(Transaction::Mode::ReadWrite))
{
    m_dm->connectDatabase(databaseName, userName, password);
    // Open datasets take each new row as their current one.
    m_dm->products()->open();
}

CatalogueWriter::~CatalogueWriter() = default;

int CatalogueWriter::addLanguage(const LanguageRow &row)
{
    return int(m_dm->languages()->insertRecord({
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
    QVariantMap values = namesFor(catalogue::kSectorNamePrefix, names);
    values.insert(QStringLiteral("SECTOR_KODU"), code);
    return int(m_dm->sectors()->insertRecord(values));
}

int CatalogueWriter::addGroup(const QString &code, const QStringList &names)
{
    QVariantMap values = namesFor(catalogue::kGroupNamePrefix, names);
    values.insert(QStringLiteral("GROUP_CODE"), code);
    return int(m_dm->groups()->insertRecord(values));
}

int CatalogueWriter::addProduct(const ProductRow &row)
{
    QVariantMap values = namesFor(catalogue::kProductNamePrefix, row.names);
    values.insert(namesFor(catalogue::kProductDocumentPrefix, row.documents));
    values.insert(QStringLiteral("PRODUCT_CODE"), row.code);
    if (row.sectorId)
        values.insert(QStringLiteral("SECTOR_ID"), row.sectorId);
    if (row.groupId)
        values.insert(QStringLiteral("GROUP_ID"), row.groupId);
    return int(m_dm->products()->insertRecord(values));
}

int CatalogueWriter::linkToSector(int sectorId)
{
    return int(m_dm->productSectors()->insertRecord({{QStringLiteral("SECTORS_ID"), sectorId}}));
}

int CatalogueWriter::linkToGroup(int groupId)
{
    return int(m_dm->productGroups()->insertRecord({{QStringLiteral("GROUPS_ID"), groupId}}));
}

void CatalogueWriter::commit()
{
    m_dm->transaction()->commit();
}

} // namespace vitrana
