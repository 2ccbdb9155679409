/*
 * Runs a report as a modal dialog with two pages: categories first, then the products of the
 * chosen one. The constructor only builds models, views and buttons; the first show restores the
 * saved layouts and then opens the categories, while the products open in chooseCategory() with
 * the category key as parameter. Both lists act on their dataset's current row, so the handlers
 * read the dataset and not the view. Closing passes through done(), which stores the layouts, and
 * hiding gives the languages dataset its row back. Actions that can fail run inside the error
 * box's guard.
 */
#include "reports/ReportWindow.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenPlacement.h"
#include "reports/DocumentButtonDelegate.h"
#include "reports/DocumentPath.h"
#include "reports/GradientBar.h"
#include "reports/ListLayout.h"
#include "reports/ReportModel.h"
#include "reports/ReportTableView.h"
#include "resources/Resources.h"

namespace vitrana {

namespace {
QStringList fieldsOf(const QList<ColumnSpec> &columns)
{
    QStringList fields;
    for (const ColumnSpec &column : columns)
        fields << column.field;
    return fields;
}
} // namespace

// The models are children of the window; the views and buttons start without a parent and get one
// when makePage() puts them into layouts.
ReportWindow::ReportWindow(const ReportKind &kind, DataModule *dm, const DocumentOpener &documents,
                           const ErrorBox &errors, QWidget *parent)
    : QDialog(parent),
      m_kind(kind),
      m_dm(&DataModule::require(dm)),
      m_documents(documents),
      m_errors(errors),
      m_category((dm->*kind.categoryDataSet)()),
      m_product((dm->*kind.productDataSet)())
{
    setObjectName(kind.windowName);
    setWindowTitle(kind.caption);
    setModal(true);
    setSizeGripEnabled(false);
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setPixelSize(11);
    setFont(font);
    ScreenPlacement::maximise(this, ScreenPlacement::screenFor(parent));

    // The lists need their columns before the datasets first open, so the
    // saved layouts have something to apply to.
    m_category->fieldNames();
    m_product->fieldNames();

    // The same column list serves twice, here as the filter for fields and below as the order and
    // widths of the columns.
    auto *categoryModel = new ReportModel(m_category, fieldsOf(kind.categoryColumns), this);
    auto *productModel = new ReportModel(m_product, fieldsOf(kind.productColumns), this);
    // The product rows carry only a category id; the category dataset supplies the name shown in
    // its place.
    productModel->setLookup(kind.linkField, m_category, kind.keyField, kind.lookupNameField);

    m_categoryView = new ReportTableView(kind.categoryView, categoryModel, kind.sortable, m_errors);
    m_productView = new ReportTableView(kind.productView, productModel, kind.sortable, m_errors);
    // These are the defaults; openLists() later lays a saved layout over them, and without a file
    // they stay.
    m_categoryView->applyBuiltInLayout(kind.categoryColumns);
    m_productView->applyBuiltInLayout(kind.productColumns);

    // One delegate serves all document columns. A view does not take ownership of its delegates,
    // so the window is the parent.
    auto *buttons = new DocumentButtonDelegate(toolIcon(ToolIcon::Document), this);
    for (int column = 0; column < productModel->columnCount(); ++column) {
        // Set by logical column, so the buttons stay with their field when the user moves it.
        if (documentColumnSlot(productModel->fieldAt(column)) > 0)
            m_productView->setItemDelegateForColumn(column, buttons);
    }
    connect(buttons, &DocumentButtonDelegate::buttonClicked, this, &ReportWindow::documentButtonClicked);

    QPushButton *closeButton = makeButton(QStringLiteral("btKapat0"), QStringLiteral("&Kapat"));
    QPushButton *chooseButton = makeButton(QStringLiteral("btSec"), QStringLiteral("&Seç"));
    QPushButton *backButton = makeButton(QStringLiteral("btKapat1"), QStringLiteral("&Kapat"));
    connect(closeButton, &QPushButton::clicked, this, &ReportWindow::closeFromCategories);
    connect(chooseButton, &QPushButton::clicked, this, &ReportWindow::chooseCategory);
    connect(backButton, &QPushButton::clicked, this, &ReportWindow::backToCategories);
    // The clicked cell is not passed on: chooseCategory() reads the dataset's current row, which
    // follows the list's focus.
    connect(m_categoryView, &QAbstractItemView::doubleClicked, this, &ReportWindow::chooseCategory);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    // The order of adding fixes the page numbers used elsewhere: 0 for the categories, 1 for the
    // products.
    m_pages->addWidget(makePage(QStringLiteral("TabSheet1"), m_categoryView, {closeButton, chooseButton}));
    m_pages->addWidget(makePage(QStringLiteral("TabSheet2"), m_productView, {backButton}));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

QPushButton *ReportWindow::makeButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    // Enter in a list must not press whichever button a dialog would make
    // its default.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setMinimumWidth(100);
    return button;
}

QWidget *ReportWindow::makePage(const QString &name, ReportTableView *view, const QList<QPushButton *> &buttons)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *bar = new GradientBar(page);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    for (QPushButton *button : buttons)
        barLayout->addWidget(button);
    // Takes up the spare width, so the buttons stay together at the left.
    barLayout->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);
    layout->addWidget(bar);
    return page;
}

void ReportWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a return from minimised, and finds
    // m_languageRow still set. It is made before openLists() reopens the languages, and made anew
    // after a real hide has reset it.
    if (!event->spontaneous() && !m_languageRow)
        m_languageRow.emplace(m_dm->languages(), m_errors);
    if (m_shown)
        return;
    // Set before the lists open, so a failed opening is not tried again by the next show.
    m_shown = true;
    m_errors.guard([this] { openLists(); }, this);
}

void ReportWindow::hideEvent(QHideEvent *event)
{
    // Every way of closing hides the window (done(), a close request, a
    // plain hide); a hide the window system makes, such as minimising,
    // does not close it.
    if (!event->spontaneous() && m_languageRow) {
        m_errors.guard([this] { m_languageRow->restore(); }, this);
        // Emptied after the restore, so that the next show starts with a fresh one and a second
        // hide does nothing.
        m_languageRow.reset();
    }
    QDialog::hideEvent(event);
}

void ReportWindow::openLists()
{
    // Layouts come before the datasets open: a sort restored here makes the view fetch all rows as
    // soon as its dataset reports that it is open. A false result needs no handling, as the
    // built-in layout is already in place.
    ListLayout::restore(*m_categoryView, ProgramFolder::path() + m_kind.categoryLayoutFile);
    ListLayout::restore(*m_productView, ProgramFolder::path() + m_kind.productLayoutFile);
    m_pages->setCurrentIndex(0);
    m_category->reopen();
    m_dm->languages()->reopen();
}

void ReportWindow::done(int result)
{
    // Stored before the base class hides the window, and guarded so that a failure is reported and
    // closing goes on. A close request for a visible dialog arrives here too, through reject().
    m_errors.guard([this] { saveLayouts(); }, this);
    QDialog::done(result);
}

void ReportWindow::saveLayouts()
{
    // A program folder that cannot be written keeps the old layouts; the
    // window closes all the same.
    ListLayout::store(*m_categoryView, ProgramFolder::path() + m_kind.categoryLayoutFile);
    ListLayout::store(*m_productView, ProgramFolder::path() + m_kind.productLayoutFile);
}

void ReportWindow::keyPressEvent(QKeyEvent *event)
{
    // The window closes through its buttons only, as its layouts are
    // stored on the way.
    if (event->key() == Qt::Key_Escape) {
        // Marked as handled, so the key is not passed on to the parent widget either.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReportWindow::chooseCategory()
{
    m_errors.guard(
        [this] {
            // The page changes and the old products are closed first, so rows of the previous
            // category are not on view while the fetch runs.
            m_pages->setCurrentIndex(1);
            m_product->close();
            // Read before fetchAll(), so it is the key of the row that was current when the user
            // chose.
            const int key = m_category->fieldAsInt(m_kind.keyField);
            // Every category name must be at hand for the link column; a
            // failed fetch has been reported and the list stays as it is.
            if (!m_category->fetchAll())
                return;
            // The statement takes its parameter when it opens, so the key must be in place first.
            m_product->setParamInt(m_kind.parameterName, key);
            m_product->open();
        },
        this);
}

void ReportWindow::closeFromCategories()
{
    // For a visible dialog this leads through reject() to done(), where the layouts are stored.
    close();
}

void ReportWindow::backToCategories()
{
    // The products stay open behind the first page; the next chooseCategory() closes them.
    m_errors.guard([this] { m_pages->setCurrentIndex(0); }, this);
}

void ReportWindow::documentButtonClicked(const QModelIndex &index)
{
    m_errors.guard(
        [&] {
            const auto *model = m_productView->reportModel();
            // The column is a logical one, so moving columns does not matter: a click under
            // PRODUCT_NAME_07 gives slot 7. A slot of 0 means no document column and ends the
            // action.
            const int slot = documentColumnSlot(model->fieldAt(index.column()));
            if (slot <= 0)
                return;
            // The index counts rows as sorted, the dataset as fetched, hence the mapping. It must
            // precede openDocument(), which passes on the dataset and no row of its own.
            m_product->setCurrentRow(model->mapToSource(index).row());
            openDocument(slot);
        },
        this);
}

void ReportWindow::openDocument(int slot)
{
    openProductDocument(*m_dm, *m_product, slot,
                        {QStringLiteral("Önce PDF dosya ismini seçiniz."), QStringLiteral("PDF Seçiniz")}, m_documents,
                        m_errors, this);
}

} // namespace vitrana
