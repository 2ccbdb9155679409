#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QString>

namespace vitrana {

class Database;
class Transaction;

// The visitor's product search, as a one-column list model of the names of
// the matching products in catalogue order.
//
// Firebird 3's accent-insensitive collation misses some accented words
// with CONTAINING and would scan the table at every key, so the match is
// made here: the code, name and document of every product in one language
// are read once (one statement whose text comes from the catalogue's own
// column names, never from what the visitor typed) and kept with a folded
// key; each search is then a scan of that key list in memory. A language is read again only
// when the visitor switches to it; the catalogue going away drops it.
//
// The first kChunk matches show at once; the rest come as a view scrolls
// (canFetchMore / fetchMore), as with the datasets.
class ProductSearch : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kChunk = 1000;

    struct Product
    {
        int id = 0;
        QString code;
        QString name;
        QString document;
    };

    ProductSearch(Database *database, Transaction *transaction, QObject *parent = nullptr);
    ~ProductSearch() override;

    // Finds the products of the language column (1 to 10) whose name or
    // code holds the text; an empty text finds nothing. The same text in
    // the same language keeps the rows as they are. Raises Error when the
    // catalogue cannot be read.
    void search(const QString &text, int languageColumn);
    // Forgets the text and the matches (the language read stays).
    void clear();
    QString text() const { return m_text; }
    int languageColumn() const { return m_column; }

    // Every match, shown or not yet.
    int matchCount() const { return int(m_matches.size()); }
    // A shown row; raises Error for a row that is not.
    const Product &product(int row) const;
    // The row of a product among the matches, fetching up to it; -1 when
    // it does not match.
    int rowOfProduct(int productId);
    // A product of the language last read, matching or not; null when the
    // catalogue has none with that id.
    const Product *findProduct(int productId) const;
    // The statement that reads a language, for whoever measures it.
    static QString indexSql(int languageColumn);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Entry
    {
        Product product;
        QString key; // folded name and code
    };

    void readLanguage(int languageColumn);
    void dropLanguage();

    Database *m_database;
    Transaction *m_transaction;
    int m_indexColumn = 0; // the language m_entries were read for
    std::vector<Entry> m_entries;
    // How many the last language had: the next has as many.
    size_t m_lastCount = 0;
    QString m_text;
    int m_column = 0;
    std::vector<int> m_matches; // indices into m_entries
    int m_shown = 0;
};

} // namespace vitrana
