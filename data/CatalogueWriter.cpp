/*
 * Turns plain rows into field-value maps and inserts them through the DataModule's datasets,
 * returning the value each insert yields as an int. Categories share one path that is steered by a
 * CategoryFamily, while products and links take their column names from the same descriptions. All
 * inserts go through one DataModule opened for reading and writing, and commit() ends its
 * transaction.
 */
#include "data/CatalogueWriter.h"

#include <QVariantMap>

#include "data/CatalogueTables.h"
#include "data/DataModule.h"

namespace vitrana {

namespace {
// Stops at the shorter of the list and the ten columns. Two names fill suffixes 01 and 02 and
// leave the other fields out of the map; names past the tenth are ignored.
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

// Defined here because the unique_ptr needs the complete DataModule type, which the header only
// declares.
CatalogueWriter::~CatalogueWriter() = default;

int CatalogueWriter::addLanguage(const LanguageRow &row)
{
    QVariantMap values;
    for (const catalogue::LanguageField &field : catalogue::languageFields())
        values.insert(QLatin1String(field.name), row.*field.member);
    return int(m_dm->languages()->insertRecord(values));
}

// family.categories is a pointer to a DataModule getter; calling it on this writer's module picks
// the groups or the sectors dataset.
int CatalogueWriter::addCategory(const catalogue::CategoryFamily &family, const QString &code, const QStringList &names)
{
    QVariantMap values = namesFor(family.namePrefix, names);
    values.insert(family.codeField, code);
    return int((m_dm.get()->*family.categories)()->insertRecord(values));
}

int CatalogueWriter::addSector(const QString &code, const QStringList &names)
{
    return addCategory(catalogue::sectorFamily(), code, names);
}

int CatalogueWriter::addGroup(const QString &code, const QStringList &names)
{
    return addCategory(catalogue::groupFamily(), code, names);
}

int CatalogueWriter::addProduct(const ProductRow &row)
{
    QVariantMap values = namesFor(catalogue::kProductNamePrefix, row.names);
    // Merges the document fields into the name fields; the prefixes differ, so neither overwrites
    // the other.
    values.insert(namesFor(catalogue::kProductDocumentPrefix, row.documents));
    values.insert(QStringLiteral("PRODUCT_CODE"), row.code);
    // An id of 0 stands for no category: the field is left out of the insert instead of being
    // written as 0.
    if (row.sectorId)
        values.insert(catalogue::sectorFamily().key, row.sectorId);
    if (row.groupId)
        values.insert(catalogue::groupFamily().key, row.groupId);
    return int(m_dm->products()->insertRecord(values));
}

// The id names only the category, so call this after the addProduct for the product meant and
// before the next one.
int CatalogueWriter::linkToSector(int sectorId)
{
    return int(m_dm->productSectors()->insertRecord({{catalogue::sectorFamily().linkCategory, sectorId}}));
}

int CatalogueWriter::linkToGroup(int groupId)
{
    return int(m_dm->productGroups()->insertRecord({{catalogue::groupFamily().linkCategory, groupId}}));
}

void CatalogueWriter::commit()
{
    m_dm->transaction()->commit();
}

} // namespace vitrana
