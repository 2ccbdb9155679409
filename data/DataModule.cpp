/*
 * Sets up the catalogue's database access as one object: a connection, a transaction, eight
 * datasets with their sources, and a product search on the same connection and transaction. The
 * constructor creates the parts in order of dependence and then tells six datasets which table
 * they write to. Nothing is attached until connectDatabase() is called, and each dataset waits for
 * its own open(). Code that may hold a null module goes through require() first.
 */
#include "data/DataModule.h"

#include "data/CatalogueTables.h"
#include "data/FbClient.h"
#include "platform/Error.h"

namespace vitrana {

// m_errors is set in the initializer list because makeDataSet() hands it to each dataset from the
// constructor body.
DataModule::DataModule(Transaction::Mode mode, const ErrorBox &errors, QObject *parent)
    : QObject(parent), m_errors(errors)
{
    setObjectName(QStringLiteral("DM"));
    FbClient::master(); // no client library, no data module

    m_database = new Database(this);
    m_database->setObjectName(QStringLiteral("dbData"));
    m_transaction = new Transaction(m_database, mode, this);
    m_transaction->setObjectName(QStringLiteral("trData"));
    // Without this, disconnect() would know of no transaction to end. With it, an active one is
    // committed, or abandoned if the commit fails.
    m_database->setDefaultTransaction(m_transaction);

    m_languages = makeDataSet(QStringLiteral("dtsLanguage"), QStringLiteral("select * from LANGUAGE"),
                                m_languageSource, QStringLiteral("dsLanguage"));
    m_sectors = makeDataSet(QStringLiteral("dtsSectors"), QStringLiteral("select * from SECTORS"), m_sectorSource,
                               QStringLiteral("dsSectors"));
    m_groups = makeDataSet(QStringLiteral("dtsGroups"), QStringLiteral("select * from GROUPS"), m_groupSource,
                              QStringLiteral("dsGroups"));
    m_products = makeDataSet(QStringLiteral("dtsProduct"), QStringLiteral("select * from DATA"), m_productSource,
                               QStringLiteral("dsProduct"));
    m_productSectors = makeDataSet(QStringLiteral("dtsPrSectors"),
                                 QStringLiteral("select * from PRSECTORS where PRODUCT_ID = :Prm_Pruduct_ID"),
                                 m_productSectorSource, QStringLiteral("dsPrSectors"));
    m_productGroups = makeDataSet(QStringLiteral("dtsPrGroups"),
                                QStringLiteral("select * from PRGROUPS where PRODUCT_ID = :Prm_Pruduct_ID"),
                                m_productGroupSource, QStringLiteral("dsPrGroups"));
    // Both tables have a PRODUCT_ID, so Dataset names the link table's column PRODUCT_ID and the
    // one from data PRODUCT_ID1. No setTable() follows for this dataset or the next, so inserting,
    // modifying or deleting through them raises an Error.
    m_sectorProducts = makeDataSet(
        QStringLiteral("dtsRaporSector"),
        QStringLiteral("select prsectors.*,data.* from prsectors join data on prsectors.product_id=data.product_id "
                       "where prsectors.sectors_id = :Prm_Sector_ID"),
        m_sectorProductSource, QStringLiteral("dsRaporSector"));
    m_groupProducts = makeDataSet(
        QStringLiteral("dtsRaporGroups"),
        QStringLiteral("select prgroups.*,data.* from prgroups join data on prgroups.product_id=data.product_id "
                       "where prgroups.groups_id = :Prm_Group_ID"),
        m_groupProductSource, QStringLiteral("dsRaporGroups"));

    m_productSearch = new ProductSearch(m_database, m_transaction, this);

    m_languages->setTable(QStringLiteral("LANGUAGE"), QStringLiteral("LANG_ID"), QStringLiteral("GEN_LANGUAGE_ID"));
    m_products->setTable(QStringLiteral("DATA"), QStringLiteral("PRODUCT_ID"), QStringLiteral("GEN_DATA_ID"));
    // The selects above spell out their table names while the writers take them from these
    // families, so a renamed table has to be changed in both places.
    const catalogue::CategoryFamily &sectors = catalogue::sectorFamily();
    const catalogue::CategoryFamily &groups = catalogue::groupFamily();
    m_sectors->setTable(sectors.table, sectors.key, sectors.generator);
    m_groups->setTable(groups.table, groups.key, groups.generator);
    m_productSectors->setTable(sectors.linkTable, sectors.linkKey, sectors.linkGenerator);
    m_productGroups->setTable(groups.linkTable, groups.linkKey, groups.linkGenerator);

    // A link row always belongs to the product being edited.
    const auto linkToCurrentProduct = [this](QVariantMap &values) {
        // insertRecord() runs this after assigning the key and before writing. modifyCurrent()
        // does not, so a changed link row keeps its product unless the changes name PRODUCT_ID.
        values.insert(QStringLiteral("PRODUCT_ID"), m_products->fieldAsInt(QStringLiteral("PRODUCT_ID")));
    };
    m_productSectors->setBeforePost(linkToCurrentProduct);
    m_productGroups->setBeforePost(linkToCurrentProduct);
}

DataModule::~DataModule()
{
    // Closing the connection commits the still active transaction.
    try {
        m_database->disconnect();
    } catch (const std::exception &) {
        // The program is ending; there is nobody left to tell.
    }
}

Dataset *DataModule::makeDataSet(const QString &name, const QString &sql, DataSource *&source, const QString &sourceName)
{
    auto *dataSet = new Dataset(name, m_database, m_transaction, sql, m_errors, this);
    // The source is handed back through the reference, so one call fills both the dataset field
    // and its matching source field.
    source = new DataSource(sourceName, dataSet, this);
    return dataSet;
}

DataModule &DataModule::require(DataModule *dm)
{
    // The message tells the user in Turkish that the catalogue database is unavailable because the
    // Firebird client library could not be loaded.
    if (!dm)
        throw Error(QStringLiteral("Katalog veritabanı kullanılamıyor: Firebird istemci kitaplığı yüklenemedi"));
    return *dm;
}

QStringList DataModule::connectionParams(const QString &userName, const QString &password)
{
    return {QStringLiteral("user_name=") + userName, QStringLiteral("password=") + password};
}

void DataModule::connectDatabase(const QString &databaseName, const QString &userName, const QString &password)
{
    m_database->disconnect();
    m_database->setDatabaseName(databaseName);
    // Replaces the whole list, so parameters added earlier through params() are dropped.
    m_database->params() = connectionParams(userName, password);
    m_database->connect();
}

QList<Dataset *> DataModule::dataSets() const
{
    return {m_languages,  m_sectors,   m_groups,      m_products,
            m_productSectors, m_productGroups, m_sectorProducts, m_groupProducts};
}

} // namespace vitrana
