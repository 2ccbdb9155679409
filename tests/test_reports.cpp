// The sector and group report windows and the main window's staff commands
// on a real embedded catalogue: the lists' columns, choosing a category,
// the focused row, sorting, the layout files, the document buttons, and
// the commands that open the windows and close the database.

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "data/DataModule.h"
#include "platform/AppVersion.h"
#include "platform/DocumentOpener.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramFolder.h"
#include "reports/DocumentButtonDelegate.h"
#include "reports/GradientBar.h"
#include "reports/ReportModel.h"
#include "reports/ReportTableView.h"
#include "reports/ReportWindow.h"
#include "reports/StaffCommands.h"
#include "resources/Resources.h"
#include "TestSupport.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
// One report made through the ErrorBox callback. Reports are appended in the order they arrive, so
// tests can check both how many there were and what the first one said.
struct Shown
{
    ErrorBox::Kind kind;
    QString caption;
    QString text;
};

// Builds the ten per-language field names by joining the prefix with the suffix of slots 1 to 10.
// Ten is fixed here and doesn't depend on how many languages the catalogue holds: init adds three,
// and the lists are still expected to show all ten name columns.
QStringList numbered(const QString &prefix)
{
    QStringList fields;
    for (int slot = 1; slot <= 10; ++slot)
        fields << prefix + catalogue::languageSuffix(slot);
    return fields;
}

// Expected left-to-right order: two key columns and ten names, twelve in all. These constants are
// filled during static initialisation, so languageSuffix is called before the test's main function
// starts.
const QStringList kSectorColumns = QStringList{"SECTOR_ID", "SECTOR_KODU"} + numbered("SECTOR_NAME_");
const QStringList kGroupColumns = QStringList{"GROUP_ID", "GROUP_CODE"} + numbered("GROUP_NAME_");
// Expected columns of a product list: seven fixed ones and ten names, seventeen in all. The sector
// and group windows differ only in the first column, the key of the link row, and the third, the
// category the link points to.
QStringList productColumns(const QString &linkKey, const QString &linkCategory)
{
    return QStringList{linkKey, "PRODUCT_ID", linkCategory, "PRODUCT_ID1", "SECTOR_ID", "GROUP_ID", "PRODUCT_CODE"}
           + numbered("PRODUCT_NAME_");
}

// Header texts of the visible columns, left to right.
QStringList visibleHeaders(const ReportTableView *view)
{
    // Walks visual positions and translates each one to its logical column, because the model and
    // the hidden flag go by logical index. A column dragged to the front is therefore reported
    // first, although its logical index hasn't changed.
    QStringList texts;
    const QHeaderView *header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            texts << view->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return texts;
}

// Reads one column through the view's own model, so the texts come in the order the list shows,
// sorted if the list is sorted. Only rows the model already has are returned; nothing is scrolled
// or fetched first, which sortedListCoversEveryRow relies on.
QStringList columnTexts(const ReportTableView *view, const QString &field)
{
    QStringList texts;
    const int column = view->columnOf(field);
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}
} // namespace

// Fixture for all the report tests. Qt Test calls init and cleanup around each test function and
// each of its data rows, so every run starts with a new database, a new data module and empty
// records. The windows are locals of the test functions and are gone before cleanup drops the
// module they point to.
class ReportsTest : public QObject
{
    Q_OBJECT

private:
    // Provides the database path that m_dm connects to, so it has to outlive the module. It is
    // declared before m_dm, and cleanup releases the two in the same order.
    std::unique_ptr<Sandbox> m_sandbox;
    // What the windows and the catalogue's datasets would show: recorded.
    ErrorBox m_errors{[this](ErrorBox::Kind kind, const QString &caption, const QString &text) {
        m_shown.append({kind, caption, text});
    }};
    // What the windows hand to the desktop: recorded, taken unless a test
    // plays a desktop that cannot open it.
    DocumentOpener m_documents;
    // Windows and staff commands receive this as a raw pointer. Reset or replace it only while
    // none of them is in use.
    std::unique_ptr<DataModule> m_dm;
    // An empty list at the end of a test means that nothing was reported to the user on the way.
    QList<Shown> m_shown;
    // URLs are recorded when they are handed over, so one that the desktop then refuses is in the
    // list too.
    QList<QUrl> m_opened;

    // Every kind other than "frRSector" gives the group window, so a misspelt kind isn't caught
    // here. windowLook compares the object name with the kind and so ties the two together.
    std::unique_ptr<ReportWindow> makeWindow(const QString &kind)
    {
        if (kind == QLatin1String("frRSector"))
            return std::make_unique<SectorReportWindow>(m_dm.get(), m_documents, m_errors);
        return std::make_unique<GroupReportWindow>(m_dm.get(), m_documents, m_errors);
    }

    // Uses show() rather than exec(), so the call returns at once and the test can drive the
    // window itself. The caller owns the window.
    std::unique_ptr<ReportWindow> showWindow(const QString &kind)
    {
        auto window = makeWindow(kind);
        window->show();
        return window;
    }

    // Finds one of the window's two lists by the object name its ReportKind gives, so the same
    // test code serves both windows. The result is null if the window has no such child.
    static ReportTableView *list(ReportWindow *window, bool products)
    {
        const ReportKind &kind = window->kind();
        return window->findChild<ReportTableView *>(products ? kind.productView : kind.categoryView);
    }

    // Focuses a category and presses the select button, as a user would. The row is a row of the
    // list as shown, so under a sort it can differ from the dataset's row. The column is whichever
    // stands leftmost now, since logical column 0 may have been moved away by a stored layout.
    static void chooseCategory(ReportWindow *window, int row)
    {
        ReportTableView *view = list(window, false);
        view->setCurrentIndex(view->model()->index(row, view->horizontalHeader()->logicalIndex(0)));
        QTest::mouseClick(window->findChild<QPushButton *>("btSec"), Qt::LeftButton);
    }

    // Page 0 holds the categories and page 1 the products. windowLook pins the order of the two
    // pages.
    static int page(ReportWindow *window)
    {
        return window->findChild<QStackedWidget *>("RzPageControl1")->currentIndex();
    }

