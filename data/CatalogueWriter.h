#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "data/CatalogueVocabulary.h"

namespace vitrana {

class DataModule;
namespace catalogue {
struct CategoryFamily;
}

// One row of the language table as the catalogue's editors fill it.
using LanguageRow = LanguageCaptions;

// One product: names and document file names per language slot (index 0
// is slot 1; missing entries stay null).
struct ProductRow
{
    QString code;
    int sectorId = 0;
    int groupId = 0;
    QStringList names;
    QStringList documents;
};

// Fills a catalogue through the data module's own writing statements, in
// one read-write transaction that commit() ends. Used by the catalogue
// tool and by the test fixtures.
class CatalogueWriter
{
public:
    CatalogueWriter(const QString &databaseName, const QString &userName = QStringLiteral("SYSDBA"),
                    const QString &password = QString());
    ~CatalogueWriter();

    int addLanguage(const LanguageRow &row);
    int addSector(const QString &code, const QStringList &names);
    int addGroup(const QString &code, const QStringList &names);
    // The new product becomes the current one, which the links below use.
    int addProduct(const ProductRow &row);
    int linkToSector(int sectorId);
    int linkToGroup(int groupId);
    void commit();

    DataModule &dataModule() { return *m_dm; }

private:
    int addCategory(const catalogue::CategoryFamily &family, const QString &code, const QStringList &names);

    std::unique_ptr<DataModule> m_dm;
};

} // namespace vitrana
