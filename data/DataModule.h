#pragma once

#include <QList>
#include <QObject>

#include "data/DataSource.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ProductSearch.h"
#include "data/Transaction.h"
#include "platform/ErrorBox.h"

namespace vitrana {

// The data module: the one connection, the one transaction and every
// dataset of the program. Windows never run SQL of their own; they open,
// position and read these datasets and bind their lists to the data sources.
class DataModule : public QObject
{
    Q_OBJECT
public:
    // Raises Error when the Firebird client library cannot be loaded. The
    // datasets show a failed read in errors.
    explicit DataModule(Transaction::Mode mode = Transaction::Mode::ReadOnly, const ErrorBox &errors = ErrorBox(),
                        QObject *parent = nullptr);
    ~DataModule() override;

    // The data module behind dm; raises the one "no catalogue" Error when
    // there is none because the client library could not be loaded.
    static DataModule &require(DataModule *dm);

    // The connection parameters for a user and password.
    static QStringList connectionParams(const QString &userName, const QString &password);
    // Disconnects, names the database, sets user and password and connects.
    void connectDatabase(const QString &databaseName, const QString &userName, const QString &password);

    Database *database() const { return m_database; }
    Transaction *transaction() const { return m_transaction; }

    Dataset *languages() const { return m_languages; }
    Dataset *sectors() const { return m_sectors; }
    Dataset *groups() const { return m_groups; }
    Dataset *products() const { return m_products; }
    Dataset *productSectors() const { return m_productSectors; }
    Dataset *productGroups() const { return m_productGroups; }
    Dataset *sectorProducts() const { return m_sectorProducts; }
    Dataset *groupProducts() const { return m_groupProducts; }

    DataSource *languageSource() const { return m_languageSource; }
    DataSource *sectorSource() const { return m_sectorSource; }
    DataSource *groupSource() const { return m_groupSource; }
    DataSource *productSource() const { return m_productSource; }
    DataSource *productSectorSource() const { return m_productSectorSource; }
    DataSource *productGroupSource() const { return m_productGroupSource; }
    DataSource *sectorProductSource() const { return m_sectorProductSource; }
    DataSource *groupProductSource() const { return m_groupProductSource; }

    // The visitor's product search over the current language's names.
    ProductSearch *productSearch() const { return m_productSearch; }

    QList<Dataset *> dataSets() const;

private:
    Dataset *makeDataSet(const QString &name, const QString &sql, DataSource *&source, const QString &sourceName);

    Database *m_database;
    Transaction *m_transaction;
    Dataset *m_languages;
    Dataset *m_sectors;
    Dataset *m_groups;
    Dataset *m_products;
    Dataset *m_productSectors;
    Dataset *m_productGroups;
    Dataset *m_sectorProducts;
    Dataset *m_groupProducts;
    DataSource *m_languageSource = nullptr;
    DataSource *m_sectorSource = nullptr;
    DataSource *m_groupSource = nullptr;
    DataSource *m_productSource = nullptr;
    DataSource *m_productSectorSource = nullptr;
    DataSource *m_productGroupSource = nullptr;
    DataSource *m_sectorProductSource = nullptr;
    DataSource *m_groupProductSource = nullptr;
    ProductSearch *m_productSearch = nullptr;
    ErrorBox m_errors;
};

} // namespace vitrana
