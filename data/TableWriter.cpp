/*
 * Builds the SQL for one table from its name, key and column list, and runs it through statements
 * that are prepared once and then reused for row after row. Names go into the text as given, so
 * they must be valid identifiers, while values are bound as parameters. A usual insert takes a
 * number from nextKey(), puts it among the values and lists the key column in the fields.
 */
#include "data/TableWriter.h"

#include "data/Statement.h"

namespace vitrana {

TableWriter::TableWriter(Database *database, Transaction *transaction, const QString &table,
                         const QString &keyField, const QString &generator)
    : m_database(database), m_transaction(transaction), m_table(table), m_keyField(keyField), m_generator(generator)
{
}

// Defined here because the unique_ptr members need the complete Statement type to delete it, and
// the header only declares it.
TableWriter::~TableWriter() = default;

QString TableWriter::refreshSql(const QStringList &fields) const
{
    return QStringLiteral("Select %1 from %2 where %3 = :%3")
        .arg(fields.join(QStringLiteral(", ")), m_table, m_keyField);
}

QString TableWriter::insertSql(const QStringList &fields) const
{
    QStringList parameters;
    for (const QString &name : fields)
        parameters << QLatin1Char(':') + name;
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(m_table, fields.join(QStringLiteral(", ")), parameters.join(QStringLiteral(", ")));
}

// The OLD_ prefix keeps the key's two values apart, so a row can change its key: "update T set ID
// = :ID where ID = :OLD_ID".
QString TableWriter::modifySql(const QStringList &fields) const
{
    QStringList assignments;
    for (const QString &name : fields)
        assignments << QStringLiteral("%1 = :%1").arg(name);
    return QStringLiteral("update %1 set %2 where %3 = :OLD_%3")
        .arg(m_table, assignments.join(QStringLiteral(", ")), m_keyField);
}

QString TableWriter::deleteSql() const
{
    return QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(m_table, m_keyField);
}

// The SQL is used only when the slot is empty. Later calls must therefore pass the same fields in
// the same operation until release() empties the slots.
Statement &TableWriter::statement(std::unique_ptr<Statement> &slot, const QString &sql)
{
    if (!slot)
        slot = std::make_unique<Statement>(m_database, m_transaction, sql);
    slot->prepare();
    return *slot;
}

qint64 TableWriter::nextKey()
{
    // rdb$database holds exactly one row, so the generator steps once. Generators stand outside
    // transactions, so a rollback does not give the number back.
    Statement &next =
        statement(m_nextKey, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(m_generator));
    next.execute();
    return next.outputInteger(0);
}

void TableWriter::insert(const QStringList &fields, const QVariantMap &values)
{
    Statement &insert = statement(m_insert, insertSql(fields));
    // A field missing from values yields an invalid QVariant and is written as null, so nothing
    // carries over from the previous row.
    for (const QString &name : fields)
        insert.setParameter(name, values.value(name));
    insert.execute();
}

void TableWriter::modify(const QStringList &fields, const QVariantMap &values, const QVariant &oldKey)
{
    Statement &modify = statement(m_modify, modifySql(fields));
    for (const QString &name : fields)
        modify.setParameter(name, values.value(name));
    modify.setParameter(QStringLiteral("OLD_") + m_keyField, oldKey);
    modify.execute();
}

void TableWriter::remove(const QVariant &oldKey)
{
    Statement &remove = statement(m_delete, deleteSql());
    remove.setParameter(QStringLiteral("OLD_") + m_keyField, oldKey);
    remove.execute();
}

void TableWriter::release()
{
    m_insert.reset();
    m_modify.reset();
    m_delete.reset();
    m_nextKey.reset();
}

} // namespace vitrana
