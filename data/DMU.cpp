/*
 * Builds one Firebird connection, one shared transaction and eight datasets with their list
 * sources, all owned by a single QObject. The constructor only wires them up: connectDatabase()
 * attaches, and a dataset runs its select when it is opened. Because they share the connection, a
 * disconnect closes all eight together. Six of them also get a table to write to, and new link
 * rows take their product from the current row of the product dataset.
 */
#include "data/DMU.h"

#include "data/FbClient.h"

namespace vitrana {

TDM::TDM(Transaction::Mode mode, QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    // A throw here comes before any child exists, and as construction never finished, the
    // destructor and its use of m_dbData do not run.
    FbClient::master(); // no client library, no data module

    m_dbData = new Database(this);
    m_dbData->setObjectName(QStringLiteral("dbData"));
    m_trData = new Transaction(m_dbData, mode, this);
    m_trData->setObjectName(QStringLiteral("trData"));
    m_dbData->setDefaultTransaction(m_trData);

    m_dtsLanguage = makeDataSet(QStringLiteral("dtsLanguage"), QStringLiteral("select * from LANGUAGE"),
                                m_dsLanguage, QStringLiteral("dsLanguage"));
    m_dtsSectors = makeDataSet(QStringLiteral("dtsSectors"), QStringLiteral("select * from SECTORS"), m_dsSectors,
                               QStringLiteral("dsSectors"));
    m_dtsGroups = makeDataSet(QStringLiteral("dtsGroups"), QStringLiteral("select * from GROUPS"), m_dsGroups,
                              QStringLiteral("dsGroups"));
    m_dtsProduct = makeDataSet(QStringLiteral("dtsProduct"), QStringLiteral("select * from DATA"), m_dsProduct,
                               QStringLiteral("dsProduct"));
    // Callers must pass setParamInt() the name spelled as it is here, Pruduct included. open()
    // refuses to run while a parameter has no value.
    m_dtsPrSectors = makeDataSet(QStringLiteral("dtsPrSectors"),
                                 QStringLiteral("select * from PRSECTORS where PRODUCT_ID = :Prm_Pruduct_ID"),
                                 m_dsPrSectors, QStringLiteral("dsPrSectors"));
    m_dtsPrGroups = makeDataSet(QStringLiteral("dtsPrGroups"),
                                QStringLiteral("select * from PRGROUPS where PRODUCT_ID = :Prm_Pruduct_ID"),
                                m_dsPrGroups, QStringLiteral("dsPrGroups"));
    m_dtsRaporSector = makeDataSet(
        QStringLiteral("dtsRaporSector"),
        QStringLiteral("select prsectors.*,data.* from prsectors join data on prsectors.product_id=data.product_id "
                       "where prsectors.sectors_id = :Prm_Sector_ID"),
        m_dsRaporSector, QStringLiteral("dsRaporSector"));
    m_dtsRaporGroups = makeDataSet(
        QStringLiteral("dtsRaporGroups"),
        QStringLiteral("select prgroups.*,data.* from prgroups join data on prgroups.product_id=data.product_id "
                       "where prgroups.groups_id = :Prm_Group_ID"),
        m_dsRaporGroups, QStringLiteral("dsRaporGroups"));

    m_dtsLanguage->setTable(QStringLiteral("LANGUAGE"), QStringLiteral("LANG_ID"), QStringLiteral("GEN_LANGUAGE_ID"));
    m_dtsSectors->setTable(QStringLiteral("SECTORS"), QStringLiteral("SECTOR_ID"), QStringLiteral("GEN_SECTORS_ID"));
    m_dtsGroups->setTable(QStringLiteral("GROUPS"), QStringLiteral("GROUP_ID"), QStringLiteral("GEN_GROUPS_ID"));
    m_dtsProduct->setTable(QStringLiteral("DATA"), QStringLiteral("PRODUCT_ID"), QStringLiteral("GEN_DATA_ID"));
    m_dtsPrSectors->setTable(QStringLiteral("PRSECTORS"), QStringLiteral("PRSECTORS_ID"),
                             QStringLiteral("GEN_PRSECTORS_ID"));
    m_dtsPrGroups->setTable(QStringLiteral("PRGROUPS"), QStringLiteral("PRGROUPS_ID"),
                            QStringLiteral("GEN_PRGROUPS_ID"));

    // A link row always belongs to the product being edited.
    const auto linkToCurrentProduct = [this](QVariantMap &values) {
        // Read when a row is posted, not when the hook is set, so the product dataset must stand
        // on the edited product before insertRecord() is called. A PRODUCT_ID given by the caller
        // is overwritten.
        values.insert(QStringLiteral("PRODUCT_ID"), m_dtsProduct->fieldAsInt(QStringLiteral("PRODUCT_ID")));
    };
    m_dtsPrSectors->setBeforePost(linkToCurrentProduct);
    m_dtsPrGroups->setBeforePost(linkToCurrentProduct);
}

TDM::~TDM()
{
    // Closing the connection commits the still active transaction.
    try {
        // Done before QObject deletes the children, so that aboutToDisconnect still reaches living
        // datasets, which close their cursors before the attachment goes.
        m_dbData->disconnect();
    } catch (const std::exception &) {
        // The program is ending; there is nobody left to tell.
    }
}

Dataset *TDM::makeDataSet(const QString &name, const QString &sql, DataSource *&source, const QString &sourceName)
{
    auto *dataSet = new Dataset(name, m_dbData, m_trData, sql, this);
    source = new DataSource(sourceName, dataSet, this);
    return dataSet;
}

QStringList TDM::connectionParams(const QString &userName, const QString &password)
{
    return {QStringLiteral("user_name=") + userName, QStringLiteral("password=") + password};
}

void TDM::connectDatabase(const QString &databaseName, const QString &userName, const QString &password)
{
    // connect() returns at once while a connection is up, so without this step the new name and
    // user would have no effect. If the final commit fails, this throws and the old name and
    // parameters stay.
    m_dbData->disconnect();
    m_dbData->setDatabaseName(databaseName);
    m_dbData->params() = connectionParams(userName, password);
    m_dbData->connect();
}

QList<QIcon> TDM::ImageList1() const
{
    return {QIcon(QStringLiteral(":/images/icon_save.png")), QIcon(QStringLiteral(":/images/icon_pdf.png")),
            QIcon(QStringLiteral(":/images/icon_print.png"))};
}

QList<Dataset *> TDM::dataSets() const
{
    return {m_dtsLanguage,  m_dtsSectors,   m_dtsGroups,      m_dtsProduct,
            m_dtsPrSectors, m_dtsPrGroups, m_dtsRaporSector, m_dtsRaporGroups};
}

} // namespace vitrana
