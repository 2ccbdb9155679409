#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include "data/Statement.h"

namespace vitrana {

class Database;
class Transaction;

// The rows of one select statement as a table model that views bind to
// directly. It keeps a current row (the focused row of the lists bound to
// it), positions by record number, and fetches rows lazily in chunks, so a
// group of a hundred thousand products shows its first rows at once.
// Single-table datasets also write: their insert, modify and delete
// statements are built from the table's own columns.
class Dataset : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kChunk = 1000;

    Dataset(const QString &name, Database *database, Transaction *transaction, const QString &selectSql,
            QObject *parent = nullptr);
    ~Dataset() override;

    QString selectSql() const { return m_select->sql(); }

    void open();
    void close();
    void reopen();
    bool isOpen() const { return m_open; }

    // Named parameters of the select statement (":Prm_Group_ID"), kept
    // while the dataset is closed and bound when it opens.
    void setParamInt(const QString &name, int value);

    // Field names in select order; a repeated name gets "1" appended, as
    // the join datasets' second PRODUCT_ID does.
    QStringList fieldNames();
    int fieldIndex(const QString &name);
    // The column of a field among those known so far, or -1; never fails.
    int findField(const QString &name) const;

    // Current row: -1 when there is none.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // Record number of the current row, from 1; 0 when empty.
    int recNo() const { return m_current + 1; }
    // 0 or less: the first row; beyond the end: every row is fetched and
    // the last becomes current; the current row: nothing happens.
    void setRecNo(int recordNumber);
    int recordCount() const { return int(m_rows.size()); }
    bool eof() const { return m_eof; }
    void first();
    void next();
    void fetchAll();

    // Fields of the current row; a null value, or no row at all, reads as
    // an empty string or 0.
    QString fieldAsString(const QString &name);
    int fieldAsInt(const QString &name);
    QVariant fieldValue(const QString &name);
    QVariant value(int row, int column) const;

    // Writing (single-table datasets only).
    void setTable(const QString &table, const QString &keyField, const QString &generator);
    using BeforePost = std::function<void(QVariantMap &values)>;
    void setBeforePost(BeforePost hook) { m_beforePost = std::move(hook); }
    QString refreshSql();
    QString insertSql();
    QString modifySql();
    QString deleteSql();
    // Posts a new row: the key comes from the generator, the hook runs, the
    // row is inserted and, when the dataset is open, becomes its current row.
    // Returns the key.
    qint64 insertRecord(QVariantMap values);
    void modifyCurrent(const QVariantMap &changes);
    void deleteCurrent();

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    void currentRowChanged(int row);
    void opened();
    void closed();

private:
    void prepare();
    void requireOpen(const char *action) const;
    void releaseStatements();
    // Appends up to count rows from the cursor; returns how many came.
    int fetchRows(int count);
    void closeCursor();
    QByteArray packRow(const unsigned char *message) const;
    QByteArray packValues(const QVariantMap &values);
    QVariant decode(const QByteArray &row, int column) const;
    QString readBlob(const QByteArray &id) const;
    QVariantMap currentValues();
    Statement &writer(std::unique_ptr<Statement> &slot, const QString &sql);
    void requireTable() const;
    void moveTo(int row);

    Database *m_database;
    Transaction *m_transaction;
    std::unique_ptr<Statement> m_select;
    QVariantMap m_parameters;
    std::vector<Field> m_fields;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex;
    std::vector<QByteArray> m_rows;
    Firebird::IResultSet *m_cursor = nullptr;
    bool m_open = false;
    bool m_eof = true;
    int m_current = -1;

    QString m_table;
    QString m_keyField;
    QString m_generator;
    BeforePost m_beforePost;
    std::unique_ptr<Statement> m_insert;
    std::unique_ptr<Statement> m_modify;
    std::unique_ptr<Statement> m_delete;
    std::unique_ptr<Statement> m_nextKey;
};

} // namespace vitrana
