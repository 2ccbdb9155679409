#pragma once

#include <functional>
#include <memory>

#include <QStringList>
#include <QVariantMap>

namespace vitrana {

class Database;
class Statement;
class Transaction;

// Writes the rows of one table through statements built from the table's
// columns: a new key from the table's generator, then insert, modify or
// delete by the key's old value. The catalogue tool and the test fixtures
// write through it; the browser never does.
class TableWriter
{
public:
    TableWriter(Database *database, Transaction *transaction, const QString &table, const QString &keyField,
                const QString &generator);
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    const QString &keyField() const { return m_keyField; }

    // Statements for the given columns, in their order.
    QString refreshSql(const QStringList &fields) const;
    QString insertSql(const QStringList &fields) const;
    QString modifySql(const QStringList &fields) const;
    QString deleteSql() const;

    qint64 nextKey();
    void insert(const QStringList &fields, const QVariantMap &values);
    void modify(const QStringList &fields, const QVariantMap &values, const QVariant &oldKey);
    void remove(const QVariant &oldKey);

    // Statements must be released before the attachment goes.
    void release();

private:
    Statement &statement(std::unique_ptr<Statement> &slot, const QString &sql);

    Database *m_database;
    Transaction *m_transaction;
    QString m_table;
    QString m_keyField;
    QString m_generator;
    std::unique_ptr<Statement> m_insert;
    std::unique_ptr<Statement> m_modify;
    std::unique_ptr<Statement> m_delete;
    std::unique_ptr<Statement> m_nextKey;
};

} // namespace vitrana
