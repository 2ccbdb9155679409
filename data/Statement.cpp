/*
 * Takes SQL with named parameters through the Firebird client: the text is prepared, values are
 * encoded into an input message, and the statement is executed or opened as a cursor. Preparing
 * happens on first use and also builds the field lists that tell where each value and its null
 * flag lie in the two message buffers. Bound values stay in the input buffer between runs until
 * they are bound again, cleared, or lost when a released statement is prepared anew. The database
 * and transaction are borrowed and must outlive the statement, whose destructor may still call the
 * database.
 */
#include "data/Statement.h"

#include <cstring>

#include "data/Database.h"
#include "data/FbClient.h"
#include "data/SqlText.h"
#include "data/Transaction.h"
#include "platform/Error.h"

namespace vitrana {

using namespace Firebird;

namespace {
constexpr int kUtf8CharSet = 4;
constexpr int kUnicodeFssCharSet = 3;

int bytesPerCharacter(int charSet)
{
    if (charSet == kUtf8CharSet)
        return 4;
    if (charSet == kUnicodeFssCharSet)
        return 3;
    return 1;
}

template<typename T>
T load(const unsigned char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Works for any address in the message, aligned or not; the caller must pick T to match the
// field's type.
template<typename T>
void store(unsigned char *at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// Stores the bytes as a new blob and puts only its id into the message. The blob belongs to the
// transaction that created it, so the statement has to run in that same transaction. Empty bytes
// still create a blob, which is not the same as null.
void writeBlob(const Field &field, unsigned char *at, const QByteArray &bytes, Database *database,
               Transaction *transaction)
{
    database->call([&] {
        FbStatus status;
        ISC_QUAD id;
        IBlob *blob = database->attachment()->createBlob(&status, transaction->handle(), &id, 0, nullptr);
        try {
            constexpr qsizetype kSegment = 32768;
            // 70000 bytes go out as segments of 32768, 32768 and 4464, because the client takes a
            // segment's length in 16 bits.
            for (qsizetype done = 0; done < bytes.size(); done += kSegment)
                blob->putSegment(&status, unsigned(qMin(kSegment, bytes.size() - done)), bytes.constData() + done);
            blob->close(&status);
        } catch (...) {
            // A successful close gives up the interface by itself, so only the failure path
            // releases it.
            blob->release();
            throw;
        }
        std::memcpy(at, &id, sizeof id);
    });
    Q_UNUSED(field);
}
} // namespace

bool Field::isText() const
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

// A NUMERIC(9,2) also travels as SQL_LONG but with scale -2, so the type alone does not make a
// whole number.
bool Field::isInteger() const
{
    return (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && scale == 0;
}

Statement::Statement(Database *database, Transaction *transaction, const QString &sql)
    : m_database(database), m_transaction(transaction), m_sql(sql)
{
}

Statement::~Statement()
{
    release();
}

std::vector<Field> Statement::fieldsOf(IMessageMetadata *metadata)
{
    return fbErrors([&] {
        FbStatus status;
        std::vector<Field> fields;
        const unsigned count = metadata->getCount(&status);
        fields.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            Field field;
            field.name = QString::fromUtf8(metadata->getAlias(&status, i));
            // The alias wins because it is the name the query gave the column; the underlying
            // field name serves only when there is none.
            if (field.name.isEmpty())
                field.name = QString::fromUtf8(metadata->getField(&status, i));
            // The lowest bit only says that the column may be null: 449 and 448 are both
            // SQL_VARYING.
            field.type = metadata->getType(&status, i) & ~1u;
            field.subType = metadata->getSubType(&status, i);
            field.scale = metadata->getScale(&status, i);
            field.length = metadata->getLength(&status, i);
            field.offset = metadata->getOffset(&status, i);
            field.nullOffset = metadata->getNullOffset(&status, i);
            // A UTF8 CHAR(10) has a length of 40 bytes, which gives 10 characters.
            field.charLength = int(field.length) / bytesPerCharacter(int(metadata->getCharSet(&status, i)));
            fields.push_back(field);
        }
        return fields;
    });
}

void Statement::prepare()
{
    if (prepared())
        return;
    const PositionalSql positional = toPositional(m_sql);
    const QByteArray text = positional.text.toUtf8();
    IAttachment *attachment = m_database->attachment();
    ITransaction *transaction = m_transaction->handle();
    m_database->call([&] {
        FbStatus status;
        // The flag brings the metadata along with the prepare, so the calls below need no further
        // trips to the server.
        m_statement = attachment->prepare(&status, transaction, 0, text.constData(), 3,
                                          IStatement::PREPARE_PREFETCH_METADATA);
        m_inputMetadata = m_statement->getInputMetadata(&status);
        m_outputMetadata = m_statement->getOutputMetadata(&status);
        m_inputBuffer.assign(m_inputMetadata->getMessageLength(&status), 0);
        m_outputBuffer.assign(m_outputMetadata->getMessageLength(&status), 0);
    });
    // A statement can be the first to need a character set module.
    FbClient::pinEngineModules();
    m_parameterNames = positional.parameterNames;
    m_inputs = fieldsOf(m_inputMetadata);
    m_outputs = fieldsOf(m_outputMetadata);
    // Needs m_inputs filled. A parameter that nobody binds is therefore sent as null.
    clearParameters();
}

// Each pointer is cleared before its object is let go, so a second call does nothing.
void Statement::release()
{
    if (m_inputMetadata)
        std::exchange(m_inputMetadata, nullptr)->release();
    if (m_outputMetadata)
        std::exchange(m_outputMetadata, nullptr)->release();
    if (m_statement) {
        IStatement *statement = std::exchange(m_statement, nullptr);
        try {
            m_database->call([&] {
                FbStatus status;
                statement->free(&status);
            });
        } catch (const Error &) {
            // A successful free also drops the interface, a failed one does not. The Error ends
            // here because the destructor comes this way and must not throw.
            statement->release();
        }
    }
    m_inputs.clear();
    m_outputs.clear();
}

// Firebird reads -1 in the null indicator as null; the old value bytes may stay, as they are then
// ignored.
void Statement::clearParameters()
{
    for (const Field &field : m_inputs)
        store<short>(m_inputBuffer.data() + field.nullOffset, -1);
}

void Statement::setParameter(const QString &name, const QVariant &value)
{
    prepare();
    bool found = false;
    // Names and inputs run in parallel by position. The loop goes on after a match, so a name used
    // twice fills both inputs.
    for (qsizetype i = 0; i < m_parameterNames.size() && i < qsizetype(m_inputs.size()); ++i) {
        if (m_parameterNames.at(i).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        encode(m_inputs[size_t(i)], m_inputBuffer.data(), value, m_database, m_transaction);
        found = true;
    }
    if (!found)
        throw Error(QStringLiteral("Parameter %1 not found").arg(name));
}

void Statement::encode(const Field &field, unsigned char *message, const QVariant &value, Database *database,
                       Transaction *transaction)
{
    unsigned char *at = message + field.offset;
    if (value.isNull()) {
        store<short>(message + field.nullOffset, -1);
        return;
    }
    store<short>(message + field.nullOffset, 0);
    bool ok = true;
    switch (field.type) {
    case SQL_SHORT:
        store<ISC_SHORT>(at, ISC_SHORT(value.toInt(&ok)));
        break;
    case SQL_LONG:
        store<ISC_LONG>(at, ISC_LONG(value.toInt(&ok)));
        break;
    case SQL_INT64:
        store<ISC_INT64>(at, ISC_INT64(value.toLongLong(&ok)));
        break;
    case SQL_DOUBLE:
        store<double>(at, value.toDouble(&ok));
        break;
    case SQL_FLOAT:
        store<float>(at, float(value.toDouble(&ok)));
        break;
    case SQL_TEXT:
    case SQL_VARYING: {
        const QByteArray bytes = value.toString().toUtf8();
        const int characters = int(value.toString().size());
        // Bytes alone are not enough for CHAR: "abcd" fits the 12 bytes of a UTF8 CHAR(3) but has
        // one character too many.
        if (unsigned(bytes.size()) > field.length || (field.type == SQL_TEXT && characters > field.charLength))
            throw Error(QStringLiteral("Value too long for %1: \"%2\"").arg(field.name, value.toString()));
        if (field.type == SQL_TEXT) {
            // CHAR has no length of its own in the message, so the unused bytes must be spaces;
            // VARCHAR carries a two-byte count instead.
            std::memset(at, ' ', field.length);
            std::memcpy(at, bytes.constData(), size_t(bytes.size()));
        } else {
            store<ISC_USHORT>(at, ISC_USHORT(bytes.size()));
            std::memcpy(at + sizeof(ISC_USHORT), bytes.constData(), size_t(bytes.size()));
        }
        break;
    }
    case SQL_BLOB:
        writeBlob(field, at, value.toString().toUtf8(), database, transaction);
        break;
    default:
        throw Error(QStringLiteral("Field %1 has a type this program does not write").arg(field.name));
    }
    // The numeric conversions report failure through ok, so this one test serves them all; text
    // and blobs leave it true.
    if (!ok)
        throw Error(QStringLiteral("\"%1\" is not a valid value for %2").arg(value.toString(), field.name));
}

// Passes the output buffer too, so a statement returning a single row leaves it there for
// outputInteger().
void Statement::execute()
{
    prepare();
    m_database->call([&] {
        FbStatus status;
        m_statement->execute(&status, m_transaction->handle(), m_inputMetadata, m_inputBuffer.data(),
                             m_outputMetadata, m_outputBuffer.data());
    });
}

// Returns the stored number without applying the field's scale. A column out of range throws
// std::out_of_range from at(), not Error.
qint64 Statement::outputInteger(int column) const
{
    const Field &field = m_outputs.at(size_t(column));
    const unsigned char *at = m_outputBuffer.data() + field.offset;
    switch (field.type) {
    case SQL_SHORT:
        return load<ISC_SHORT>(at);
    case SQL_LONG:
        return load<ISC_LONG>(at);
    case SQL_INT64:
        return load<ISC_INT64>(at);
    default:
        throw Error(QStringLiteral("%1 is not an integer").arg(field.name));
    }
}

// Rows will have the layout of m_outputs. The caller owns the returned result set and must close
// it.
IResultSet *Statement::openCursor()
{
    prepare();
    return m_database->call([&] {
        FbStatus status;
        return m_statement->openCursor(&status, m_transaction->handle(), m_inputMetadata, m_inputBuffer.data(),
                                       m_outputMetadata, 0);
    });
}

} // namespace vitrana
