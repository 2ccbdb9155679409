#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace vitrana {

// How a list's rows are drawn: the text a little in from the left,
// cut short with an ellipsis, a thin line under each row and the selected
// row filled, all in the list's palette but the line's colour. The look is
// the palette's, so high contrast changes colours, not style sheets: a new
// style sheet polished the list and its parts again on every toggle.
class ListRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kTextIndent = 9;

    void setLineColour(const QColor &colour) { m_line = colour; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_line;
};

} // namespace vitrana
