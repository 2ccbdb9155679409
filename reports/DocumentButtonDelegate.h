#pragma once

#include <QIcon>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace vitrana {

// A product name cell with a small document button at its right edge.
// The cell's text stays readable beside the button; only a click that
// starts and ends on the button counts.
class DocumentButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DocumentButtonDelegate(const QIcon &icon, QObject *parent = nullptr);

    // Where the button sits within a cell.
    static QRect buttonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void buttonClicked(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QIcon m_icon;
    QPersistentModelIndex m_pressed;
};

} // namespace vitrana
