#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <firebird/Interface.h>

namespace vitrana {

class Database;
class Transaction;

// One column of a statement's input or output message.
struct Field
{
    QString name;
    unsigned type = 0;    // SQL_* without the nullable bit
    int subType = 0;
    int scale = 0;
    unsigned length = 0;  // bytes in the message
    unsigned offset = 0;
    unsigned nullOffset = 0;
    int charLength = 0;   // characters, for CHAR columns

    bool isText() const;
    bool isInteger() const;
};

// A prepared statement with its messages. Named parameters are bound by
// name into the input message; rows are fetched into the output message.
class Statement
{
public:
    Statement(Database *database, Transaction *transaction, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QString &sql() const { return m_sql; }
    bool prepared() const { return m_statement != nullptr; }
    void prepare();
    // Frees the statement; it is prepared again on next use.
    void release();

    const std::vector<Field> &outputs() const { return m_outputs; }
    const QStringList &parameterNames() const { return m_parameterNames; }
    // Binds every occurrence of the name; a name the statement does not
    // have raises an Error.
    void setParameter(const QString &name, const QVariant &value);
    void clearParameters();

    void execute();
    Firebird::IResultSet *openCursor();
    // An integer column of the output message after execute().
    qint64 outputInteger(int column) const;
    unsigned char *outputBuffer() { return m_outputBuffer.data(); }
    unsigned outputLength() const { return unsigned(m_outputBuffer.size()); }

    // Writes value into the message field (null for a null QVariant).
    static void encode(const Field &field, unsigned char *message, const QVariant &value,
                       Database *database, Transaction *transaction);

private:
    static std::vector<Field> fieldsOf(Firebird::IMessageMetadata *metadata);

    Database *m_database;
    Transaction *m_transaction;
    QString m_sql;
    QStringList m_parameterNames;
    Firebird::IStatement *m_statement = nullptr;
    Firebird::IMessageMetadata *m_inputMetadata = nullptr;
    Firebird::IMessageMetadata *m_outputMetadata = nullptr;
    std::vector<Field> m_inputs;
    std::vector<Field> m_outputs;
    std::vector<unsigned char> m_inputBuffer;
    std::vector<unsigned char> m_outputBuffer;
};

} // namespace vitrana
