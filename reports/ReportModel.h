#pragma once

#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>

namespace vitrana {

class Dataset;

// What a report list shows of a dataset: only the named fields, rows in
// dataset order until the user sorts, nothing editable, and optionally one
// column shown through a lookup (a link row's category id as the
// category's name).
class ReportModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    ReportModel(Dataset *dataSet, const QStringList &fields, QObject *parent = nullptr);

    Dataset *dataSet() const { return m_dataSet; }

    // Shows field through the rows of lookup: the value of nameField on the
    // row whose keyField equals it.
    void setLookup(const QString &field, Dataset *lookup, const QString &keyField, const QString &nameField);

    // The proxy column of a field; -1 when it is not shown.
    int columnOf(const QString &field) const;
    QString fieldAt(int column) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void rebuildLookup();
    bool isLookupColumn(int sourceColumn) const;
    QVariant lookedUp(const QVariant &key) const;

    Dataset *m_dataSet;
    QStringList m_fields;
    QString m_lookupField;
    Dataset *m_lookup = nullptr;
    QString m_lookupKey;
    QString m_lookupName;
    QHash<qlonglong, QString> m_lookupNames;
};

} // namespace vitrana
