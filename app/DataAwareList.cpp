#include "app/DataAwareList.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDevice>
#include <QKeyEvent>
#include <QPainter>
#include <QScroller>

#include "app/ListRowDelegate.h"
#include "data/CurrentRowLink.h"
#include "data/DataSource.h"
#include "data/Dataset.h"
#include "platform/ErrorBox.h"

namespace vitrana {

namespace {
bool hasTouchScreen()
{
    const QList<const QInputDevice *> devices = QInputDevice::devices();
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice *device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen;
    });
}
} // namespace

DataAwareList::DataAwareList(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the list for the next control; the arrows move in it.
    setTabKeyNavigation(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    // Horizontal lines only, between the rows, and a thin frame: drawn
    // from the palette, which high contrast replaces.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette look = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        look.setColor(group, QPalette::Base, Qt::white);
        look.setColor(group, QPalette::Highlight, QColor(0x1d, 0x4f, 0x7a));
        look.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(look);
    m_rows = new ListRowDelegate(this);
    setItemDelegate(m_rows);
    setHighContrast(false);
    // Kiosk screens are often touched: a finger drags the rows. Without a
    // touch screen there is nothing to grab (and Qt would keep the unused
    // recognizer for the rest of the run).
    if (hasTouchScreen())
        QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT cellClicked();
    });
}

DataAwareList::~DataAwareList()
{
    if (m_overrideCursor)
        QApplication::restoreOverrideCursor();
}

Dataset *DataAwareList::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DataAwareList::setDataSource(DataSource *source)
{
    if (source == m_source)
        return;
    disconnect(m_resetConnection);
    delete m_rowLink;
    m_rowLink = nullptr;
    m_source = source;
    Dataset *dts = dataSet();
    replaceModel(dts);
    if (!dts)
        return;
    // After a reset the columns are new: show the bound field again.
    m_resetConnection = connect(dts, &QAbstractItemModel::modelReset, this, [this] { showField(); });
    showField();
    m_rowLink = new CurrentRowLink(
        this, dts, [this](int row) { return model()->index(row, qMax(0, dataSet()->findField(m_fieldName))); },
        [](const QModelIndex &cell) { return cell.row(); });
}

void DataAwareList::setPlainModel(QAbstractItemModel *plain)
{
    setDataSource(nullptr);
    replaceModel(plain);
    showField();
}

void DataAwareList::replaceModel(QAbstractItemModel *model)
{
    // A view never deletes the selection model it replaces. Nor does a
    // table its headers': QTableView::setModel gives each header one of its
    // own, made for the new model and at once replaced by the table's. Left
    // alone they would pile up under the list with every new source, each
    // connected to its model's signals, for as long as the kiosk runs.
    QItemSelectionModel *previous = selectionModel();
    setModel(model);
    if (previous != selectionModel())
        delete previous;
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        for (QItemSelectionModel *own : header->findChildren<QItemSelectionModel *>(Qt::FindDirectChildrenOnly)) {
            if (own != header->selectionModel())
                delete own;
        }
    }
}

void DataAwareList::setFieldName(const QString &fieldName)
{
    m_fieldName = fieldName;
    showField();
}

void DataAwareList::showField()
{
    Dataset *dts = dataSet();
    if (!dts) {
        // A list given a plain model (the search's results) shows its one
        // column across the width.
        if (model() && model()->columnCount() > 0)
            setColumnWidth(0, viewport()->width());
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
        return;
    }
    // A field the dataset does not have shows nothing, as an unbound column.
    const int shown = dts->findField(m_fieldName);
    for (int column = 0; column < dts->columnCount(); ++column)
        setColumnHidden(column, column != shown);
    if (shown >= 0) {
        setColumnWidth(shown, viewport()->width());
        keepCurrentOnShownColumn(shown);
    }
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
}

void DataAwareList::keepCurrentOnShownColumn(int shown)
{
    // The arrow keys move from the current index; left on a column that is
    // now hidden (the field of the language before a switch), they find no
    // visible cell to go to.
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.column() == shown)
        return;
    setCurrentIndex(model()->index(current.row(), shown));
}

void DataAwareList::setHighContrast(bool on)
{
    m_frame = on ? QColor(Qt::white) : QColor(0x9a, 0xa8, 0xb6);
    m_rows->setLineColour(on ? QColor(0x80, 0x80, 0x80) : QColor(0xd5, 0xdd, 0xe5));
    update();
    viewport()->update();
}

bool DataAwareList::event(QEvent *event)
{
    const bool handled = QTableView::event(event);
    // The frame, round the rows and the scroll bar: the plain box keeps its
    // room and is drawn over in the list's own colour (the palette's frame
    // colour is also the scroll bar's arrows').
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        painter.setPen(m_frame);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    return handled;
}

void DataAwareList::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Rows grow with the font, for large text as for a scaled design. A
    // list in sight lays its rows out now rather than after the window is
    // drawn, which drew it a second time.
    if (event->type() == QEvent::FontChange) {
        showField();
        if (isVisible())
            doItemsLayout();
    }
}

void DataAwareList::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    showField();
}

void DataAwareList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataAwareList::enterEvent(QEnterEvent *event)
{
    if (!m_overrideCursor) {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        m_overrideCursor = true;
    }
    QTableView::enterEvent(event);
}

void DataAwareList::leaveEvent(QEvent *event)
{
    if (m_overrideCursor) {
        QApplication::restoreOverrideCursor();
        m_overrideCursor = false;
    }
    QTableView::leaveEvent(event);
}

} // namespace vitrana
