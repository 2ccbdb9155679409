/*
 * Paints a row in layers, the selection's fill first, then the line, then the text, so the fill
 * covers neither; the painter gets its own pen and font back afterwards.
 */
#include "app/ListRowDelegate.h"

#include <QPainter>

namespace vitrana {

void ListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem row(option);
    initStyleOption(&row, index);
    // A kiosk list looks the same with the focus or without it.
    const bool selected = row.state & QStyle::State_Selected;
    const QPalette &palette = row.palette;
    painter->save();
    if (selected)
        painter->fillRect(row.rect, palette.brush(QPalette::Active, QPalette::Highlight));
    painter->setPen(m_line);
    painter->drawLine(row.rect.bottomLeft(), row.rect.bottomRight());
    // A row 200 pixels wide leaves 200 - 9 - 3 = 188 for the text, the width it is elided to; the
    // bottom pixel is kept for the line.
    const QRect text = row.rect.adjusted(kTextIndent, 0, -3, -1);
    painter->setFont(row.font);
    painter->setPen(palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      row.fontMetrics.elidedText(row.text, Qt::ElideRight, text.width()));
    painter->restore();
}

} // namespace vitrana
