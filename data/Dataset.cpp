/*
 * Presents the rows of one select as a Qt table model with a current row, read in chunks as they
 * are needed. open() binds the stored parameters, opens a cursor and loads the first chunk;
 * fetchRows() then adds more for views, for next() and setRecNo(), until the cursor ends. Rows are
 * kept packed and decoded on demand, while text blobs are read from the database each time they
 * are asked for. Changes go to the table first through a TableWriter and then into the loaded
 * rows. Reads made for a view report a failure, whereas direct calls mostly throw it.
 */
#include "data/Dataset.h"

#include <cstring>
#include <optional>

#include "data/Database.h"
#include "data/FbClient.h"
#include "data/Transaction.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "platform/Logging.h"

namespace vitrana {

using namespace Firebird;

Dataset::Dataset(const QString &name, Database *database, Transaction *transaction, const QString &selectSql,
                 const ErrorBox &errors, QObject *parent)
    : QAbstractTableModel(parent),
      m_database(database),
      m_transaction(transaction),
      m_select(std::make_unique<Statement>(database, transaction, selectSql)),
      m_errors(errors)
{
    setObjectName(name);
    // The cursor belongs to the select statement, so it is closed before the statements are
    // released.
    connect(database, &Database::aboutToDisconnect, this, [this] {
        close();
        releaseStatements();
    });
    // This signal comes before aboutToDisconnect, whose close() wipes the rows and the position,
    // so both are noted here. A row count of -1 means the dataset was closed and stays closed.
    connect(database, &Database::aboutToRenew, this, [this] {
        m_renewedRows = m_open ? int(m_rows.size()) : -1;
        m_renewedCurrent = m_current;
    });
    connect(database, &Database::renewed, this, &Dataset::restoreAfterRenewal);
}

void Dataset::restoreAfterRenewal()
{
    const int rows = std::exchange(m_renewedRows, -1);
    if (rows < 0)
        return;
    try {
        open();
        // Loads at least as many rows as before, as far as the select still gives them, so a view
        // can return to its place.
        while (recordCount() < rows && fetchRows(rows - recordCount()) > 0) {
        }
        // The position is restored by number, not by key. If row 40 was current and only 30 rows
        // come back, row 29 becomes current.
        if (m_renewedCurrent >= 0 && recordCount() > 0)
            setCurrentRow(std::min(m_renewedCurrent, recordCount() - 1));
    } catch (const Error &error) {
        // Left closed: whoever shows it next opens it, or says why not.
        qCWarning(lcConnection).noquote() << objectName() << "could not be read again:" << error.message();
    }
}

Dataset::~Dataset()
{
    // A cursor still open here is closed through m_database, which must therefore still exist.
    closeCursor();
}

void Dataset::releaseStatements()
{
    m_select->release();
    if (m_writer)
        m_writer->release();
}

void Dataset::prepare()
{
    if (m_select->prepared())
        return;
    m_select->prepare();
    // Only a different number of columns resets the model. The codec and the names are rebuilt in
    // either case.
    const bool shapeChanged = m_codec.fields().size() != m_select->outputs().size();
    if (shapeChanged)
        beginResetModel();
    m_codec = RowCodec(m_select->outputs());
    m_fieldNames.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < m_codec.columnCount(); ++i) {
        const QString base = m_codec.fields()[size_t(i)].name;
        QString name = base;
        // Names must be unique regardless of case, or a later column would hide an earlier one in
        // the index. A second PRODUCT_ID becomes PRODUCT_ID1 and a third PRODUCT_ID2.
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
    // Unlike fieldIndex(), this does not prepare the statement, so it also gives -1 for a real
    // field before the first prepare().
    return m_fieldIndex.value(name.toUpper(), -1);
}

void Dataset::setParamInt(const QString &name, int value)
{
    // Only stored here. An open dataset keeps its rows until reopen() runs the select with the new
    // value.
    m_parameters.insert(name, value);
}

void Dataset::open()
{
    if (m_open)
        return;
    prepare();
    m_select->clearParameters();
    for (auto it = m_parameters.constBegin(); it != m_parameters.constEnd(); ++it) {
        // A stored value whose name the select does not use is skipped.
        if (m_select->parameterNames().contains(it.key(), Qt::CaseInsensitive))
            m_select->setParameter(it.key(), it.value());
    }
    for (const QString &name : m_select->parameterNames()) {
        if (!m_parameters.contains(name))
            throw Error(QStringLiteral("%1: parameter %2 has no value").arg(objectName(), name));
    }
    // From here to endResetModel() the views wait, so the first chunk needs no row announcements
    // of its own.
    beginResetModel();
    m_failed = false;
    try {
        m_cursor = m_select->openCursor();
        m_open = true;
        fetchRows(kChunk);
    } catch (...) {
        // Everything is undone and the reset is ended before the error goes on, since a reset left
        // open would leave the views waiting.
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
    // Sent after the reset has ended, so whoever reacts finds the rows and the current row in
    // place.
    Q_EMIT opened();
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::closeCursor()
{
    if (!m_cursor)
        return;
    // The field is cleared first, so a second call finds nothing to close, even one made while
    // this one is failing.
    IResultSet *cursor = std::exchange(m_cursor, nullptr);
    try {
        m_database->call([&] {
            FbStatus status;
            cursor->close(&status);
        });
    } catch (const Error &) {
        // A successful close frees the cursor object itself; after a failed one it has to be
        // released by hand.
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
    m_failed = false;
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

// Appends up to count rows and returns how many were added, with 0 meaning that no cursor is left
// or it has just run out.
int Dataset::fetchRows(int count)
{
    if (!m_cursor || count <= 0)
        return 0;
    std::vector<QByteArray> batch;
    batch.reserve(size_t(count));
    std::optional<Error> failure;
    try {
        m_database->call([&] {
            FbStatus status;
            unsigned char *buffer = m_select->outputBuffer();
            while (int(batch.size()) < count) {
                if (m_cursor->fetchNext(&status, buffer) != IStatus::RESULT_OK) {
                    // Dropping the cursor at the end of the data is what makes canFetchMore()
                    // false and later calls return 0.
                    closeCursor();
                    break;
                }
                // The statement's one buffer is overwritten by the next fetch, so each row is
                // packed into its own array.
                batch.push_back(m_codec.pack(buffer));
            }
        });
    } catch (const Error &error) {
        // The cursor cannot be trusted to go on where it stopped (a lost
        // attachment takes it along), so it is dropped: the rows read so
        // far stay, and only a reopen reads the rest, from the start.
        failure = error;
        closeCursor();
        m_failed = true;
    }
    const int first = int(m_rows.size());
    if (!batch.empty()) {
        // During open() the model reset covers the new rows. Later, with 100 rows loaded and 50
        // fetched, rows 100 to 149 are announced.
        const bool announce = m_open && first > 0;
        if (announce)
            beginInsertRows(QModelIndex(), first, first + int(batch.size()) - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        if (announce)
            endInsertRows();
    }
    // Thrown only now, so that the rows read before the failure are already stored and announced.
    if (failure)
        throw *failure;
    return int(m_rows.size()) - first;
}

QByteArray Dataset::packValues(const QVariantMap &values)
{
    // A posted row goes into the buffer in the same form as a fetched one.
    std::vector<unsigned char> message(m_select->outputLength(), 0);
    // Fields and names run in parallel, one name per column. A column missing from values is
    // encoded from an empty QVariant.
    for (size_t i = 0; i < m_codec.fields().size(); ++i)
        Statement::encode(m_codec.fields()[i], message.data(), values.value(m_fieldNames.at(int(i))), m_database,
                          m_transaction);
    return m_codec.pack(message.data());
}

QVariant Dataset::decode(const QByteArray &row, int column) const
{
    const QVariant value = m_codec.decode(row, column);
    if (value.isNull() || !m_codec.isTextBlob(column))
        return value;
    return readBlob(value.toByteArray());
}

QString Dataset::readBlob(const QByteArray &id) const
{
    if (m_failed)
        throw Error(QStringLiteral("%1: the catalogue could not be read").arg(objectName()));
    ISC_QUAD quad;
    // The row holds only the blob's id. It is copied out because the bytes in the array need not
    // be aligned for ISC_QUAD.
    std::memcpy(&quad, id.constData(), sizeof quad);
    return m_database->call([&] {
        FbStatus status;
        IBlob *blob = m_database->attachment()->openBlob(&status, m_transaction->handle(), &quad, 0, nullptr);
        QByteArray text;
        try {
            char buffer[16384];
            for (;;) {
                unsigned length = 0;
                const int result = blob->getSegment(&status, sizeof buffer, buffer, &length);
                // RESULT_SEGMENT means the segment was larger than the buffer and the rest
                // follows, so it is no end. A segment of 40000 bytes arrives as 16384, 16384 and
                // 7232.
                if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                    break;
                text.append(buffer, qsizetype(length));
            }
            blob->close(&status);
        } catch (...) {
            blob->release();
            throw;
        }
        // Converted in one go, because a buffer boundary can split a UTF-8 character.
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
    // Record numbers start at 1 and are clamped: with 5 rows in all, 0 leads to row 0 and 9 to row
    // 4.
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
    // At the last loaded row another chunk is tried. If none comes, the current row stays where it
    // is and only m_eof tells a loop to stop.
    if (m_current + 1 >= int(m_rows.size()) && fetchRows(kChunk) == 0) {
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
}

bool Dataset::fetchAll()
{
    // An earlier failure has been recorded already, so the caller just learns that the rows are
    // incomplete.
    if (m_failed)
        return false;
    try {
        while (fetchRows(kChunk) > 0) {
        }
    } catch (const Error &error) {
        reportFailure(error);
        return false;
    }
    return true;
}

void Dataset::reportFailure(const Error &error) const
{
    // Set before anything else, so the cells painted next do not go back to the database and
    // report the same failure again.
    m_failed = true;
    // Qt may be painting or laying out a view when a read fails; a modal
    // box must not open in the middle of that.
    m_errors.showErrorLater(error);
    // The cast is needed because data() is const and a blob read under it can end up here.
    Q_EMIT const_cast<Dataset *>(this)->failed(error.message());
}

void Dataset::requireOpen(const char *action) const
{
    if (!m_open)
        throw Error(QStringLiteral("%1: Cannot %2 a closed dataset").arg(objectName(), QLatin1String(action)));
}

QVariant Dataset::fieldValue(const QString &name)
{
    const int column = fieldIndex(name);
    // Without a current row the value is null, which fieldAsString() turns into an empty string
    // and fieldAsInt() into 0. A failed blob read is thrown to the caller, unlike in value().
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
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_codec.columnCount())
        return QVariant();
    const QByteArray &packed = m_rows[size_t(row)];
    if (!m_codec.isTextBlob(column))
        return m_codec.decode(packed, column);
    // Only a text blob goes back to the database; once a read has failed
    // it reads as null until the dataset is reopened.
    if (m_failed)
        return QVariant();
    try {
        return decode(packed, column);
    } catch (const Error &error) {
        reportFailure(error);
    }
    return QVariant();
}

int Dataset::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int Dataset::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_codec.columnCount();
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
    return !parent.isValid() && m_cursor != nullptr && !m_failed;
}

void Dataset::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_failed)
        return;
    try {
        fetchRows(kChunk);
    } catch (const Error &error) {
        // Views call this from inside Qt, which exceptions must not pass through, so the failure
        // is reported instead.
        reportFailure(error);
    }
}

// Writing ---------------------------------------------------------------

void Dataset::setTable(const QString &table, const QString &keyField, const QString &generator)
{
    m_writer = std::make_unique<TableWriter>(m_database, m_transaction, table, keyField, generator);
}

TableWriter &Dataset::tableWriter()
{
    // Only datasets that were given a table with setTable() have a writer.
    if (!m_writer)
        throw Error(QStringLiteral("%1 cannot be modified").arg(objectName()));
    return *m_writer;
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
    TableWriter &writer = tableWriter();
    const qint64 key = writer.nextKey();
    // The new key replaces one given by the caller, and the hook runs after it, so the hook sees
    // the key and has the last word on the values.
    values.insert(writer.keyField(), key);
    if (m_beforePost)
        m_beforePost(values);
    // Written before the model is touched, so a failed insert leaves the loaded rows as they were.
    // fieldNames() prepares the select, which lets a closed dataset insert too.
    writer.insert(fieldNames(), values);

    if (m_open) {
        // The row goes to the end and becomes current, whatever place the select would give it
        // after a reopen.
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
    TableWriter &writer = tableWriter();
    QVariantMap values = currentValues();
    // Kept from before the changes, as they may hold a new key and the writer is given the old one
    // as well.
    const QVariant oldKey = values.value(writer.keyField());
    // Each name is mapped to the dataset's own spelling, so a change to "price" replaces PRICE
    // instead of adding a second entry. An unknown name throws before anything is written.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        values.insert(m_fieldNames.at(fieldIndex(it.key())), it.value());
    writer.modify(m_fieldNames, values, oldKey);

    m_rows[size_t(m_current)] = packValues(values);
    Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
}

void Dataset::deleteCurrent()
{
    TableWriter &writer = tableWriter();
    writer.remove(currentValues().value(writer.keyField()));
    const int row = m_current;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    // Forgetting the old position makes moveTo() signal even when the number stays the same.
    // Deleting row 3 of 6 keeps 3, now another record; deleting row 5, the last, moves to 4.
    m_current = -1;
    moveTo(m_rows.empty() ? -1 : qMin(row, int(m_rows.size()) - 1));
}

} // namespace vitrana