    // Presses the document button in column field of a row.
    static void pressDocumentButton(ReportTableView *view, int row, const QString &field)
    {
        // Scrolling has to come first: visualRect is in viewport coordinates, and the columns of
        // the higher slots may lie beyond the right edge, where a click would miss them. The click
        // point is then taken from the delegate's own button rectangle, so it follows any change
        // to the button's geometry.
        const QModelIndex index = view->model()->index(row, view->columnOf(field));
        view->scrollTo(index);
        const QPoint point = DocumentButtonDelegate::buttonRect(view->visualRect(index)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    }

    // Returns the text of a layout file in the program folder, or an empty string if it can't be
    // opened. A check that some text is absent therefore also passes when there is no file, so
    // test for the file itself first.
    static QString closeLayoutText(const QString &file)
    {
        QFile text(ProgramFolder::path() + file);
        return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
    }

    // Replaces the module and connects it to the sandbox's database. The assignment destroys the
    // previous module before connectDatabase runs, so the old and the new one are never connected
    // at the same time. Read-only is the default; only the test of the closing commit asks for a
    // writing module.
    void connectDataModule(Transaction::Mode mode = Transaction::Mode::ReadOnly)
    {
        m_dm = std::make_unique<DataModule>(mode, m_errors);
        m_dm->connectDatabase(m_sandbox->databasePath(), QStringLiteral("SYSDBA"), QString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        initResources();
    }

    // Builds the catalogue the other tests take their numbers from. The order of the calls
    // matters: rows are expected in the order they are added, and the writer must have committed
    // before the module connects.
    void init()
    {
        m_shown.clear();
        m_opened.clear();
        // This callback returns nothing, which counts as the desktop having taken the document. A
        // callback that returns false plays a desktop that refused it.
        m_documents = DocumentOpener([this](const QUrl &url) { m_opened.append(url); });
        m_sandbox = std::make_unique<Sandbox>();
        m_sandbox->createCatalogue();
        auto writer = m_sandbox->writer();
        // The three languages become records 1 to 3, with the picture folders TR, EN and FR.
        // Product slots go up to 10, so slots 4 and above have no language of their own.
        writer->addLanguage(languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
        writer->addLanguage(languageRow(QStringLiteral("English"), QStringLiteral("EN")));
        writer->addLanguage(languageRow(QStringLiteral("Français"), QStringLiteral("FR")));
        // Food becomes row 0 and textile row 1 of the sector list, kitchen row 0 and garden row 1
        // of the group list. Tests pass these row numbers to chooseCategory.
        const int food = writer->addSector(QStringLiteral("S-FOOD"), namesIn(QStringLiteral("Food")));
        const int textile = writer->addSector(QStringLiteral("S-TEX"), namesIn(QStringLiteral("Textile")));
        const int kitchen = writer->addGroup(QStringLiteral("G-KIT"), namesIn(QStringLiteral("Kitchen")));
        const int garden = writer->addGroup(QStringLiteral("G-GAR"), namesIn(QStringLiteral("Garden")));
        // Linked twice to its sector and its group: listed twice.
        writer->addProduct({QStringLiteral("P1"), food, kitchen, namesIn(QStringLiteral("Mixer")),
                            {"mixer_tr.pdf", "mixer_en.pdf", QString(), "mixer_04.pdf", "mixer_05.pdf"}});
        // The link calls take no product and apply to the one added last, so they have to follow
        // its addProduct directly. With P1 linked twice and P2 once, the food sector lists P1, P1,
        // P2 as rows 0, 1 and 2.
        writer->linkToSector(food);
        writer->linkToSector(food);
        writer->linkToGroup(kitchen);
        writer->linkToGroup(kitchen);
        // Only slot 1 has a document name, so P2 in slot 2 serves as the case of a product without
        // a file for that language.
        writer->addProduct({QStringLiteral("P2"), food, kitchen, namesIn(QStringLiteral("Kettle")),
                            {"kettle_tr.pdf"}});
        writer->linkToSector(food);
        writer->linkToGroup(kitchen);
        // Document names that try to leave the picture folder.
        writer->addProduct({QStringLiteral("P3"), textile, garden, namesIn(QStringLiteral("Loom")),
                            {"..\\..\\outside.pdf", "/etc/passwd", "manuals\\loom.pdf", "sub/../../x.pdf",
                             "C:\\Windows\\x.pdf"}});
        writer->linkToSector(textile);
        writer->linkToGroup(garden);
        // The writer is committed and destroyed before the module connects, so the two never hold
        // the database together and the module sees the finished catalogue.
        writer->commit();
        writer.reset();
        connectDataModule();
    }

    void cleanup()
    {
        // The module goes first so that its connection is closed before the sandbox that holds the
        // database is taken away. Qt Test runs this after a failed test as well.
        m_dm.reset();
        m_sandbox.reset();
        m_documents = DocumentOpener();
    }

    void windowLook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("sector") << "frRSector" << "Sektöre göre ürünler";
        QTest::newRow("group") << "frRGroup" << "Gruplara göre rapor";
    }

    // Pins the fixed properties of a freshly shown window, several of which other tests build on:
    // the page names and their order, the button names and the row indicator header.
    void windowLook()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        auto window = showWindow(kind);
        QCOMPARE(window->objectName(), kind);
        QCOMPARE(window->windowTitle(), caption);
        // The window is modal even when opened with show(), so the property belongs to the window
        // and doesn't come from exec().
        QVERIFY(window->isModal());
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QCOMPARE(window->font().pixelSize(), 11);
        QCOMPARE(window->font().families().value(0), QStringLiteral("MS Sans Serif"));
        const QStringList pages{"TabSheet1", "TabSheet2"};
        auto *stack = window->findChild<QStackedWidget *>("RzPageControl1");
        // Checked before use, because the loop below dereferences the pointer.
        QVERIFY(stack);
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(stack->widget(i)->objectName(), pages.at(i));
        QCOMPARE(stack->currentIndex(), 0);
        const auto bars = window->findChildren<GradientBar *>();
        QCOMPARE(bars.size(), 2);
        for (GradientBar *bar : bars)
            QCOMPARE(bar->height(), 41);
        QCOMPARE(window->findChild<QPushButton *>("btKapat0")->text(), QStringLiteral("&Kapat"));
        QCOMPARE(window->findChild<QPushButton *>("btSec")->text(), QStringLiteral("&Seç"));
        QCOMPARE(window->findChild<QPushButton *>("btKapat1")->text(), QStringLiteral("&Kapat"));
        // Every list: a row indicator, nothing editable.
        for (bool products : {false, true}) {
            ReportTableView *view = list(window.get(), products);
            // focusedRowIsCurrentRow casts this header without checking its type and depends on
            // this holding.
            QVERIFY(qobject_cast<RowIndicatorHeader *>(view->verticalHeader()));
            QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        }
        ReportTableView *categories = list(window.get(), false);
        // The edit triggers only stop the view from starting an editor. The model's flags are
        // checked too, so that the cells are read-only whatever view shows them.
        QVERIFY(!(categories->model()->flags(categories->model()->index(0, 0)) & Qt::ItemIsEditable));
        window->close();
    }

    void columnsInOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("products");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("sectors") << "frRSector" << false << kSectorColumns;
        QTest::newRow("sector products") << "frRSector" << true << productColumns("PRSECTORS_ID", "SECTORS_ID");
        QTest::newRow("groups") << "frRGroup" << false << kGroupColumns;
        QTest::newRow("group products") << "frRGroup" << true << productColumns("PRGROUPS_ID", "GROUPS_ID");
    }

