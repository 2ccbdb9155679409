#include "data/Dataset.h"

#include <cstring>

#include "data/Database.h"
#include "data/FbClient.h"
#include "data/Transaction.h"
#include "platform/Error.h"

namespace vitrana {

using namespace Firebird;

namespace {
// A fetched row is kept packed: a table of field offsets (the top bit marks
// a null) followed by the fields' bytes. Decoding happens only for the rows
// and fields somebody reads, which keeps a fetch close to the client's own
// speed and a hundred thousand rows in a few tens of megabytes.
constexpr quint32 kNullBit = 0x80000000u;
constexpr quint32 kOffsetMask = 0x7FFFFFFFu;

template<typename T>
T load(const unsigned char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

quint32 offsetAt(const QByteArray &row, int index)
{
    return load<quint32>(reinterpret_cast<const unsigned char *>(row.constData()) + index * sizeof(quint32));
}

QString padded(QString text, int characters)
{
    // The engine pads CHAR to bytes (four per character under UTF8); the
    // column's value is its declared number of characters.
    while (text.endsWith(QLatin1Char(' ')) && text.size() > characters)
        text.chop(1);
    if (text.size() < characters)
        text += QString(characters - text.size(), QLatin1Char(' '));
    return text;
}
} // namespace

Dataset::Dataset(const QString &name, Database *database, Transaction *transaction, const QString &selectSql,
                 QObject *parent)
    : QAbstractTableModel(parent),
      m_database(database),
      m_transaction(transaction),
      m_select(std::make_unique<Statement>(database, transaction, selectSql))
{
    setObjectName(name);
    connect(database, &Database::aboutToDisconnect, this, [this] {
        close();
        releaseStatements();
    });
}

Dataset::~Dataset()
{
    closeCursor();
}

void Dataset::releaseStatements()
{
    m_select->release();
    m_insert.reset();
    m_modify.reset();
    m_delete.reset();
    m_nextKey.reset();
}

void Dataset::prepare()
{
    if (m_select->prepared())
        return;
    m_select->prepare();
    const bool shapeChanged = m_fields.size() != m_select->outputs().size();
    if (shapeChanged)
        beginResetModel();
    m_fields = m_select->outputs();
    m_fieldNames.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const QString base = m_fields[size_t(i)].name;
        QString name = base;
        for (int n = 1; m_fieldIndex.contains(name.toUpper()); ++n)
            name = base + QString::number(n);
        m_fieldNames << name;
        m_fieldIndex.insert(name.toUpper(), i);
    }
    if (shapeChanged)
        endResetModel();
}

QStringList Dataset::fieldNames()
{
    prepare();
    return m_fieldNames;
}

int Dataset::fieldIndex(const QString &name)
{
    prepare();
    const auto found = m_fieldIndex.constFind(name.toUpper());
    if (found == m_fieldIndex.constEnd())
        throw Error(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return *found;
}

int Dataset::findField(const QString &name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

void Dataset::setParamInt(const QString &name, int value)
{
    m_parameters.insert(name, value);
}

void Dataset::open()
{
    if (m_open)
        return;
    prepare();
    m_select->clearParameters();
    for (auto it = m_parameters.constBegin(); it != m_parameters.constEnd(); ++it) {
        if (m_select->parameterNames().contains(it.key(), Qt::CaseInsensitive))
            m_select->setParameter(it.key(), it.value());
    }
    for (const QString &name : m_select->parameterNames()) {
        if (!m_parameters.contains(name))
            throw Error(QStringLiteral("%1: parameter %2 has no value").arg(objectName(), name));
    }
    beginResetModel();
    try {
        m_cursor = m_select->openCursor();
        m_open = true;
        fetchRows(kChunk);
    } catch (...) {
        closeCursor();
        m_open = false;
        m_rows.clear();
        m_current = -1;
        endResetModel();
        throw;
    }
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    endResetModel();
    Q_EMIT opened();
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::closeCursor()
{
    if (!m_cursor)
        return;
    IResultSet *cursor = std::exchange(m_cursor, nullptr);
    try {
        FbStatus status;
        cursor->close(&status);
    } catch (const FbException &) {
        cursor->release();
    }
}

void Dataset::close()
{
    if (!m_open)
        return;
    beginResetModel();
    closeCursor();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_open = false;
    m_eof = true;
    m_current = -1;
    endResetModel();
    Q_EMIT closed();
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::reopen()
{
    close();
    open();
}

int Dataset::fetchRows(int count)
{
    if (!m_cursor || count <= 0)
        return 0;
    std::vector<QByteArray> batch;
    batch.reserve(size_t(count));
    fbErrors([&] {
        FbStatus status;
        unsigned char *buffer = m_select->outputBuffer();
        while (int(batch.size()) < count) {
            if (m_cursor->fetchNext(&status, buffer) != IStatus::RESULT_OK) {
                closeCursor();
                break;
            }
            batch.push_back(packRow(buffer));
        }
    });
    if (batch.empty())
        return 0;
    const int first = int(m_rows.size());
    const bool announce = m_open && first > 0;
    if (announce)
        beginInsertRows(QModelIndex(), first, first + int(batch.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    if (announce)
        endInsertRows();
    return int(batch.size());
}

QByteArray Dataset::packRow(const unsigned char *message) const
{
    const int count = int(m_fields.size());
    const quint32 header = quint32(count + 1) * sizeof(quint32);
    quint32 size = header;
    for (const Field &field : m_fields) {
        if (load<short>(message + field.nullOffset))
            continue;
        switch (field.type) {
        case SQL_VARYING:
            size += load<ISC_USHORT>(message + field.offset);
            break;
        case SQL_TEXT:
            size += field.length;
            break;
        default:
            size += 8;
        }
    }
    QByteArray row(qsizetype(size), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(row.data());
    quint32 at = header;
    for (int i = 0; i < count; ++i) {
        const Field &field = m_fields[size_t(i)];
        const unsigned char *in = message + field.offset;
        if (load<short>(message + field.nullOffset)) {
            const quint32 marked = at | kNullBit;
            std::memcpy(out + i * sizeof(quint32), &marked, sizeof marked);
            continue;
        }
        std::memcpy(out + i * sizeof(quint32), &at, sizeof at);
        switch (field.type) {
        case SQL_VARYING: {
            const ISC_USHORT length = load<ISC_USHORT>(in);
            std::memcpy(out + at, in + sizeof(ISC_USHORT), length);
            at += length;
            break;
        }
        case SQL_TEXT:
            std::memcpy(out + at, in, field.length);
            at += field.length;
            break;
        case SQL_SHORT: {
            const qint64 value = load<ISC_SHORT>(in);
            std::memcpy(out + at, &value, 8);
            at += 8;
            break;
        }
        case SQL_LONG: {
            const qint64 value = load<ISC_LONG>(in);
            std::memcpy(out + at, &value, 8);
            at += 8;
            break;
        }
        case SQL_FLOAT: {
            const double value = load<float>(in);
            std::memcpy(out + at, &value, 8);
            at += 8;
            break;
        }
        default: // INT64, DOUBLE, BLOB id and other eight-byte values
            std::memcpy(out + at, in, qMin<unsigned>(8, field.length));
            if (field.length < 8)
                std::memset(out + at + field.length, 0, 8 - field.length);
            at += 8;
        }
    }
    std::memcpy(out + count * sizeof(quint32), &at, sizeof at);
    return row;
}

QByteArray Dataset::packValues(const QVariantMap &values)
{
    // A posted row goes into the buffer in the same form as a fetched one.
    std::vector<unsigned char> message(m_select->outputLength(), 0);
    for (size_t i = 0; i < m_fields.size(); ++i)
        Statement::encode(m_fields[i], message.data(), values.value(m_fieldNames.at(int(i))), m_database,
                          m_transaction);
    return packRow(message.data());
}

QVariant Dataset::decode(const QByteArray &row, int column) const
{
    const quint32 start = offsetAt(row, column);
    if (start & kNullBit)
        return QVariant();
    const quint32 end = offsetAt(row, column + 1) & kOffsetMask;
    const auto *bytes = reinterpret_cast<const unsigned char *>(row.constData()) + start;
    const Field &field = m_fields[size_t(column)];
    switch (field.type) {
    case SQL_VARYING:
        return QString::fromUtf8(reinterpret_cast<const char *>(bytes), qsizetype(end - start));
    case SQL_TEXT:
        return padded(QString::fromUtf8(reinterpret_cast<const char *>(bytes), qsizetype(end - start)),
                      field.charLength);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 value = load<qint64>(bytes);
        if (field.scale == 0)
            return QVariant::fromValue<qlonglong>(value);
        double scaled = double(value);
        for (int i = 0; i < -field.scale; ++i)
            scaled /= 10.0;
        return scaled;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return load<double>(bytes);
    case SQL_BLOB:
        if (field.subType == 1)
            return readBlob(QByteArray(reinterpret_cast<const char *>(bytes), 8));
        return QByteArray(reinterpret_cast<const char *>(bytes), 8);
    default:
        return QVariant();
    }
}

QString Dataset::readBlob(const QByteArray &id) const
{
    ISC_QUAD quad;
    std::memcpy(&quad, id.constData(), sizeof quad);
    return fbErrors([&] {
        FbStatus status;
        IBlob *blob = m_database->attachment()->openBlob(&status, m_transaction->handle(), &quad, 0, nullptr);
        QByteArray text;
        try {
            char buffer[16384];
            for (;;) {
                unsigned length = 0;
                const int result = blob->getSegment(&status, sizeof buffer, buffer, &length);
                if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                    break;
                text.append(buffer, qsizetype(length));
            }
            blob->close(&status);
        } catch (...) {
            blob->release();
            throw;
        }
        return QString::fromUtf8(text);
    });
}

void Dataset::moveTo(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::setCurrentRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_eof = false;
    moveTo(row);
}

void Dataset::setRecNo(int recordNumber)
{
    requireOpen("position");
    if (m_rows.empty())
        return;
    if (recordNumber <= 0)
        recordNumber = 1;
    while (recordNumber > int(m_rows.size()) && fetchRows(kChunk) > 0) {
    }
    setCurrentRow(qMin(recordNumber, int(m_rows.size())) - 1);
}

void Dataset::first()
{
    requireOpen("position");
    if (!m_rows.empty())
        setCurrentRow(0);
}

void Dataset::next()
{
    requireOpen("position");
    if (m_current + 1 >= int(m_rows.size()) && fetchRows(kChunk) == 0) {
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
}

void Dataset::fetchAll()
{
    while (fetchRows(kChunk) > 0) {
    }
}

void Dataset::requireOpen(const char *action) const
{
    if (!m_open)
        throw Error(QStringLiteral("%1: Cannot %2 a closed dataset").arg(objectName(), QLatin1String(action)));
}

QVariant Dataset::fieldValue(const QString &name)
{
    const int column = fieldIndex(name);
    if (m_current < 0)
        return QVariant();
    return decode(m_rows[size_t(m_current)], column);
}

QString Dataset::fieldAsString(const QString &name)
{
    const QVariant value = fieldValue(name);
    return value.isNull() ? QString() : value.toString();
}

int Dataset::fieldAsInt(const QString &name)
{
    return fieldValue(name).toInt();
}

QVariant Dataset::value(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_fields.size()))
        return QVariant();
    return decode(m_rows[size_t(row)], column);
}

int Dataset::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int Dataset::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant Dataset::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return value(index.row(), index.column());
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fieldNames.size())
        return m_fieldNames.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool Dataset::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_cursor != nullptr;
}

void Dataset::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    fetchRows(kChunk);
}

// Writing ---------------------------------------------------------------

void Dataset::setTable(const QString &table, const QString &keyField, const QString &generator)
{
    m_table = table;
    m_keyField = keyField;
    m_generator = generator;
}

void Dataset::requireTable() const
{
    if (m_table.isEmpty())
        throw Error(QStringLiteral("%1 cannot be modified").arg(objectName()));
}

QString Dataset::refreshSql()
{
    requireTable();
    return QStringLiteral("Select %1 from %2 where %3 = :%3").arg(fieldNames().join(QStringLiteral(", ")), m_table, m_keyField);
}

QString Dataset::insertSql()
{
    requireTable();
    const QStringList names = fieldNames();
    QStringList parameters;
    for (const QString &name : names)
        parameters << QLatin1Char(':') + name;
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(m_table, names.join(QStringLiteral(", ")), parameters.join(QStringLiteral(", ")));
}

QString Dataset::modifySql()
{
    requireTable();
    QStringList assignments;
    for (const QString &name : fieldNames())
        assignments << QStringLiteral("%1 = :%1").arg(name);
    return QStringLiteral("update %1 set %2 where %3 = :OLD_%3")
        .arg(m_table, assignments.join(QStringLiteral(", ")), m_keyField);
}

QString Dataset::deleteSql()
{
    requireTable();
    return QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(m_table, m_keyField);
}

Statement &Dataset::writer(std::unique_ptr<Statement> &slot, const QString &sql)
{
    if (!slot)
        slot = std::make_unique<Statement>(m_database, m_transaction, sql);
    slot->prepare();
    return *slot;
}

QVariantMap Dataset::currentValues()
{
    if (m_current < 0)
        throw Error(QStringLiteral("%1: no current record").arg(objectName()));
    QVariantMap values;
    for (int i = 0; i < m_fieldNames.size(); ++i)
        values.insert(m_fieldNames.at(i), decode(m_rows[size_t(m_current)], i));
    return values;
}

qint64 Dataset::insertRecord(QVariantMap values)
{
    requireTable();
    Statement &nextKey =
        writer(m_nextKey, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(m_generator));
    nextKey.execute();
    const qint64 key = nextKey.outputInteger(0);
    values.insert(m_keyField, key);
    if (m_beforePost)
        m_beforePost(values);

    Statement &insert = writer(m_insert, insertSql());
    for (const QString &name : m_fieldNames)
        insert.setParameter(name, values.value(name));
    insert.execute();

    if (m_open) {
        const int row = int(m_rows.size());
        beginInsertRows(QModelIndex(), row, row);
        m_rows.push_back(packValues(values));
        endInsertRows();
        setCurrentRow(row);
    }
    return key;
}

void Dataset::modifyCurrent(const QVariantMap &changes)
{
    requireTable();
    QVariantMap values = currentValues();
    const QVariant oldKey = values.value(m_keyField);
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        values.insert(m_fieldNames.at(fieldIndex(it.key())), it.value());
    Statement &modify = writer(m_modify, modifySql());
    for (const QString &name : m_fieldNames)
        modify.setParameter(name, values.value(name));
    modify.setParameter(QStringLiteral("OLD_") + m_keyField, oldKey);
    modify.execute();

    m_rows[size_t(m_current)] = packValues(values);
    Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
}

void Dataset::deleteCurrent()
{
    requireTable();
    const QVariant oldKey = currentValues().value(m_keyField);
    Statement &remove = writer(m_delete, deleteSql());
    remove.setParameter(QStringLiteral("OLD_") + m_keyField, oldKey);
    remove.execute();
    const int row = m_current;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    m_current = -1;
    moveTo(m_rows.empty() ? -1 : qMin(row, int(m_rows.size()) - 1));
}

} // namespace vitrana
