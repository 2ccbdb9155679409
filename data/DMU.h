#pragma once

#include <QIcon>
#include <QList>
#include <QObject>

#include "data/DataSource.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Transaction.h"

namespace vitrana {

// The data module: the one connection, the one transaction and every
// dataset of the program. Windows never run SQL of their own; they open,
// position and read these datasets and bind their lists to the data sources.
class TDM : public QObject
{
    Q_OBJECT
public:
    // Raises Error when the Firebird client library cannot be loaded.
    explicit TDM(Transaction::Mode mode = Transaction::Mode::ReadOnly, QObject *parent = nullptr);
    ~TDM() override;

    // The connection parameters for a user and password.
    static QStringList connectionParams(const QString &userName, const QString &password);
    // Disconnects, names the database, sets user and password and connects.
    void connectDatabase(const QString &databaseName, const QString &userName, const QString &password);

    Database *dbData() const { return m_dbData; }
    Transaction *trData() const { return m_trData; }

    Dataset *dtsLanguage() const { return m_dtsLanguage; }
    Dataset *dtsSectors() const { return m_dtsSectors; }
    Dataset *dtsGroups() const { return m_dtsGroups; }
    Dataset *dtsProduct() const { return m_dtsProduct; }
    Dataset *dtsPrSectors() const { return m_dtsPrSectors; }
    Dataset *dtsPrGroups() const { return m_dtsPrGroups; }
    Dataset *dtsRaporSector() const { return m_dtsRaporSector; }
    Dataset *dtsRaporGroups() const { return m_dtsRaporGroups; }

    DataSource *dsLanguage() const { return m_dsLanguage; }
    DataSource *dsSectors() const { return m_dsSectors; }
    DataSource *dsGroups() const { return m_dsGroups; }
    DataSource *dsProduct() const { return m_dsProduct; }
    DataSource *dsPrSectors() const { return m_dsPrSectors; }
    DataSource *dsPrGroups() const { return m_dsPrGroups; }
    DataSource *dsRaporSector() const { return m_dsRaporSector; }
    DataSource *dsRaporGroups() const { return m_dsRaporGroups; }

    // Small button icons: 0 save, 1 open document, 2 print.
    QList<QIcon> ImageList1() const;

    QList<Dataset *> dataSets() const;

private:
    Dataset *makeDataSet(const QString &name, const QString &sql, DataSource *&source, const QString &sourceName);

    Database *m_dbData;
    Transaction *m_trData;
    Dataset *m_dtsLanguage;
    Dataset *m_dtsSectors;
    Dataset *m_dtsGroups;
    Dataset *m_dtsProduct;
    Dataset *m_dtsPrSectors;
    Dataset *m_dtsPrGroups;
    Dataset *m_dtsRaporSector;
    Dataset *m_dtsRaporGroups;
    DataSource *m_dsLanguage = nullptr;
    DataSource *m_dsSectors = nullptr;
    DataSource *m_dsGroups = nullptr;
    DataSource *m_dsProduct = nullptr;
    DataSource *m_dsPrSectors = nullptr;
    DataSource *m_dsPrGroups = nullptr;
    DataSource *m_dsRaporSector = nullptr;
    DataSource *m_dsRaporGroups = nullptr;
};

} // namespace vitrana