    // Compares the model's columns, the visible headers and the column chooser with one expected
    // list. No category has been chosen yet, so the product lists must have their full set of
    // columns before any product is listed.
    void columnsInOrder()
    {
        QFETCH(QString, kind);
        QFETCH(bool, products);
        QFETCH(QStringList, columns);
        auto window = showWindow(kind);
        ReportTableView *view = list(window.get(), products);
        QVERIFY(view);
        QCOMPARE(view->model()->columnCount(), columns.size());
        QCOMPARE(visibleHeaders(view), columns);
        // The sector id is the one column whose built-in width is pinned.
        // builtInLayoutWhenFileUnusable expects the same 94 after a damaged layout file.
        if (kind == QLatin1String("frRSector") && !products)
            QCOMPARE(view->horizontalHeader()->sectionSize(view->columnOf("SECTOR_ID")), 94);
        // The column chooser offers the same columns in the same order.
        std::unique_ptr<QMenu> chooser(view->createColumnChooser(nullptr));
        QStringList entries;
        // With no layout file stored yet every column is visible, so every entry must be ticked.
        for (QAction *action : chooser->actions()) {
            QVERIFY(action->isCheckable() && action->isChecked());
            entries << action->text();
        }
        QCOMPARE(entries, columns);
        window->close();
    }

