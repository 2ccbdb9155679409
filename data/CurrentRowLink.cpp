/*
 * Mirrors the current row between a Dataset and a view by listening to both sides' change signals.
 * Each direction translates the row through its mapping function, and one shared flag stops a
 * change from bouncing back.
 */
#include "data/CurrentRowLink.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include "data/Dataset.h"

namespace vitrana {

// The view becomes the parent, so the link and its connections go when the view is destroyed.
CurrentRowLink::CurrentRowLink(QAbstractItemView *view, Dataset *dataset, ToView toView, ToDataset toDataset)
    : QObject(view), m_view(view), m_dataset(dataset), m_toView(std::move(toView)), m_toDataset(std::move(toDataset))
{
    connect(dataset, &Dataset::currentRowChanged, this, &CurrentRowLink::followDatasetRow);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { followView(current); });
    followDataset();
}

void CurrentRowLink::followDataset()
{
    followDatasetRow(m_dataset->currentRow());
}

void CurrentRowLink::followDatasetRow(int row)
{
    if (m_following || !m_view || !m_view->selectionModel())
        return;
    // Each side's change reaches the other once; the echo is not followed.
    m_following = true;
    // A negative row means no current row and is not passed to the mapping. That case, and a row
    // the view does not show, clears the view's selection.
    const QModelIndex cell = row >= 0 ? m_toView(row) : QModelIndex();
    if (cell.isValid()) {
        m_view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(cell);
    } else {
        m_view->selectionModel()->clear();
    }
    m_following = false;
}

void CurrentRowLink::followView(const QModelIndex &current)
{
    // When the view loses its current cell, as on a model reset, the dataset keeps its row.
    if (m_following || !current.isValid())
        return;
    m_following = true;
    m_dataset->setCurrentRow(m_toDataset(current));
    m_following = false;
}

} // namespace vitrana
