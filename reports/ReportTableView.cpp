/*
 * Sets up a report table whose rows follow a dataset through a sorting proxy, with a narrow arrow
 * column on the left and a chooser for hiding columns. Row numbers on screen and in the dataset
 * differ as soon as a sort is active, so the link between the two current rows maps each way
 * through the model. Choosing a sort, or opening the dataset under one, fetches the remaining rows
 * first. The view also records column widths, because the header reports none for a hidden column
 * and the stored layout needs it. Its own actions run through the error box it is given.
 */
#include "reports/ReportTableView.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "data/CurrentRowLink.h"
#include "data/Dataset.h"
#include "platform/ErrorBox.h"
#include "reports/ReportKind.h"
#include "reports/ReportModel.h"

namespace vitrana {

namespace {
constexpr int kIndicatorWidth = 14;
} // namespace

RowIndicatorHeader::RowIndicatorHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    // Rows can be neither selected by clicking here nor resized by dragging.
    setSectionsClickable(false);
    setSectionResizeMode(QHeaderView::Fixed);
}

int RowIndicatorHeader::markedRow() const
{
    // The header is created with the table as its parent, so the parent's selection model tells
    // the focused row.
    const auto *view = qobject_cast<const QAbstractItemView *>(parentWidget());
    if (!view || !view->selectionModel())
        return -1;
    const QModelIndex current = view->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QSize RowIndicatorHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setWidth(kIndicatorWidth);
    return size;
}

void RowIndicatorHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (logicalIndex != markedRow())
        return;
    // Scaled to the smaller side, in whole pixels: 14 wide and 20 high gives 14 / 4 = 3, an arrow
    // reaching 3 above and below the centre, 1.5 to its left and 3 to its right.
    const int half = qMin(rect.height(), rect.width()) / 4;
    const QPointF centre = QRectF(rect).center();
    QPainterPath arrow;
    arrow.moveTo(centre.x() - half / 2.0, centre.y() - half);
    arrow.lineTo(centre.x() + half, centre.y());
    arrow.lineTo(centre.x() - half / 2.0, centre.y() + half);
    arrow.closeSubpath();
    // The painter is shared with the sections drawn after this one, so antialiasing must not stay
    // switched on.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(arrow, palette().color(QPalette::WindowText));
    painter->restore();
}

ReportTableView::ReportTableView(const QString &name, ReportModel *model, bool sortable, const ErrorBox &errors,
                                 QWidget *parent)
    : QTableView(parent), m_model(model), m_sortable(sortable), m_errors(errors)
{
    setObjectName(name);
    setVerticalHeader(new RowIndicatorHeader(this));
    // Needed before the lines below that use selectionModel(), since setting a model installs a
    // new selection model and connections to an earlier one would be lost.
    setModel(model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without this the header would start with a sort indicator on the
    // first column and the rows would not come in dataset order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(sortable);
    // Switching sorting on sorts at once by the header's indicator, so this has to follow the -1
    // set above.
    setSortingEnabled(sortable);
    if (sortable) {
        // A sorted list must be the whole dataset in order, not just the
        // rows fetched so far: when the sort is chosen, and every time the
        // dataset opens under a sort chosen earlier (a layout file's, or
        // one made before a category was chosen).
        connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &ReportTableView::fetchAllWhenSorted);
        connect(dataSet(), &Dataset::opened, this, &ReportTableView::fetchAllWhenSorted);
    }

    // A hidden column reports no width; the file still wants the one it had.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a column is reported as a resize to 0; skipping it keeps the last real width.
        if (size > 0)
            m_widths.insert(logical, size);
    });
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, &ReportTableView::showColumnChooser);
    // The indicator repaints with the focused row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, verticalHeader()->viewport(),
            qOverload<>(&QWidget::update));
    // The first function turns a dataset row into a cell of this view, the second a cell back into
    // a dataset row. Under a sort, dataset row 7 may well be view row 0.
    new CurrentRowLink(
        this, dataSet(),
        [this](int row) {
            // The row is looked up through dataset column 0, so that field has to be among those
            // shown: a filtered column maps to an invalid index.
            const QModelIndex target = m_model->mapFromSource(dataSet()->index(row, 0));
            // The focused column stays where it was.
            const int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
            // Without a focused cell the leftmost section supplies the column. An empty header
            // gives -1, and then the mapped index is passed on unchanged.
            return target.isValid() && column >= 0 ? m_model->index(target.row(), column) : target;
        },
        [this](const QModelIndex &cell) { return m_model->mapToSource(cell).row(); });
}

Dataset *ReportTableView::dataSet() const
{
    return m_model->dataSet();
}

void ReportTableView::fetchAllWhenSorted()
{
    // Both signals end here, and either can come too early: the sort may be cleared or chosen
    // while the dataset is closed, or the dataset may open unsorted.
    if (isSortingEnabled() && horizontalHeader()->sortIndicatorSection() >= 0 && dataSet()->isOpen())
        m_errors.guard([this] { dataSet()->fetchAll(); }, this);
}

void ReportTableView::applyBuiltInLayout(const QList<ColumnSpec> &columns)
{
    QHeaderView *header = horizontalHeader();
    int visual = 0;
    for (const ColumnSpec &column : columns) {
        const int logical = m_model->columnOf(column.field);
        if (logical < 0)
            continue;
        // The place advances only for fields the model has. With A, a missing B and C, A goes to 0
        // and C to 1; columns not listed end up behind them.
        header->moveSection(header->visualIndex(logical), visual++);
        header->setSectionHidden(logical, false);
        if (column.width > 0)
            header->resizeSection(logical, column.width);
    }
}

int ReportTableView::columnOf(const QString &field) const
{
    return m_model->columnOf(field);
}

int ReportTableView::columnWidthKept(int logical) const
{
    const QHeaderView *header = horizontalHeader();
    if (!header->isSectionHidden(logical))
        return header->sectionSize(logical);
    // A column that was never resized has no entry and gets the default size.
    return m_widths.value(logical, header->defaultSectionSize());
}

QMenu *ReportTableView::createColumnChooser(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("columnChooser"));
    QHeaderView *header = horizontalHeader();
    int visibleCount = 0;
    // Counted once while the menu is built; showColumnChooser() builds a new menu for each
    // request, so the count is current when it opens.
    for (int logical = 0; logical < header->count(); ++logical)
        visibleCount += header->isSectionHidden(logical) ? 0 : 1;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        QAction *action = menu->addAction(m_model->fieldAt(logical));
        action->setObjectName(m_model->fieldAt(logical));
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(logical));
        // A list without a single column would have no header left to
        // bring the others back from.
        action->setEnabled(!(action->isChecked() && visibleCount == 1));
        // The logical number is captured, not the visual one, so the entry keeps its column even
        // if the header is rearranged.
        connect(action, &QAction::toggled, this, [header, logical](bool shown) {
            header->setSectionHidden(logical, !shown);
        });
    }
    return menu;
}

void ReportTableView::showColumnChooser(const QPoint &position)
{
    m_errors.guard(
        [&] {
            QMenu *menu = createColumnChooser(this);
            // popup() returns at once, so the menu has to outlive this call; without the
            // attribute, closed menus would pile up as children of the view.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // The position comes in the coordinates of the header's viewport, not of the table.
            menu->popup(horizontalHeader()->viewport()->mapToGlobal(position));
        },
        this);
}

} // namespace vitrana
