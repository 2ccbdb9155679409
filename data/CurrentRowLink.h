#pragma once

#include <functional>

#include <QModelIndex>
#include <QObject>
#include <QPointer>

class QAbstractItemView;

namespace vitrana {

class Dataset;

// Keeps a view's focused row and a dataset's current row the same, in both
// directions: the dataset is what the program reads, the view is what the
// visitor moves. The view may show the dataset through a proxy or a single
// column; the two mappings say which of its cells stands for a dataset row
// and which dataset row a cell stands for.
class CurrentRowLink : public QObject
{
    Q_OBJECT
public:
    // The view's cell for a dataset row; invalid when the view shows none.
    using ToView = std::function<QModelIndex(int datasetRow)>;
    // The dataset row of a view cell.
    using ToDataset = std::function<int(const QModelIndex &cell)>;

    // Links view (with the model and selection model it has now) to
    // dataset, and puts the view on the dataset's current row at once.
    CurrentRowLink(QAbstractItemView *view, Dataset *dataset, ToView toView, ToDataset toDataset);

    // Puts the view on the dataset's current row again, as after a change
    // of the cell that stands for it.
    void followDataset();

private:
    void followDatasetRow(int row);
    void followView(const QModelIndex &current);

    QPointer<QAbstractItemView> m_view;
    Dataset *m_dataset;
    ToView m_toView;
    ToDataset m_toDataset;
    bool m_following = false;
};

} // namespace vitrana
