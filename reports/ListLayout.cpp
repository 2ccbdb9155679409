/*
 * Carries a list's column layout between its header and an INI file, one group per column. store()
 * writes what the header shows, and restore() reads it back in two passes: widths, visibility and
 * sort are applied column by column, while positions are collected first and applied together at
 * the end. Groups are found by field name, so a file still fits when the model numbers its columns
 * differently. The view must have its model and columns before restore() runs, as the loop goes
 * over the header's sections.
 */
#include "reports/ListLayout.h"

#include <algorithm>
#include <vector>

#include <QFileInfo>
#include <QSettings>

#include "reports/ReportModel.h"
#include "reports/ReportTableView.h"

namespace vitrana {

namespace {
constexpr int kMaxWidth = 10000;
const QString kListGroup = QStringLiteral("List");
const QString kFooter = QStringLiteral("Footer");
const QString kGroupingBox = QStringLiteral("GroupingBox");
const QString kPosition = QStringLiteral("Position");
const QString kWidth = QStringLiteral("Width");
const QString kVisible = QStringLiteral("Visible");
const QString kSort = QStringLiteral("Sort");
const QString kAscending = QStringLiteral("ascending");
const QString kDescending = QStringLiteral("descending");
const QString kNone = QStringLiteral("none");

QString columnGroup(const QString &field)
{
    return QStringLiteral("Column_") + field;
}
} // namespace

bool ListLayout::restore(ReportTableView &view, const QString &path)
{
    // Checked first because QSettings takes a missing file for an empty one and reports no error.
    if (!QFileInfo(path).isFile())
        return false;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return false;

    QHeaderView *header = view.horizontalHeader();
    const ReportModel *model = view.reportModel();
    struct Placed
    {
        int position;
        int current;
        int logical;
    };
    std::vector<Placed> order;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool any = false;
    for (int logical = 0; logical < header->count(); ++logical) {
        const QString group = columnGroup(model->fieldAt(logical));
        const int current = header->visualIndex(logical);
        // A column the file does not know keeps its present place but still joins the sort, so
        // that order covers each section once.
        if (!file.childGroups().contains(group)) {
            order.push_back({current, current, logical});
            continue;
        }
        any = true;
        file.beginGroup(group);
        bool ok = false;
        const int position = file.value(kPosition).toInt(&ok);
        // A missing, non-numeric or negative position falls back to the place the column has now.
        order.push_back({ok && position >= 0 ? position : current, current, logical});
        const int width = file.value(kWidth).toInt(&ok);
        // Width goes in before visibility: resizing a shown section reaches the view's own record
        // of widths, which columnWidthKept() reads once the column is hidden.
        if (ok && width > 0 && width <= kMaxWidth)
            header->resizeSection(logical, width);
        const QVariant visible = file.value(kVisible);
        if (visible.isValid())
            header->setSectionHidden(logical, !visible.toBool());
        const QString sort = file.value(kSort).toString();
        // Should several groups name a sort, the last one in logical order wins, as the list sorts
        // by one column.
        if (sort == kAscending || sort == kDescending) {
            sortColumn = logical;
            sortOrder = sort == kAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
        }
        file.endGroup();
    }
    // The footer and grouping-box flags are read for completeness; these
    // lists have neither.
    file.beginGroup(kListGroup);
    file.value(kFooter);
    file.value(kGroupingBox);
    file.endGroup();

    // Equal positions are settled by the present order: if the file puts A at 2 and an unlisted C
    // already stands at 2, with A now at 0, A comes before C.
    std::stable_sort(order.begin(), order.end(), [](const Placed &a, const Placed &b) {
        return a.position != b.position ? a.position < b.position : a.current < b.current;
    });
    // Filling places from the left keeps finished ones untouched: the section wanted at place n is
    // still at n or further right, so moving it shifts only sections from n on.
    for (int visual = 0; visual < int(order.size()); ++visual)
        header->moveSection(header->visualIndex(order[size_t(visual)].logical), visual);

    // A list whose every column was hidden could never show one again.
    if (header->count() > 0 && header->hiddenSectionCount() == header->count())
        header->setSectionHidden(header->logicalIndex(0), false);

    // Sorting moves the header's sort indicator, which the view watches to fetch the remaining
    // rows.
    if (view.sortable() && sortColumn >= 0)
        view.sortByColumn(sortColumn, sortOrder);
    return any;
}

bool ListLayout::store(const ReportTableView &view, const QString &path)
{
    QSettings file(path, QSettings::IniFormat);
    file.clear();
    const QHeaderView *header = view.horizontalHeader();
    const ReportModel *model = view.reportModel();
    file.beginGroup(kListGroup);
    file.setValue(kFooter, false);
    file.setValue(kGroupingBox, false);
    file.endGroup();
    // With sorting off, or no column chosen, this is -1 and matches no column, so each group gets
    // "none".
    const int sortColumn = view.isSortingEnabled() ? header->sortIndicatorSection() : -1;
    for (int logical = 0; logical < header->count(); ++logical) {
        file.beginGroup(columnGroup(model->fieldAt(logical)));
        file.setValue(kPosition, header->visualIndex(logical));
        // A hidden section has size 0, which restore() would reject, so the width from before
        // hiding is written.
        file.setValue(kWidth, view.columnWidthKept(logical));
        file.setValue(kVisible, !header->isSectionHidden(logical));
        QString sort = kNone;
        if (logical == sortColumn)
            sort = header->sortIndicatorOrder() == Qt::AscendingOrder ? kAscending : kDescending;
        file.setValue(kSort, sort);
        file.endGroup();
    }
    // Forces the write now; the status read next would otherwise not yet tell whether it worked.
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace vitrana
