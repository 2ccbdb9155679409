/*
 * Stands between a dataset and a report list, filtering columns by field name and replacing the
 * ids in one column with names. The names come from a hash that rebuildLookup() fills from a
 * second dataset, refreshed whenever that dataset is reset or gains rows. data() and lessThan()
 * both go through the hash, so display and sort order agree. Source and proxy column numbers
 * differ once fields are filtered out: isLookupColumn() takes a source column, columnOf() and
 * fieldAt() work with proxy columns.
 */
#include "reports/ReportModel.h"

#include "data/Dataset.h"

namespace vitrana {

ReportModel::ReportModel(Dataset *dataSet, const QStringList &fields, QObject *parent)
    : QSortFilterProxyModel(parent), m_dataSet(dataSet), m_fields(fields)
{
    // Rows stay in dataset order until a header is clicked.
    sort(-1);
    // Column filtering starts with this call and reads m_fields, which the initialiser list has
    // already set.
    setSourceModel(dataSet);
}

void ReportModel::setLookup(const QString &field, Dataset *lookup, const QString &keyField, const QString &nameField)
{
    m_lookupField = field;
    m_lookup = lookup;
    m_lookupKey = keyField;
    m_lookupName = nameField;
    // The lookup may open or grow after this model is set up, so both signals rebuild the hash;
    // the direct call below covers rows already there.
    connect(lookup, &QAbstractItemModel::modelReset, this, &ReportModel::rebuildLookup);
    connect(lookup, &QAbstractItemModel::rowsInserted, this, &ReportModel::rebuildLookup);
    rebuildLookup();
}

void ReportModel::rebuildLookup()
{
    // Cleared before the open check, so a closed lookup leaves no stale names behind.
    m_lookupNames.clear();
    if (!m_lookup || !m_lookup->isOpen())
        return;
    const int keyColumn = m_lookup->fieldIndex(m_lookupKey);
    const int nameColumn = m_lookup->fieldIndex(m_lookupName);
    for (int row = 0; row < m_lookup->recordCount(); ++row) {
        const QVariant key = m_lookup->value(row, keyColumn);
        // The first row with a given key supplies the name; later duplicates and rows with a null
        // key are passed over.
        if (!key.isNull() && !m_lookupNames.contains(key.toLongLong())) {
            const QVariant name = m_lookup->value(row, nameColumn);
            m_lookupNames.insert(key.toLongLong(), name.isNull() ? QString() : name.toString());
        }
    }
    const int column = columnOf(m_lookupField);
    // The ids have not changed, only their names, so views must be told to redraw the column. An
    // empty model has no last row to name in the signal.
    if (column >= 0 && rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

bool ReportModel::isLookupColumn(int sourceColumn) const
{
    return m_lookup && !m_lookupField.isEmpty()
           && sourceModel()->headerData(sourceColumn, Qt::Horizontal).toString() == m_lookupField;
}

QVariant ReportModel::lookedUp(const QVariant &key) const
{
    // A null converts to 0, which could match a real key 0, hence the early return.
    if (key.isNull())
        return QVariant();
    const auto found = m_lookupNames.constFind(key.toLongLong());
    // An id without a row in the lookup shows as an empty cell, not as the bare number.
    return found == m_lookupNames.constEnd() ? QVariant() : QVariant(*found);
}

int ReportModel::columnOf(const QString &field) const
{
    for (int column = 0; column < columnCount(); ++column) {
        if (fieldAt(column) == field)
            return column;
    }
    return -1;
}

QString ReportModel::fieldAt(int column) const
{
    return headerData(column, Qt::Horizontal).toString();
}

QVariant ReportModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const QModelIndex source = mapToSource(index);
        if (isLookupColumn(source.column()))
            return lookedUp(source.data(role));
    }
    return QSortFilterProxyModel::data(index, role);
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The row indicator draws the vertical header; it carries no numbers.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QVariant();
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags ReportModel::flags(const QModelIndex &index) const
{
    return QSortFilterProxyModel::flags(index) & ~Qt::ItemIsEditable;
}

bool ReportModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceParent);
    // Fields are recognised by the header text of the source, compared exactly.
    return m_fields.contains(sourceModel()->headerData(sourceColumn, Qt::Horizontal).toString());
}

bool ReportModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // A looked-up column sorts by the names it shows, not by the ids.
    if (isLookupColumn(left.column()))
        return QString::localeAwareCompare(lookedUp(left.data()).toString(), lookedUp(right.data()).toString()) < 0;
    return QSortFilterProxyModel::lessThan(left, right);
}

} // namespace vitrana
