#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include "data/RowCodec.h"
#include "data/Statement.h"
#include "data/TableWriter.h"
#include "platform/ErrorBox.h"

namespace vitrana {

class Error;

class Database;
class Transaction;

// The rows of one select statement as a table model that views bind to
// directly. It keeps a current row (the focused row of the lists bound to
// it), positions by record number, and fetches rows lazily in chunks, so a
// group of a hundred thousand products shows its first rows at once.
// Single-table datasets also write, through a TableWriter.
//
// Qt calls the model's functions from its event loop (painting, scrolling,
// sorting), so none of them raises: canFetchMore, fetchMore, data, value,
// rowCount, columnCount, headerData and fetchAll report a failure in the
// error box (once control is back in the event loop) and keep the rows
// already read. A failed read (the attachment was lost, say) leaves the
// dataset failed until it is closed or reopened: the cursor is gone, so
// canFetchMore says no more and nothing is fetched, skipped or read twice;
// one failure shows one message, not one per scroll step or repaint.
// Positioning (setRecNo, next) and the field readers still raise Error for
// their callers' guard.
class Dataset : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kChunk = 1000;

    // A failed read is shown in errors.
    Dataset(const QString &name, Database *database, Transaction *transaction, const QString &selectSql,
            const ErrorBox &errors = ErrorBox(), QObject *parent = nullptr);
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
    // Fetches every remaining row; false (the failure reported) when the
    // rows could not all be read.
    bool fetchAll();
    // A read from the database failed since the dataset was opened.
    bool hasFailed() const { return m_failed; }

    // Fields of the current row; a null value, or no row at all, reads as
    // an empty string or 0.
    QString fieldAsString(const QString &name);
    int fieldAsInt(const QString &name);
    QVariant fieldValue(const QString &name);
    // Never raises; a value that cannot be read is reported and null.
    QVariant value(int row, int column) const;

    // Writing (single-table datasets only).
    void setTable(const QString &table, const QString &keyField, const QString &generator);
    // Raises Error when the dataset has no table.
    TableWriter &tableWriter();
    using BeforePost = std::function<void(QVariantMap &values)>;
    void setBeforePost(BeforePost hook) { m_beforePost = std::move(hook); }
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
    // A read failed; the message has been sent to the error box already.
    void failed(const QString &message);

private:
    void prepare();
    void requireOpen(const char *action) const;
    void releaseStatements();
    // Appends up to count rows from the cursor; returns how many came.
    // On a failure the rows read so far are kept, the cursor is dropped,
    // the dataset is failed and Error is raised.
    int fetchRows(int count);
    void closeCursor();
    // After the attachment was renewed: open again as it was, with as
    // many rows and the same current row.
    void restoreAfterRenewal();
    QByteArray packValues(const QVariantMap &values);
    QVariant decode(const QByteArray &row, int column) const;
    QString readBlob(const QByteArray &id) const;
    // Marks the dataset failed and sends the message to the error box.
    void reportFailure(const Error &error) const;
    QVariantMap currentValues();
    void moveTo(int row);

    Database *m_database;
    Transaction *m_transaction;
    std::unique_ptr<Statement> m_select;
    QVariantMap m_parameters;
    RowCodec m_codec;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex;
    std::vector<QByteArray> m_rows;
    Firebird::IResultSet *m_cursor = nullptr;
    bool m_open = false;
    bool m_eof = true;
    mutable bool m_failed = false;
    ErrorBox m_errors;
    int m_current = -1;
    // What the dataset showed when its attachment was renewed; -1 rows
    // when it was closed.
    int m_renewedRows = -1;
    int m_renewedCurrent = -1;

    std::unique_ptr<TableWriter> m_writer;
    BeforePost m_beforePost;
};

} // namespace vitrana
