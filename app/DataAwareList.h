#pragma once

#include <QColor>
#include <QTableView>

namespace vitrana {

class CurrentRowLink;
class ListRowDelegate;
class DataSource;
class Dataset;

// A one-column list bound to a data source: it shows the dataset's rows in
// dataset order and one of its fields; the focused row is the dataset's
// current row, both ways. Rows come in as the visitor scrolls, and the list
// also scrolls by dragging, as a kiosk screen is often touched.
class DataAwareList : public QTableView
{
    Q_OBJECT
public:
    explicit DataAwareList(QWidget *parent = nullptr);
    ~DataAwareList() override;

    void setDataSource(DataSource *source);
    // Shows a plain one-column model instead of a data source.
    void setPlainModel(QAbstractItemModel *model);
    DataSource *dataSource() const { return m_source; }
    // Shows the field of that name; switching the field repaints, it never
    // fetches again.
    void setFieldName(const QString &fieldName);
    QString fieldName() const { return m_fieldName; }
    Dataset *dataSet() const;

    // Letters typed at a kiosk list are not a search: the visitor moves
    // with the arrows, a click or a touch only.
    void keyboardSearch(const QString &) override {}

    // White on black with a grey line under each row; the colours of the
    // text, the rows and the selection are the palette's.
    void setHighContrast(bool on);

Q_SIGNALS:
    void cellClicked();
    void enterPressed();
    void escapePressed();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void replaceModel(QAbstractItemModel *model);
    void showField();
    void keepCurrentOnShownColumn(int shown);

    DataSource *m_source = nullptr;
    CurrentRowLink *m_rowLink = nullptr;
    QString m_fieldName;
    QMetaObject::Connection m_resetConnection;
    bool m_overrideCursor = false;
    ListRowDelegate *m_rows = nullptr;
    QColor m_frame;
};

} // namespace vitrana
