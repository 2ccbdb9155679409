/*
 * Draws a button at the right end of a cell and turns mouse events on it into a signal. Painting
 * and hit testing both take its place from buttonRect, so they agree. A press on the button stores
 * the cell's index, which paint shows as sunken; the next release clears it and emits
 * buttonClicked if it falls on the same button.
 */
#include "reports/DocumentButtonDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace vitrana {

namespace {
constexpr int kButtonWidth = 18;
constexpr int kIconSize = 12;
} // namespace

DocumentButtonDelegate::DocumentButtonDelegate(const QIcon &icon, QObject *parent)
    : QStyledItemDelegate(parent), m_icon(icon)
{
}

QRect DocumentButtonDelegate::buttonRect(const QRect &cell)
{
    const int width = qMin(kButtonWidth, cell.width());
    // QRect::right() is left + width - 1, hence the + 1: a cell at 0,0 of 100 by 20 gives a button
    // at 82,1 of 17 by 18.
    return QRect(cell.right() - width + 1, cell.top() + 1, width - 1, qMax(0, cell.height() - 2));
}

void DocumentButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    // The panel covers the full cell, so the selection colour also lies behind the button; the
    // text drawn next stops short of it.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, item.widget);
    QStyleOptionViewItem text = item;
    text.rect.setRight(buttonRect(option.rect).left() - 1);
    text.backgroundBrush = QBrush();
    text.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &text, painter, item.widget);

    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.icon = m_icon;
    button.iconSize = QSize(kIconSize, kIconSize);
    button.state = QStyle::State_Enabled;
    button.state |= (m_pressed.isValid() && m_pressed == index) ? QStyle::State_Sunken : QStyle::State_Raised;
    style->drawControl(QStyle::CE_PushButton, &button, painter, item.widget);
}

QSize DocumentButtonDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += kButtonWidth;
    return size;
}

bool DocumentButtonDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                         const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const bool onButton = mouse->button() == Qt::LeftButton
                          && buttonRect(option.rect).contains(mouse->position().toPoint());
    if (type == QEvent::MouseButtonPress) {
        // A persistent index follows its cell when rows are inserted or removed before the
        // release.
        m_pressed = onButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
        return onButton;
    }
    // Qt sends this in place of the second press, so m_pressed stays clear and a double-click
    // emits buttonClicked once.
    if (type == QEvent::MouseButtonDblClick)
        return onButton;
    const bool clicked = onButton && m_pressed.isValid() && m_pressed == index;
    m_pressed = QPersistentModelIndex();
    if (clicked)
        Q_EMIT buttonClicked(index);
    return clicked;
}

} // namespace vitrana
