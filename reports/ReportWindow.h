#pragma once

#include <optional>

#include <QDialog>

#include "platform/DocumentOpener.h"
#include "platform/ErrorBox.h"
#include "reports/CurrentRowKeeper.h"
#include "reports/ReportKind.h"

class QPushButton;
class QStackedWidget;

namespace vitrana {

class Dataset;
class DocumentButtonDelegate;
class ReportModel;
class ReportTableView;
class DataModule;

// The products-by-category report: page 0 lists the categories, page 1
// the products linked to the chosen one with every column, and each
// product name cell opens that language's document. Sectors and groups
// differ only in their ReportKind. Shown modally and destroyed by whoever
// opened it; the column layouts live in files beside the program. While
// shown it reads the catalogue in the first language; the shared language
// row goes back where it was when the window closes or goes.
class ReportWindow : public QDialog
{
    Q_OBJECT
public:
    // Product documents go to documents; failures are shown in errors.
    ReportWindow(const ReportKind &kind, DataModule *dm, const DocumentOpener &documents, const ErrorBox &errors,
                 QWidget *parent = nullptr);

    const ReportKind &kind() const { return m_kind; }

    // Opens the document of language column nn of the current product.
    void openDocument(int slot);

public Q_SLOTS:
    void chooseCategory();
    void closeFromCategories();
    void backToCategories();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openLists();
    void saveLayouts();
    QWidget *makePage(const QString &name, ReportTableView *view, const QList<QPushButton *> &buttons);
    QPushButton *makeButton(const QString &name, const QString &caption);
    void documentButtonClicked(const QModelIndex &index);

    const ReportKind &m_kind;
    DataModule *m_dm;
    DocumentOpener m_documents;
    ErrorBox m_errors;
    Dataset *m_category;
    Dataset *m_product;
    QStackedWidget *m_pages = nullptr;
    ReportTableView *m_categoryView = nullptr;
    ReportTableView *m_productView = nullptr;
    bool m_shown = false;
    // The language row the main window was on: the window moves it while
    // open and gives it back however it closes.
    std::optional<CurrentRowKeeper> m_languageRow;
};

// Products by sector.
class SectorReportWindow : public ReportWindow
{
    Q_OBJECT
public:
    SectorReportWindow(DataModule *dm, const DocumentOpener &documents, const ErrorBox &errors,
                       QWidget *parent = nullptr)
        : ReportWindow(sectorReport(), dm, documents, errors, parent)
    {
    }
};

// Products by group; its lists keep dataset order.
class GroupReportWindow : public ReportWindow
{
    Q_OBJECT
public:
    GroupReportWindow(DataModule *dm, const DocumentOpener &documents, const ErrorBox &errors,
                      QWidget *parent = nullptr)
        : ReportWindow(groupReport(), dm, documents, errors, parent)
    {
    }
};

} // namespace vitrana
