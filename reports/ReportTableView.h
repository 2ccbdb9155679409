#pragma once

#include <QHash>
#include <QHeaderView>
#include <QTableView>

#include "platform/ErrorBox.h"
#include "reports/ReportKind.h"

class QMenu;

namespace vitrana {

class Dataset;
class ReportModel;

// The indicator column at the left of a report list: an arrow on the
// focused row, no row numbers.
class RowIndicatorHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit RowIndicatorHeader(QWidget *parent = nullptr);
    // The row that carries the arrow; -1 when none.
    int markedRow() const;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

// A many-column report list bound to one dataset: its focused row is the
// dataset's current row in both directions (through the sorting proxy),
// nothing is edited, and the header's context menu is a column chooser.
class ReportTableView : public QTableView
{
    Q_OBJECT
public:
    // Failures of its own actions are shown in errors.
    ReportTableView(const QString &name, ReportModel *model, bool sortable, const ErrorBox &errors,
                    QWidget *parent = nullptr);

    ReportModel *reportModel() const { return m_model; }
    Dataset *dataSet() const;
    bool sortable() const { return m_sortable; }

    // Puts the columns in their built-in order, widths and visibility.
    void applyBuiltInLayout(const QList<ColumnSpec> &columns);

    // One checkable entry per column, in the header's order; unchecking
    // hides the column. The last visible column cannot be hidden.
    QMenu *createColumnChooser(QWidget *parent);

    // Logical column of a field; -1 when the list does not show it.
    int columnOf(const QString &field) const;

    // The width a column has, or had before it was hidden.
    int columnWidthKept(int logical) const;

private:
    void fetchAllWhenSorted();
    void showColumnChooser(const QPoint &position);

    ReportModel *m_model;
    bool m_sortable;
    QHash<int, int> m_widths;
    ErrorBox m_errors;
};

} // namespace vitrana