    void choosingListsLinkedProducts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("linkField");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("secondName");
        QTest::newRow("sector") << "frRSector" << "SECTORS_ID" << "Food 01" << "Textile 01";
        QTest::newRow("group") << "frRGroup" << "GROUPS_ID" << "Kitchen 01" << "Garden 01";
    }

    // Goes through both categories in one window, the first by the select button and the second by
    // a double click. The second listing therefore also shows that the products of the first are
    // replaced and not added to.
    void choosingListsLinkedProducts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, linkField);
        QFETCH(QString, firstName);
        QFETCH(QString, secondName);
        auto window = showWindow(kind);
        ReportTableView *products = list(window.get(), true);

        // Row 0 is food or kitchen. Both link P1 twice and P2 once, so one expected list serves
        // both windows.
        chooseCategory(window.get(), 0);
        QCOMPARE(page(window.get()), 1);
        QCOMPARE(columnTexts(products, "PRODUCT_CODE"), (QStringList{"P1", "P1", "P2"}));
        // The link column shows the category's first name, not its id.
        QCOMPARE(columnTexts(products, linkField), (QStringList{firstName, firstName, firstName}));
        QCOMPARE(columnTexts(products, "PRODUCT_NAME_02"), (QStringList{"Mixer 02", "Mixer 02", "Kettle 02"}));

        // The close button of the product page leads back to the categories and leaves the window
        // open. Only btKapat0 on the first page closes it.
        QTest::mouseClick(window->findChild<QPushButton *>("btKapat1"), Qt::LeftButton);
        QCOMPARE(page(window.get()), 0);

        // A double click on a category is the same as the select button.
        ReportTableView *categories = list(window.get(), false);
        const QModelIndex second = categories->model()->index(1, categories->columnOf(kind == "frRSector"
                                                                                         ? "SECTOR_KODU"
                                                                                         : "GROUP_CODE"));
        const QPoint point = categories->visualRect(second).center();
        // The single click puts the focus on the row first, so the double click falls on a row
        // that is already current.
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(categories->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(page(window.get()), 1);
        QCOMPARE(columnTexts(products, "PRODUCT_CODE"), QStringList{"P3"});
        QCOMPARE(columnTexts(products, linkField), QStringList{secondName});
        QVERIFY(m_shown.isEmpty());
        window->close();
    }

    // The list's focus and the dataset's current row follow each other in both directions. The
    // first half checks this with equal row numbers, the second under a sort that makes them
    // differ.
    void focusedRowIsCurrentRow()
    {
        auto window = showWindow("frRSector");
        ReportTableView *view = list(window.get(), false);
        Dataset *sectors = m_dm->sectors();
        QCOMPARE(sectors->currentRow(), 0);
        QCOMPARE(view->currentIndex().row(), 0);

        // Dataset to list.
        sectors->setCurrentRow(1);
        QCOMPARE(view->currentIndex().row(), 1);
        QCOMPARE(static_cast<RowIndicatorHeader *>(view->verticalHeader())->markedRow(), 1);
        // List to dataset.
        view->setCurrentIndex(view->model()->index(0, 1));
        QCOMPARE(sectors->currentRow(), 0);

        // Sorted descending by code, the list's first row is the dataset's
        // second, and choosing it lists that sector's products.
        const int code = view->columnOf("SECTOR_KODU");
        // Sorting reorders only the list. List row 0 is now S-TEX, which is dataset row 1, and
        // list row 1 is S-FOOD, dataset row 0. From here on every row number has to be translated
        // between the two.
        view->sortByColumn(code, Qt::DescendingOrder);
        QCOMPARE(columnTexts(view, "SECTOR_KODU"), (QStringList{"S-TEX", "S-FOOD"}));
        QCOMPARE(view->currentIndex().row(), 1); // still the food sector
        QCOMPARE(sectors->currentRow(), 0);
        view->setCurrentIndex(view->model()->index(0, code));
        QCOMPARE(sectors->currentRow(), 1);
        QCOMPARE(sectors->fieldAsString("SECTOR_KODU"), QStringLiteral("S-TEX"));
        // The opposite direction under the same sort: dataset row 0 has to move the focus to list
        // row 1.
        sectors->setCurrentRow(0);
        QCOMPARE(view->currentIndex().row(), 1);
        sectors->setCurrentRow(1);
        // The row was set through the dataset and not by a click in the list. P3 in the result
        // shows that the button acts on S-TEX, the row both sides now agree on.
        QTest::mouseClick(window->findChild<QPushButton *>("btSec"), Qt::LeftButton);
        QCOMPARE(columnTexts(list(window.get(), true), "PRODUCT_CODE"), QStringList{"P3"});
        window->close();
    }

    void sortingOnlyInSectorWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("codeField");
        QTest::addColumn<bool>("sortable");
        QTest::addColumn<QStringList>("datasetOrder");
        // The two orders fail differently. S-FOOD, S-TEX is already ascending, so in the sector
        // window only the second click visibly changes the rows. G-KIT, G-GAR is not, so in the
        // group window the first click would already show an unwanted sort.
        QTest::newRow("sector") << "frRSector" << "SECTOR_KODU" << true << QStringList{"S-FOOD", "S-TEX"};
        QTest::newRow("group") << "frRGroup" << "GROUP_CODE" << false << QStringList{"G-KIT", "G-GAR"};
    }

    void sortingOnlyInSectorWindow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, codeField);
        QFETCH(bool, sortable);
        QFETCH(QStringList, datasetOrder);
        auto window = showWindow(kind);
        for (bool products : {false, true}) {
            ReportTableView *view = list(window.get(), products);
            QCOMPARE(view->isSortingEnabled(), sortable);
        }
        ReportTableView *view = list(window.get(), false);
        // Until a header is clicked the rows come in dataset order.
        QCOMPARE(columnTexts(view, codeField), datasetOrder);
        QHeaderView *header = view->horizontalHeader();
        // A point halfway down the header and five pixels into the section, clear of the edge,
        // where a press would start a resize instead of a sort. sectionViewportPosition already
        // allows for horizontal scrolling.
        const QPoint codeHeader(header->sectionViewportPosition(view->columnOf(codeField)) + 5, header->height() / 2);
        QStringList ascending = datasetOrder;
        ascending.sort();
        // Swapping the two entries is enough to reverse the list, as each category list holds
        // exactly two rows.
        QStringList descending{ascending.at(1), ascending.at(0)};
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, codeHeader);
        QCOMPARE(columnTexts(view, codeField), sortable ? ascending : datasetOrder);
        // A second click on the same header turns the order round. In the group window it must
        // again change nothing.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, codeHeader);
        QCOMPARE(columnTexts(view, codeField), sortable ? descending : datasetOrder);
        window->close();
    }

    void layoutKeptBetweenUses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("products");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("widened");
        QTest::addColumn<QString>("moved");
        // Each of the four lists has a layout file of its own. The hidden, widened and moved
        // columns differ within each row, so no change can mask another.
        QTest::newRow("sectors") << "frRSector" << false << "cxGrid1DBTableVievRaporSektor.ini" << "SECTOR_KODU"
                                 << "SECTOR_NAME_02" << "SECTOR_NAME_03";
        QTest::newRow("sector products") << "frRSector" << true << "cxGridDBTableViewRaporSektorDetay.ini"
                                         << "PRODUCT_ID1" << "PRODUCT_CODE" << "PRODUCT_NAME_04";
        QTest::newRow("groups") << "frRGroup" << false << "cxGrid1DBTableVievRaporGroup.ini" << "GROUP_CODE"
                                << "GROUP_NAME_02" << "GROUP_NAME_03";
        QTest::newRow("group products") << "frRGroup" << true << "cxGridDBTableViewRaporGroupDetay.ini"
                                        << "GROUPS_ID" << "PRODUCT_CODE" << "PRODUCT_NAME_04";
    }

    // Changes one list in a first window, closes it, and expects a second window to look the same.
    // The first window is destroyed at the end of its block, so the second can have the layout
    // only from the file.
    void layoutKeptBetweenUses()
    {
        QFETCH(QString, kind);
        QFETCH(bool, products);
        QFETCH(QString, file);
        QFETCH(QString, hidden);
        QFETCH(QString, widened);
        QFETCH(QString, moved);
        // Whatever the file held before is replaced, not merged.
        m_sandbox->writeFile(file, "[Stale]\nLeftOver=1\n");
        QStringList expected;
        {
            auto window = showWindow(kind);
            ReportTableView *view = list(window.get(), products);
            QHeaderView *header = view->horizontalHeader();
            // The hidden column had a width of its own before it went.
            header->resizeSection(view->columnOf(hidden), 77);
            std::unique_ptr<QMenu> chooser(view->createColumnChooser(nullptr));
            // The chooser's actions carry the field name as their object name. Triggering a ticked
            // one unticks it and hides the column.
            chooser->findChild<QAction *>(hidden)->trigger();
            QVERIFY(header->isSectionHidden(view->columnOf(hidden)));
            header->resizeSection(view->columnOf(widened), 213);
            // moveSection works on visual positions while columnOf gives a logical index, hence
            // the conversion. Position 0 makes the moved column the first header.
            header->moveSection(header->visualIndex(view->columnOf(moved)), 0);
            expected = visibleHeaders(view);
            QCOMPARE(expected.first(), moved);
            QVERIFY(!expected.contains(hidden));
            // Closing is what writes the layout. The button on the category page is used for the
            // product lists too, so both lists must be stored whichever page is showing.
            QTest::mouseClick(window->findChild<QPushButton *>("btKapat0"), Qt::LeftButton);
            QVERIFY(!window->isVisible());
        }
        // Comes before the text check, which would also pass on a file that was never written.
        QVERIFY(QFileInfo(ProgramFolder::path() + file).isFile());
        QVERIFY(!closeLayoutText(file).contains(QStringLiteral("LeftOver")));

        auto window = showWindow(kind);
        ReportTableView *view = list(window.get(), products);
        QHeaderView *header = view->horizontalHeader();
        QCOMPARE(visibleHeaders(view), expected);
        QVERIFY(header->isSectionHidden(view->columnOf(hidden)));
        QCOMPARE(header->sectionSize(view->columnOf(widened)), 213);
        // The layout survives the datasets reopening under it.
        chooseCategory(window.get(), 0);
        QCOMPARE(visibleHeaders(view), expected);
        // Qt reports a size of 0 for a hidden section, so the column has to be shown before its
        // width can be read. Getting 77 back means that the width was stored although the column
        // was hidden when the file was written.
        header->setSectionHidden(view->columnOf(hidden), false);
        QCOMPARE(header->sectionSize(view->columnOf(hidden)), 77);
        window->close();

        // Stored again on closing: the column is back in the file.
        QVERIFY(closeLayoutText(file).contains(QStringLiteral("Visible=true")));
        QVERIFY(!closeLayoutText(file).contains(QStringLiteral("Visible=false")));
    }

    // The sort set in the first window reaches the second through the layout file: its rows come
    // in descending order without a click on a header.
    void sortOrderKept()
    {
        {
            auto window = showWindow("frRSector");
            ReportTableView *view = list(window.get(), false);
            view->sortByColumn(view->columnOf("SECTOR_KODU"), Qt::DescendingOrder);
            window->close();
        }
        auto window = showWindow("frRSector");
        QCOMPARE(columnTexts(list(window.get(), false), "SECTOR_KODU"), (QStringList{"S-TEX", "S-FOOD"}));
        window->close();
    }

    void builtInLayoutWhenFileUnusable_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("file removed") << "remove";
        QTest::newRow("file is a folder") << "folder";
        QTest::newRow("values out of range") << "garbage";
    }

    // The first window stores a layout that hides SECTOR_KODU, then the file is taken away or
    // spoilt. If anything of that layout were still used, the column would be absent from the
    // second window.
    void builtInLayoutWhenFileUnusable()
    {
        QFETCH(QString, damage);
        const QString file = QStringLiteral("cxGrid1DBTableVievRaporSektor.ini");
        {
            auto window = showWindow("frRSector");
            ReportTableView *view = list(window.get(), false);
            view->horizontalHeader()->setSectionHidden(view->columnOf("SECTOR_KODU"), true);
            window->close();
        }
        const QString path = ProgramFolder::path() + file;
        // Also proves that closing the first window had written the file. The path has to be free
        // before a folder can be made in its place.
        QVERIFY(QFile::remove(path));
        if (damage == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (damage == QLatin1String("garbage")) {
            // A negative width, a position that isn't a number, a width far too large and a line
            // that is no key and value at all. None of them may change the column order or the
            // width of 94, and none may be reported.
            m_sandbox->writeFile(file, "[Column_SECTOR_ID]\nWidth=-40\nPosition=banana\n"
                                       "[Column_SECTOR_NAME_01]\nWidth=99999999\n\x01\x02\xff garbage\n");
        }
        auto window = showWindow("frRSector");
        ReportTableView *view = list(window.get(), false);
        QCOMPARE(visibleHeaders(view), kSectorColumns);
        QCOMPARE(view->horizontalHeader()->sectionSize(view->columnOf("SECTOR_ID")), 94);
        QVERIFY(m_shown.isEmpty());
        window->close();
    }

    void closesWhenLayoutCannotBeWritten_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("layout file path is a folder") << "folder";
        QTest::newRow("program folder inside a plain file") << "file";
    }

    // An unwritable layout must not keep the window open or bother the user. One case puts folders
    // where both layout files belong; the other places the program folder below a plain file,
    // where no folder can be created.
    void closesWhenLayoutCannotBeWritten()
    {
        QFETCH(QString, obstacle);
        // The optional lets just one branch create the guard and still keeps it until the end of
        // the function. It is declared before the window and so outlives it, covering the moment
        // the layout is written.
        std::optional<ProgramFolderGuard> plainFolder;
        if (obstacle == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(ProgramFolder::path() + "cxGrid1DBTableVievRaporSektor.ini"));
            QVERIFY(QDir().mkpath(ProgramFolder::path() + "cxGridDBTableViewRaporSektorDetay.ini"));
        } else {
            m_sandbox->writeFile("plain", "not a folder");
            plainFolder.emplace(m_sandbox->path("plain/program"));
        }
        // Opened modally, as the command does; the close button must end it.
        bool closedByButton = false;
        // Has to be set up before exec(), which blocks until the window ends; the handler runs
        // from within it. The returned object is kept in a variable so that it lives as long as
        // the call.
        const auto modal = whenModal<ReportWindow>(
            [&](ReportWindow *window) {
                click(window, QStringLiteral("btKapat0"));
                // That exec() returns would only show that the window ended somehow. Looking right
                // after the click tells whether the button did it.
                closedByButton = !window->isVisible();
            },
            ModalDriver::Then::Close);
        auto window = makeWindow("frRSector");
        window->exec();
        QVERIFY(closedByButton);
        QVERIFY(m_shown.isEmpty());
        QVERIFY(!QFileInfo(ProgramFolder::path() + "cxGrid1DBTableVievRaporSektor.ini").isFile());
    }

    void documentButtons_data()
    {
        QTest::addColumn<int>("categoryRow");
        QTest::addColumn<int>("productRow");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("languageRow");
        // The opened path is relative to the program folder and is made of the language's folder
        // and the product's name for that slot. Slot 1 of P1 gives TR and mixer_tr.pdf. An empty
        // path means that nothing may be handed to the desktop.
        QTest::newRow("slot 1") << 0 << 0 << 1 << "Pictures/TR/mixer_tr.pdf" << "" << false << 1;
        // P2 stands in row 2, not 1, because P1 is listed twice.
        QTest::newRow("slot 2, second row") << 0 << 2 << 1 << "Pictures/TR/kettle_tr.pdf" << "" << false << 1;
        QTest::newRow("slot 2") << 0 << 1 << 2 << "Pictures/EN/mixer_en.pdf" << "" << false << 2;
        QTest::newRow("empty name in slot 3") << 0 << 0 << 3 << "" << "Önce PDF dosya ismini seçiniz." << false << 3;
        QTest::newRow("slot beyond the languages uses the last")
            << 0 << 0 << 5 << "Pictures/FR/mixer_05.pdf" << "" << false << 3;
        QTest::newRow("never filled slot 10") << 0 << 0 << 10 << "" << "Önce PDF dosya ismini seçiniz." << false << 3;
        // The name is stored as manuals\loom.pdf. The backslash is treated as a folder separator,
        // and a name that stays below the language's folder is accepted.
        QTest::newRow("sub-folder name") << 1 << 0 << 3 << "Pictures/FR/manuals/loom.pdf" << "" << false << 3;
        QTest::newRow("parent segments refused") << 1 << 0 << 1 << "" << "" << true << 1;
        QTest::newRow("absolute name refused") << 1 << 0 << 2 << "" << "" << true << 2;
        // The name is sub/../../x.pdf, which goes one folder down and two up and so ends above its
        // starting point, although it doesn't begin with a parent segment.
        QTest::newRow("hidden parent segment refused") << 1 << 0 << 4 << "" << "" << true << 3;
        QTest::newRow("drive letter refused") << 1 << 0 << 5 << "" << "" << true << 3;
    }

    // Each case ends in one of three ways: a document handed over and nothing reported, a plain
    // message for an empty name, or an error for a refused one.
    void documentButtons()
    {
        QFETCH(int, categoryRow);
        QFETCH(int, productRow);
        QFETCH(int, slot);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        QFETCH(bool, refused);
        QFETCH(int, languageRow);
        auto window = showWindow("frRSector");
        chooseCategory(window.get(), categoryRow);
        ReportTableView *products = list(window.get(), true);
        pressDocumentButton(products, productRow, QStringLiteral("PRODUCT_NAME_") + catalogue::languageSuffix(slot));

        // Pressing the button also makes its row the current one. currentRow counts from 0 while
        // recNo, used for the language, counts from 1.
        QCOMPARE(m_dm->sectorProducts()->currentRow(), productRow);
        // The language row moves to the slot's language even if nothing is opened, and stops at
        // the last one: slot 5 with three languages gives record 3.
        QCOMPARE(m_dm->languages()->recNo(), languageRow);
        if (opened.isEmpty())
            QVERIFY(m_opened.isEmpty());
        else
            QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(ProgramFolder::path() + opened)});
        if (!message.isEmpty()) {
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.first().kind, ErrorBox::Kind::Message);
            QCOMPARE(m_shown.first().caption, QStringLiteral("PDF Seçiniz"));
            QCOMPARE(m_shown.first().text, message);
        } else if (refused) {
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.first().kind, ErrorBox::Kind::Error);
            // Looks for the wording about leaving the picture folder, so another error wouldn't
            // pass for the refusal.
            QVERIFY2(m_shown.first().text.contains(QStringLiteral("resim klasörünün dışını")),
                     qPrintable(m_shown.first().text));
        } else {
            QVERIFY(m_shown.isEmpty());
        }
        window->close();
    }

    void documentThatCannotBeOpenedIsReported_data()
    {
        QTest::addColumn<bool>("fromMainWindow");
        QTest::newRow("document button of the report") << false;
        QTest::newRow("staff command of the main window") << true;
    }

    // The same refusal by the desktop must give the same error from both places. Each route asks
    // for slot 2 of the first food product, so one expected path serves both.
    void documentThatCannotBeOpenedIsReported()
    {
        QFETCH(bool, fromMainWindow);
        // As on a kiosk without a PDF viewer.
        m_documents = DocumentOpener([this](const QUrl &url) {
            m_opened.append(url);
            return false;
        });
        const QString document = ProgramFolder::path() + QStringLiteral("Pictures/EN/mixer_en.pdf");
        if (fromMainWindow) {
            // No report window is involved here, so the test opens the datasets itself. The sector
            // parameter has to be set before the products are opened, as it decides which rows
            // they hold.
            m_dm->languages()->open();
            m_dm->sectors()->open();
            m_dm->sectorProducts()->setParamInt("Prm_Sector_ID", m_dm->sectors()->fieldAsInt("SECTOR_ID"));
            m_dm->sectorProducts()->open();
            QWidget main;
            StaffCommands commands(m_dm.get(), &main, [] { return 2; }, m_documents, m_errors);
            commands.openSectorProductDocument();
        } else {
            auto window = showWindow("frRSector");
            chooseCategory(window.get(), 0);
            pressDocumentButton(list(window.get(), true), 0, QStringLiteral("PRODUCT_NAME_02"));
            // The failure is only reported; the report window stays open behind it.
            QVERIFY(window->isVisible());
            window->close();
        }
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(document)});
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().kind, ErrorBox::Kind::Error);
        // Only the beginning is compared, which leaves room for further text after the path. The
        // path is expected with the platform's own separators.
        QVERIFY2(m_shown.first().text.startsWith(
                     QStringLiteral("Belge açılamadı: \"%1\".").arg(QDir::toNativeSeparators(document))),
                 qPrintable(m_shown.first().text));
    }

    // A click on the text of a name cell, four pixels in from its top left corner, only selects
    // the row. Row 1 is the second P1, which has a document in slot 1, so a click taken for the
    // button would show up in m_opened.
    void cellTextIsNotTheButton()
    {
        auto window = showWindow("frRSector");
        chooseCategory(window.get(), 0);
        ReportTableView *products = list(window.get(), true);
        const QModelIndex cell = products->model()->index(1, products->columnOf("PRODUCT_NAME_01"));
        products->scrollTo(cell);
        QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualRect(cell).topLeft() + QPoint(4, 4));
        QCOMPARE(m_dm->sectorProducts()->currentRow(), 1);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_shown.isEmpty());
        window->close();
    }

    // Starts on record 3 so that the jump back to 1 can be seen. Showing the window must also open
    // its own category dataset.
    void showingReopensLanguageOnFirstRow()
    {
        Dataset *language = m_dm->languages();
        language->open();
        language->setRecNo(3);
        auto window = showWindow("frRGroup");
        QCOMPARE(language->recNo(), 1);
        QVERIFY(m_dm->groups()->isOpen());
        QCOMPARE(page(window.get()), 0);
        window->close();
    }

    void languageRowComesBackOnClosing_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<QString>("closing");
        QTest::newRow("Kapat on the categories, third language") << 3 << "categories button";
        QTest::newRow("Kapat on the categories, second language") << 2 << "categories button";
        QTest::newRow("back from the products, then Kapat") << 3 << "products then categories button";
        QTest::newRow("a document opened in another language") << 2 << "document then close";
        QTest::newRow("window closed by the window manager") << 3 << "close";
        QTest::newRow("dialog rejected") << 2 << "reject";
        QTest::newRow("dialog accepted") << 3 << "accept";
        QTest::newRow("window hidden") << 3 << "hide";
        QTest::newRow("window destroyed while open") << 2 << "destroy";
    }

    // The window borrows the languages dataset from the rest of the program: it goes to record 1
    // while open and must return to the caller's record however it ends. No start row is 1, so a
    // window that never restored the row would fail.
    void languageRowComesBackOnClosing()
    {
        QFETCH(int, startRow);
        QFETCH(QString, closing);
        Dataset *language = m_dm->languages();
        language->open();
        language->setRecNo(startRow);
        const QString folder = language->fieldAsString(QStringLiteral("PICTURE_FOLDER"));
        auto window = showWindow("frRSector");
        // While the window is open it reads the first language's folder.
        QCOMPARE(language->recNo(), 1);
        if (closing == QLatin1String("categories button")) {
            QTest::mouseClick(window->findChild<QPushButton *>("btKapat0"), Qt::LeftButton);
        } else if (closing == QLatin1String("products then categories button")) {
            chooseCategory(window.get(), 0);
            QTest::mouseClick(window->findChild<QPushButton *>("btKapat1"), Qt::LeftButton);
            QTest::mouseClick(window->findChild<QPushButton *>("btKapat0"), Qt::LeftButton);
        } else if (closing == QLatin1String("document then close")) {
            chooseCategory(window.get(), 0);
            // Slot 3 moves the language to record 3, which is neither the start row 2 nor the 1
            // set on opening. Closing therefore has to bring back the remembered row and not just
            // undo the last move.
            pressDocumentButton(list(window.get(), true), 0, QStringLiteral("PRODUCT_NAME_03"));
            QCOMPARE(language->recNo(), 3);
            window->close();
        } else if (closing == QLatin1String("close")) {
            window->close();
        } else if (closing == QLatin1String("reject")) {
            window->reject();
        } else if (closing == QLatin1String("accept")) {
            window->accept();
        } else if (closing == QLatin1String("hide")) {
            window->hide();
        } else {
            // Destroyed without being closed first. The pointer is null afterwards, which the
            // visibility check below allows for.
            window.reset();
        }
        QVERIFY(!window || !window->isVisible());
        QCOMPARE(language->recNo(), startRow);
        QCOMPARE(language->fieldAsString(QStringLiteral("PICTURE_FOLDER")), folder);
    }

    void sortedListCoversEveryRow_data()
    {
        QTest::addColumn<QString>("sorting");
        QTest::newRow("sort restored from the layout file") << "layout file";
        QTest::newRow("sort applied before choosing") << "before choosing";
        QTest::newRow("sort kept when choosing again") << "choosing again";
    }

    // A sorted list must hold all the sector's rows and not only the first chunk, else the order
    // shown would be that of an arbitrary part. The sort is set in three ways: by the layout file,
    // on the still empty list, and on a list that is then filled again.
    void sortedListCoversEveryRow()
    {
        QFETCH(QString, sorting);
        // More products in one sector than the dataset fetches at once, in
        // a scrambled order: the list's focused first row lands in its
        // middle, so nothing scrolls to the end and fetches the rest.
        constexpr int kProducts = Dataset::kChunk + 150;
        QStringList codes;
        // The module is dropped while the writer adds rows and connected again only after the
        // commit, the same order as in init.
        m_dm.reset();
        {
            auto writer = m_sandbox->writer();
            const int bulk = writer->addSector(QStringLiteral("S-BULK"), namesIn(QStringLiteral("Bulk")));
            for (int product = 1; product <= kProducts; ++product) {
                // 7919 is prime, so the products 1 to kProducts give each number from 0 to
                // kProducts - 1 exactly once, out of order, unless kProducts is a multiple of
                // 7919. The multiplication is done in int, which holds for up to about 271,000
                // products.
                const int scrambled = product * 7919 % kProducts;
                // Padding to five digits makes the order of the texts match that of the numbers:
                // 42 becomes B00042. This holds up to 100,000 products.
                const QString code = QStringLiteral("B%1").arg(scrambled, 5, 10, QLatin1Char('0'));
                codes << code;
                writer->addProduct({code, bulk, 0, namesIn(code), {}});
                writer->linkToSector(bulk);
            }
            writer->commit();
        }
        connectDataModule();
        std::sort(codes.begin(), codes.end(), std::greater<QString>());

        const QString file = QStringLiteral("cxGridDBTableViewRaporSektorDetay.ini");
        // The sort entry alone is enough; the file needs no other columns or keys. It has to be in
        // place before the window is shown.
        if (sorting == QLatin1String("layout file"))
            m_sandbox->writeFile(file, "[Column_PRODUCT_CODE]\nSort=descending\n");
        auto window = showWindow("frRSector");
        ReportTableView *products = list(window.get(), true);
        const int codeColumn = products->columnOf("PRODUCT_CODE");
        if (sorting == QLatin1String("before choosing"))
            products->sortByColumn(codeColumn, Qt::DescendingOrder);
        if (sorting == QLatin1String("choosing again")) {
            // Row 2 is S-BULK, added after the two sectors from init. The list is filled, sorted
            // and left, and the common choice below fills it a second time under the sort still in
            // force.
            chooseCategory(window.get(), 2);
            products->sortByColumn(codeColumn, Qt::DescendingOrder);
            QTest::mouseClick(window->findChild<QPushButton *>("btKapat1"), Qt::LeftButton);
        }
        chooseCategory(window.get(), 2);
        QCOMPARE(page(window.get()), 1);
        QCOMPARE(products->horizontalHeader()->sortIndicatorSection(), codeColumn);
        // Compares every code, so a list that stopped at the first chunk would be 150 rows short
        // here.
        QCOMPARE(columnTexts(products, "PRODUCT_CODE"), codes);
        QVERIFY(m_shown.isEmpty());
        window->close();
    }

    void reportCommandsOpenModalWindows_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("dxBarButton1Click") << 1 << "frRSector";
        QTest::newRow("dxBarButton2Click") << 2 << "frRGroup";
    }

    // The commands run the window modally and return only once it is closed, so everything about
    // the open window has to be noted from inside the handler.
    void reportCommandsOpenModalWindows()
    {
        QFETCH(int, command);
        QFETCH(QString, name);
        QWidget main;
        main.show();
        StaffCommands commands(m_dm.get(), &main, [] { return 1; }, m_documents, m_errors);
        // Turns null by itself when the window is deleted, so it can be tested after the command
        // has returned.
        QPointer<ReportWindow> seen;
        bool maximised = false;
        const auto modal = whenModal<ReportWindow>(
            [&](ReportWindow *window) {
                seen = window;
                maximised = window->windowState() & Qt::WindowMaximized;
                click(window, QStringLiteral("btKapat0"));
            },
            ModalDriver::Then::ActCloses);
        if (command == 1)
            commands.openSectorReport();
        else
            commands.openGroupReport();
        // Starts as false and is set only in the handler, so this also shows that a window was
        // opened at all.
        QVERIFY(maximised);
        QVERIFY(seen.isNull()); // destroyed once closed
        // The layout file's name differs between the two kinds, so this tells which of the windows
        // the command opened.
        QVERIFY(QFileInfo(ProgramFolder::path() + (command == 1 ? "cxGrid1DBTableVievRaporSektor.ini"
                                                                 : "cxGrid1DBTableVievRaporGroup.ini"))
                    .isFile());
        QVERIFY(m_shown.isEmpty());
        Q_UNUSED(name);
    }

    void documentFromMainWindow_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("productRow");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("message");
        QTest::newRow("slot 1") << 1 << 0 << "Pictures/TR/mixer_tr.pdf" << false;
        QTest::newRow("slot 2") << 2 << 0 << "Pictures/EN/mixer_en.pdf" << false;
        QTest::newRow("slot 2 without a name") << 2 << 2 << "" << true;
        QTest::newRow("slot 3 does nothing") << 3 << 0 << "" << false;
        QTest::newRow("no slot chosen does nothing") << 0 << 0 << "" << false;
    }

    // Opens the current sector product's document for the slot the main window's callback gives.
    // Slots 1 and 2 act; every other value, such as 0 or 3, must leave the desktop, the messages
    // and the language row untouched.
    void documentFromMainWindow()
    {
        QFETCH(int, slot);
        QFETCH(int, productRow);
        QFETCH(QString, opened);
        QFETCH(bool, message);
        Dataset *language = m_dm->languages();
        language->open();
        // Starting on record 3 makes the move to record 1 or 2 visible, and an untouched row
        // equally so.
        language->setRecNo(3);
        Dataset *products = m_dm->sectorProducts();
        m_dm->sectors()->open();
        products->setParamInt("Prm_Sector_ID", m_dm->sectors()->fieldAsInt("SECTOR_ID"));
        products->open();
        products->setCurrentRow(productRow);
        QWidget main;
        StaffCommands commands(m_dm.get(), &main, [slot] { return slot; }, m_documents, m_errors);
        commands.openSectorProductDocument();
        if (opened.isEmpty())
            QVERIFY(m_opened.isEmpty());
        else
            QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(ProgramFolder::path() + opened)});
        if (message) {
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.first().kind, ErrorBox::Kind::Message);
            QCOMPARE(m_shown.first().caption, productTitle());
            QCOMPARE(m_shown.first().text, QStringLiteral("PDF dosyası bulunamadı."));
        } else {
            QVERIFY(m_shown.isEmpty());
        }
        // Other slots leave the language row alone.
        QCOMPARE(language->recNo(), slot == 1 || slot == 2 ? slot : 3);
    }

    void commandsWithoutDataModule_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("sector report") << 1;
        QTest::newRow("group report") << 2;
        QTest::newRow("quit") << 3;
        QTest::newRow("sector product document") << 4;
    }

    // Without a catalogue every command says so, except leaving, which
    // must always work.
    void commandsWithoutDataModule()
    {
        QFETCH(int, command);
        QWidget main;
        main.show();
        // The null module stands for a catalogue that couldn't be opened.
        StaffCommands commands(nullptr, &main, [] { return 1; }, m_documents, m_errors);
        switch (command) {
        case 1: commands.openSectorReport(); break;
        case 2: commands.openGroupReport(); break;
        case 3: commands.quitFromCatalogue(); break;
        default: commands.openSectorProductDocument(); break;
        }
        // Quitting hides the main window without a word; the other commands report an error and
        // leave it open.
        if (command == 3) {
            QVERIFY(m_shown.isEmpty());
            QVERIFY(!main.isVisible());
            return;
        }
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().kind, ErrorBox::Kind::Error);
        // The error has to name the database engine, so that staff can tell what is lacking.
        QVERIFY(m_shown.first().text.contains(QStringLiteral("Firebird")));
        QVERIFY(main.isVisible());
        QVERIFY(m_opened.isEmpty());
    }

    // Last: closing the main window is how the program ends.
    void closeDatabaseCommitsAndEnds()
    {
        // A writing module shows that the work of the transaction is
        // committed, not rolled back.
        connectDataModule(Transaction::Mode::ReadWrite);
        Dataset *language = m_dm->languages();
        language->open();
        LanguageRow row = languageRow(QStringLiteral("Deutsch"), QStringLiteral("DE"));
        language->insertRecord({{"LANGUAGE", row.language}, {"PICTURE_FOLDER", row.pictureFolder}});
        // The inserted row is still uncommitted at this point, so only the commit made by quitting
        // can preserve it.
        QVERIFY(m_dm->transaction()->active());

        QWidget main;
        main.show();
        // Qt ends the program when the last visible window closes. That is why the loop further
        // down checks that no other top-level window is still showing.
        QVERIFY(QApplication::quitOnLastWindowClosed());
        StaffCommands commands(m_dm.get(), &main, [] { return 1; }, m_documents, m_errors);
        commands.quitFromCatalogue();
        QVERIFY(m_shown.isEmpty());
        QVERIFY(!main.isVisible());
        QVERIFY(!m_dm->database()->connected());
        QVERIFY(!m_dm->transaction()->active());
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));

        // The new module reads the database over a fresh connection and can see only what was
        // committed. The three languages from init and the new one make 4.
        m_dm.reset();
        connectDataModule();
        m_dm->languages()->open();
        // Datasets fetch in chunks, so the rows are all brought in before they are counted.
        m_dm->languages()->fetchAll();
        QCOMPARE(m_dm->languages()->recordCount(), 4);
    }
};

// The moc output is included after this because a Q_OBJECT class defined in a source file needs
// its generated code compiled in the same file.
VITRANA_TEST_MAIN(ReportsTest)
#include "test_reports.moc"
