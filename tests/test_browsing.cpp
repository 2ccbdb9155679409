// A visitor's walk through the pages on a real catalogue: languages,
// groups and sectors, the two lists with mouse and keys, back and home,
// and switching the language on every page.

#include <QSignalSpy>

#include "MainWindowFixture.h"
#include "app/LanguageSlots.h"
#include "app/PictureButton.h"

using namespace vitrana;
using namespace vitrana::test;

// Walks a visitor's path through the main window with simulated clicks and keys, then compares the
// current page, the session, the datasets and the visible captions with what the filled catalogue
// should give. Each test, and each data row of a test, starts from a fresh sandbox, catalogue and
// window built in init() and taken down in cleanup(). Tests that need other languages replace the
// sandbox and window themselves but keep the same message boxes. Expected names end in the
// two-digit language slot, so "Kitchen 02" is the kitchen group read in slot 2.
class BrowsingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    // Ids of the catalogue that init() fills. A test that builds another sandbox doesn't refresh
    // them, so they mustn't be used after such a restart.
    Catalogue m_ids;
    // The window gets its services from here, so the boxes are declared before the window and
    // outlive it, also when members are destroyed implicitly. They survive a restart within a
    // test, and errors() can then still hold what the earlier window reported.
    std::unique_ptr<Boxes> m_boxes;
    std::unique_ptr<MainWindow> m_window;

    // Valid only while a window exists, so not between a reset() and the next make_unique in the
    // tests that restart.
    MainWindow &window() { return *m_window; }
    // The list is looked up by object name at every call instead of being kept, so after a restart
    // the helpers reach the list of the new window.
    DataAwareList *categoryList() { return child<DataAwareList>(m_window.get(), QStringLiteral("cxGrid3")); }
    DataAwareList *productList() { return child<DataAwareList>(m_window.get(), QStringLiteral("cxGrid4")); }
    // Works for anything derived from QAbstractButton, which here includes the page headers such
    // as lbTS3Header. The product name lbUrunAdi is a QLabel and has to be read separately.
    QString text(const QString &name) { return child<QAbstractButton>(m_window.get(), name)->text(); }

    // Picks a row of a list the way a visitor does: a click on its cell.
    void clickRow(DataAwareList *list, int row)
    {
        // A failing QVERIFY returns only from the function it stands in, here the lambda, so the
        // helper's checks are run through checked().
        checked([&] {
            // The column depends on the field the list currently shows, for example GROUP_NAME_02,
            // and so changes with the language. A fixed column number would aim at the wrong cell
            // after a switch.
            const int column = list->dataSet()->fieldIndex(list->fieldName());
            const QRect cell = list->visualRect(list->model()->index(row, column));
            // A row or column that isn't in the model gives an empty rectangle, whose centre would
            // be a meaningless place to click.
            QVERIFY(cell.isValid());
            // visualRect() answers in viewport coordinates, so the click has to go to the viewport
            // and not to the list itself.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        });
    }

    // Finds the row by its shown text and leaves the click to clickRow(). With duplicate names,
    // such as a product listed twice, the first one is taken.
    void chooseRow(DataAwareList *list, const QString &shown)
    {
        checked([&] {
            const QStringList rows = visibleRows(list);
            // The position among the visible rows is used directly as the model row. A missing
            // name gives -1, which is caught before clicking, and the message then lists what was
            // shown.
            const int row = int(rows.indexOf(shown));
            QVERIFY2(row >= 0, qPrintable(shown + QStringLiteral(" is not in ") + rows.join(QLatin1Char(','))));
            clickRow(list, row);
        });
    }

    // The row is taken by value, so the caller's row stays as it was and only the returned copy
    // has the other folder.
    static LanguageRow withFolder(LanguageRow row, const QString &folder)
    {
        row.pictureFolder = folder;
        return row;
    }

    // A new catalogue with these languages, each with its picture folder
    // where it names one, and the window started on it.
    void restartWith(const QList<LanguageRow> &languages)
    {
        checked([&] {
            // The window goes before the sandbox it was started on, as in cleanup().
            m_window.reset();
            // One sandbox at a time: each names the program folder.
            m_sandbox.reset();
            m_sandbox = std::make_unique<Sandbox>();
            m_sandbox->createCatalogue();
            auto writer = m_sandbox->writer();
            for (const LanguageRow &row : languages) {
                writer->addLanguage(row);
                // Names that are empty or only blanks get no folder on disk, though their language
                // row is still written. Backslashes become slashes for the folder path only: "a\b"
                // is created as "a/b", while the catalogue keeps "a\b".
                if (!row.pictureFolder.trimmed().isEmpty())
                    m_sandbox->makeFolder(QString(row.pictureFolder).replace(QLatin1Char('\\'), QLatin1Char('/')));
            }
            // The rows are committed and the writer is released before the window starts, so the
            // window reads a finished catalogue.
            writer->commit();
            writer.reset();
            m_window = std::make_unique<MainWindow>(m_boxes->services());
            showAndSettle(*m_window);
            // Starting on the new catalogue must raise no error box. The list also covers errors
            // from before the restart, because the boxes are kept.
            QCOMPARE(m_boxes->errors(), QStringList());
        });
    }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }

    // The catalogue is filled before the window starts, since the window works on what it finds
    // there. The ids are kept for tests that compare records by key instead of by name.
    void init()
    {
        m_sandbox = std::make_unique<Sandbox>();
        m_ids = fillCatalogue(*m_sandbox);
        m_boxes = std::make_unique<Boxes>();
        startWindow(m_window, *m_boxes);
    }

    // Reverse order of init(): the window uses both the boxes and the sandbox, so it is destroyed
    // first.
    void cleanup()
    {
        m_window.reset();
        m_boxes.reset();
        m_sandbox.reset();
    }

    // The complete way from the home page to a product in slot 2. Captions are checked on each
    // page reached, so a page that missed the language change shows up where it is first seen.
    void fullVisitByGroup()
    {
        click(&window(), QStringLiteral("btMIngilizce"));
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        QCOMPARE(window().session()->languageSlot(), 2);
        QCOMPARE(text(QStringLiteral("btUrunGruplari")), QStringLiteral("Groups EN"));
        QCOMPARE(text(QStringLiteral("btSektorler")), QStringLiteral("Sectors EN"));
        QCOMPARE(text(QStringLiteral("btTS2AnaSayfa")), QStringLiteral("Home EN"));

        click(&window(), QStringLiteral("btUrunGruplari"));
        QCOMPARE(window().session()->browseKind(), BrowsingSession::BrowseKind::Groups);
        QCOMPARE(currentPage(window()), int(PageFlow::Categories));
        QCOMPARE(text(QStringLiteral("lbTS3Header")), QStringLiteral("Groups EN"));
        // The rows are compared unsorted, so their order counts here: Kitchen stands before Empty,
        // which is not alphabetical.
        QCOMPARE(visibleRows(categoryList()), (QStringList{"Kitchen 02", "Empty 02"}));
        QCOMPARE(focusedRow(categoryList()), QStringLiteral("Kitchen 02"));
        QVERIFY(categoryList()->hasFocus());

        chooseRow(categoryList(), QStringLiteral("Kitchen 02"));
        QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
        QStringList products = visibleRows(productList());
        // Sorted because only the set of products with its duplicates is being checked, not the
        // order in which the query returns them.
        std::sort(products.begin(), products.end());
        // The sink is linked to the kitchen twice and is listed twice.
        QCOMPARE(products, (QStringList{"Sink 02", "Sink 02", "Tap 02"}));
        QVERIFY(productList()->hasFocus());
        // Compares the dataset pointers: the list must be bound to the very dataset of the data
        // module that holds the products of groups, not to the one for sectors.
        QCOMPARE(productList()->dataSet(), window().dm()->groupProducts());
        // The pages built on the way took the language chosen before them.
        QCOMPARE(text(QStringLiteral("lbTS4Header")), QStringLiteral("Products EN"));
        // No row was picked in this list beforehand, so Enter acts on the row that has the focus
        // on arrival.
        QTest::keyClick(productList(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        QCOMPARE(text(QStringLiteral("btTS5Geri")), QStringLiteral("Back EN"));
    }

    // A group without products is still a normal page to visit, so the list opens with zero rows
    // instead of the visitor being held on the categories.
    void emptyGroup()
    {
        click(&window(), QStringLiteral("btMTurkce"));
        click(&window(), QStringLiteral("btUrunGruplari"));
        chooseRow(categoryList(), QStringLiteral("Empty 01"));
        QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
        QCOMPARE(productList()->model()->rowCount(), 0);
        // No cell to click: nothing happens.
        QTest::mouseClick(productList()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
        // Enter still goes on, to a product page without a product.
        QTest::keyClick(productList(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        // An empty name is expected, not text left from somewhere else; a null and an empty
        // QString compare equal here.
        QCOMPARE(child<QLabel>(&window(), QStringLiteral("lbUrunAdi"))->text(), QString());
    }

    // Goes down and back up the pages by keys and by buttons, and checks that each list keeps its
    // focused row although other pages were shown in between.
    void keysAndBackButtonsKeepThePlace()
    {
        click(&window(), QStringLiteral("btMTurkce"));
        click(&window(), QStringLiteral("btSektorler"));
        QCOMPARE(visibleRows(categoryList()), (QStringList{"Hotels 01", "Offices 01"}));
        QTest::keyClick(categoryList(), Qt::Key_Down);
        // Moving the focus also moves the current record of the dataset: after one Down from
        // Hotels the record read is Offices. The products shown later depend on this record, so
        // the Up that follows is needed to get Hotels.
        QCOMPARE(window().dm()->sectors()->fieldAsInt(QStringLiteral("SECTOR_ID")), m_ids.offices);
        QTest::keyClick(categoryList(), Qt::Key_Up);
        QTest::keyClick(categoryList(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
        QStringList products = visibleRows(productList());
        std::sort(products.begin(), products.end());
        QCOMPARE(products, (QStringList{"Lamp 01", "Tap 01"}));

        // Escape on the product list: back to the categories, focus kept.
        QTest::keyClick(productList(), Qt::Key_Down);
        // The name is remembered here after moving off the first row, so every later comparison
        // would notice a list that fell back to its first row.
        const QString focusedProduct = focusedRow(productList());
        QTest::keyClick(productList(), Qt::Key_Escape);
        QCOMPARE(currentPage(window()), int(PageFlow::Categories));
        QVERIFY(categoryList()->hasFocus());
        QCOMPARE(focusedRow(categoryList()), QStringLiteral("Hotels 01"));
        QTest::keyClick(categoryList(), Qt::Key_Escape);
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));

        // Going back closed nothing: the rows are where they were.
        QVERIFY(window().dm()->sectorProducts()->isOpen());
        click(&window(), QStringLiteral("btTS2Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::Home));
        // Being back on the home page clears neither the browse kind nor the language; both stay
        // until the visitor chooses again.
        QCOMPARE(window().session()->browseKind(), BrowsingSession::BrowseKind::Sectors);
        QCOMPARE(window().session()->languageSlot(), 1);

        // Back from the product page focuses the product list on its row.
        window().pageFlow()->showAlongUsualWay(PageFlow::ProductList);
        QCOMPARE(focusedRow(productList()), focusedProduct);
        // Key_Enter is the keypad key, whereas the other steps use Key_Return; both must open the
        // focused row.
        QTest::keyClick(productList(), Qt::Key_Enter);
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        QCOMPARE(child<QLabel>(&window(), QStringLiteral("lbUrunAdi"))->text(), focusedProduct);
        click(&window(), QStringLiteral("btTS5Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
        QVERIFY(productList()->hasFocus());
        QCOMPARE(focusedRow(productList()), focusedProduct);
        click(&window(), QStringLiteral("btTS4Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::Categories));
        QVERIFY(categoryList()->hasFocus());
        click(&window(), QStringLiteral("btTS3Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        click(&window(), QStringLiteral("btTS2AnaSayfa"));
        QCOMPARE(currentPage(window()), int(PageFlow::Home));
    }

    // The first visit binds the lists to groups in slot 1. The second changes both the kind and
    // the language, so a list that kept either its old dataset or its old field would be noticed.
    void anotherLanguageAndSectorsRebindBothLists()
    {
        click(&window(), QStringLiteral("btMTurkce"));
        click(&window(), QStringLiteral("btUrunGruplari"));
        click(&window(), QStringLiteral("btTS3AnaSayfa"));
        click(&window(), QStringLiteral("btMFransizca"));
        click(&window(), QStringLiteral("btSektorler"));
        QCOMPARE(categoryList()->dataSet(), window().dm()->sectors());
        // The product list must already be bound to the sector products before a sector is chosen.
        QCOMPARE(productList()->dataSet(), window().dm()->sectorProducts());
        QCOMPARE(categoryList()->fieldName(), QStringLiteral("SECTOR_NAME_03"));
        chooseRow(categoryList(), QStringLiteral("Offices 03"));
        QCOMPARE(visibleRows(productList()), QStringList{QStringLiteral("Sink 03")});
    }

    // A table hands each of its headers a selection model of its own with
    // every new model and deletes none of them: each rebind used to leave
    // two more under the list, connected to their datasets for good.
    void rebindingLeavesNoSelectionModelsBehind()
    {
        // findChildren() searches the whole tree below the list, so selection models owned by its
        // headers are counted as well.
        const auto selectionModels = [this] { return categoryList()->findChildren<QItemSelectionModel *>().size(); };
        click(&window(), QStringLiteral("btMIngilizce"));
        click(&window(), QStringLiteral("btUrunGruplari"));
        // The baseline is taken after the first binding, because the table and its headers have
        // selection models of their own even when nothing is left over.
        const qsizetype afterFirst = selectionModels();
        // Three rounds of two choices make six rebinds. With two models left behind each time, the
        // count would end 12 above the baseline.
        for (int round = 0; round < 3; ++round) {
            for (const char *browse : {"btSektorler", "btUrunGruplari"}) {
                click(&window(), QStringLiteral("btTS3AnaSayfa"));
                click(&window(), QStringLiteral("btMIngilizce"));
                click(&window(), QLatin1String(browse));
            }
        }
        // The last choice is groups again, the same binding as at the baseline, so the two counts
        // are comparable.
        QCOMPARE(categoryList()->dataSet(), window().dm()->groups());
        QCOMPARE(selectionModels(), afterFirst);
        QCOMPARE(categoryList()->selectionModel()->model(), categoryList()->model());
    }

    void switchingLanguageRenamesRowsInPlace()
    {
        click(&window(), QStringLiteral("btMTurkce"));
        click(&window(), QStringLiteral("btUrunGruplari"));
        chooseRow(categoryList(), QStringLiteral("Kitchen 01"));
        // Moves off the first row, so that a switch which reset the list to row 0 would not pass
        // unnoticed.
        QTest::keyClick(productList(), Qt::Key_Down);
        const int focused = productList()->currentIndex().row();
        const int product = window().dm()->groupProducts()->fieldAsInt(QStringLiteral("PRODUCT_ID"));
        // Connected only after the products have been opened, so it counts nothing but openings
        // caused by the switch.
        QSignalSpy reopened(window().dm()->groupProducts(), &Dataset::opened);

        click(&window(), QStringLiteral("btTS4_Ingilizce"));
        QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
        QCOMPARE(window().session()->languageSlot(), 2);
        QCOMPARE(productList()->currentIndex().row(), focused);
        QCOMPARE(window().dm()->groupProducts()->fieldAsInt(QStringLiteral("PRODUCT_ID")), product);
        for (const QString &row : visibleRows(productList()))
            QVERIFY2(row.endsWith(QStringLiteral(" 02")), qPrintable(row));
        QCOMPARE(text(QStringLiteral("lbTS4Header")), QStringLiteral("Products EN"));
        // The header of the categories page must change too, although that page is not the one
        // being shown.
        QCOMPARE(text(QStringLiteral("lbTS3Header")), QStringLiteral("Groups EN"));
        QCOMPARE(categoryList()->fieldName(), QStringLiteral("GROUP_NAME_02"));
        // The names change because the lists read another field of the rows they already have,
        // GROUP_NAME_02 instead of GROUP_NAME_01. Reopening the dataset would put the kept record
        // at risk.
        QCOMPARE(reopened.count(), 0);
        QVERIFY(productList()->hasFocus());
    }

    void everySwitchSlotWorksAlike_data()
    {
        // The slot is the 1-based number the session should report after the button is pressed.
        // The plain string literals in the rows are stored as QString, which matches the column
        // type.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("button");
        QTest::newRow("slot 1") << 1 << "btTS3_Turkce";
        QTest::newRow("slot 2") << 2 << "btTS3_Ingilizce";
        QTest::newRow("slot 3") << 3 << "btTS3_Fransizca";
        QTest::newRow("slot 4") << 4 << "btTS3_Ispanyolca";
    }

    void everySwitchSlotWorksAlike()
    {
        QFETCH(int, slot);
        QFETCH(QString, button);
        // A fourth language for slot 4.
        m_window.reset();
        m_sandbox.reset();
        m_sandbox = std::make_unique<Sandbox>();
        fillCatalogue(*m_sandbox, {QStringLiteral("TR"), QStringLiteral("EN"), QStringLiteral("FR"), QStringLiteral("ES")});
        m_window = std::make_unique<MainWindow>(m_boxes->services());
        showAndSettle(*m_window);
        // Starts in slot 4, so the rows for slots 1 to 3 are real changes and the row for slot 4
        // presses the button of the language already in use.
        click(&window(), QStringLiteral("btMIspanyolca"));
        click(&window(), QStringLiteral("btUrunGruplari"));
        // Pads the slot to two digits with zeros, as in field names and shown names: 3 becomes
        // "03", giving GROUP_NAME_03 and "Kitchen 03".
        const QString suffix = QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
        click(&window(), button);
        QCOMPARE(window().session()->languageSlot(), slot);
        QCOMPARE(currentPage(window()), int(PageFlow::Categories));
        QCOMPARE(categoryList()->fieldName(), QStringLiteral("GROUP_NAME_") + suffix);
        QCOMPARE(visibleRows(categoryList()).first(), QStringLiteral("Kitchen ") + suffix);
        // Record numbers count from 1, and the languages stand in slot order, so the current
        // record has the number of the slot.
        QCOMPARE(window().dm()->languages()->recNo(), slot);
        QVERIFY(categoryList()->hasFocus());
    }

    void homeButtonsReopenTheLanguagesSwitchButtonsDoNot()
    {
        // Created after the window has started, so openings during the start are not counted and
        // the first choice on the home page brings the count to exactly 1.
        QSignalSpy opened(window().dm()->languages(), &Dataset::opened);
        click(&window(), QStringLiteral("btMFransizca"));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(window().dm()->languages()->recNo(), 3);
        // The switch goes from slot 3 to slot 1 by moving within the open languages: the record
        // number changes from 3 to 1 while the count stays at 1.
        click(&window(), QStringLiteral("btTS2_Turkce"));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(window().dm()->languages()->recNo(), 1);
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        QCOMPARE(text(QStringLiteral("btUrunGruplari")), QStringLiteral("Groups TR"));
    }

    void databaseErrorLeavesThePageShown()
    {
        click(&window(), QStringLiteral("btMTurkce"));
        // The connection is cut while the menu is shown, so the next click has to open the groups
        // without a database. Exactly one error box is expected, and the flow still arrives at the
        // categories page.
        window().dm()->database()->disconnect();
        click(&window(), QStringLiteral("btUrunGruplari"));
        QCOMPARE(m_boxes->errors().size(), 1);
        QCOMPARE(currentPage(window()), int(PageFlow::Categories));
    }

    void staffShortcuts()
    {
        QString opened;
        // The report window is modal: look at it from inside its own loop.
        const auto modal = whenModal([&](QWidget *window) { opened = window->objectName(); });
        QTest::keyClick(&window(), Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(opened, QStringLiteral("frRGroup"));
        QCOMPARE(m_boxes->errors(), QStringList());

        window().activateWindow();
        // The modal window took the activation, so the test waits until the main window is active
        // again before it sends the next shortcut.
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!window().isVisible());
        // This shortcut has to do both: hide the window and close the database connection. The
        // window object itself still exists and is destroyed in cleanup().
        QVERIFY(!window().dm()->database()->connected());
    }

    void windowResizeKeepsRightDistances()
    {
        click(&window(), QStringLiteral("btMTurkce"));
        auto *home = child<QWidget>(&window(), QStringLiteral("btTS2AnaSayfa"));
        auto *slot1 = child<QWidget>(&window(), QStringLiteral("btTS2_Turkce"));
        auto *groups = child<QWidget>(&window(), QStringLiteral("btUrunGruplari"));
        QCOMPARE(home->pos(), QPoint(790, 80));
        QCOMPARE(slot1->pos(), QPoint(835, 580));
        // The home button is expected to keep its distance to the right edge: 1253 - 990 = 263
        // afterwards, and 790 + 263 gives a starting width of 1053. The growth of 200 therefore
        // moves x by 200 and leaves y alone.
        window().resize(1253, 700);
        // Retried because the new layout may only be applied once events are processed. When the
        // first button has arrived, the others are compared directly.
        QTRY_COMPARE(home->pos(), QPoint(990, 80));
        QCOMPARE(slot1->pos(), QPoint(1035, 580));
        QCOMPARE(groups->pos(), QPoint(180, 290));
    }

    // The arrows move the focused row from where the visitor left it,
    // after any number of language switches, on either list.
    void arrowsAfterLanguageSwitch_data()
    {
        // Here "opened" is the product name expected after the final Enter. From the category list
        // that is the only product of the second sector, from the product list it is the second
        // product.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("opened");
        QTest::newRow("category list") << "categories" << "Sink 03";
        QTest::newRow("product list") << "products" << "Lamp 03";
        QTest::newRow("product page, then back") << "product page" << "Lamp 03";
    }

    void arrowsAfterLanguageSwitch()
    {
        QFETCH(QString, where);
        QFETCH(QString, opened);
        click(&window(), QStringLiteral("btMTurkce"));
        click(&window(), QStringLiteral("btSektorler"));
        DataAwareList *list = categoryList();
        if (where == QLatin1String("categories")) {
            // Several switches in a row, ending in slot 3, so that any loss of the focused row
            // that builds up over repeated switches would show in the arrow keys below.
            click(&window(), QStringLiteral("btTS3_Fransizca"));
            click(&window(), QStringLiteral("btTS3_Ingilizce"));
            click(&window(), QStringLiteral("btTS3_Fransizca"));
        } else {
            QTest::keyClick(categoryList(), Qt::Key_Return);
            list = productList();
            QCOMPARE(visibleRows(list), (QStringList{"Tap 01", "Lamp 01"}));
            if (where == QLatin1String("products")) {
                click(&window(), QStringLiteral("btTS4_Ingilizce"));
                click(&window(), QStringLiteral("btTS4_Fransizca"));
            } else {
                QTest::keyClick(list, Qt::Key_Return);
                // The language changes while the product list is hidden behind the product page,
                // and the list is shown again only by the Back button.
                click(&window(), QStringLiteral("btTS5_Fransizca"));
                click(&window(), QStringLiteral("btTS5Geri"));
            }
        }
        QVERIFY(list->hasFocus());
        // Both lists have two rows. Starting on row 0 the keys give 1, 1 (Down stops at the last
        // row), 0 and 1, so Enter opens the second row. A list that lost its starting place could
        // end elsewhere.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        // Enter on the category list leads to a list of products, whose only row is compared;
        // Enter on the product list leads to the product page, where the name is read.
        if (list == categoryList()) {
            QCOMPARE(visibleRows(productList()), QStringList{opened});
        } else {
            QCOMPARE(currentPage(window()), int(PageFlow::Product));
            QCOMPARE(child<QLabel>(&window(), QStringLiteral("lbUrunAdi"))->text(), opened);
        }
    }

    // Only the arrows, a click or a touch move the focused row: a typed
    // letter does not jump to a matching name.
    void typedLettersDoNotMoveTheRow()
    {
        click(&window(), QStringLiteral("btMTurkce"));
        click(&window(), QStringLiteral("btSektorler"));
        // "Of" is the beginning of "Offices 01", the second row, so a search by typed letters
        // would move the focus away from Hotels. "La" does the same for Lamp in the product list.
        QTest::keyClicks(categoryList(), QStringLiteral("Of"));
        QCOMPARE(focusedRow(categoryList()), QStringLiteral("Hotels 01"));
        QTest::keyClick(categoryList(), Qt::Key_Return);
        QTest::keyClicks(productList(), QStringLiteral("La"));
        QCOMPARE(focusedRow(productList()), QStringLiteral("Tap 01"));
        QTest::keyClick(productList(), Qt::Key_Return);
        QCOMPARE(child<QLabel>(&window(), QStringLiteral("lbUrunAdi"))->text(), QStringLiteral("Tap 01"));
    }

    // A language is offered only where its picture folder exists; an empty
    // or missing folder name is no folder, not the program's own.
    void languagesWithoutAFolderNameAreNotOffered()
    {
        // Slots 2 and 3 have a null name and a name of blanks. The language in slot 4 must still
        // appear on its own button, not move up into the gap.
        restartWith({languageRow(QStringLiteral("Language TR"), QStringLiteral("TR")),
                     withFolder(languageRow(QStringLiteral("Language EN"), QStringLiteral("EN")), QString()),
                     withFolder(languageRow(QStringLiteral("Language FR"), QStringLiteral("FR")), QStringLiteral("  ")),
                     languageRow(QStringLiteral("Language ES"), QStringLiteral("ES"))});
        QVERIFY(child<QWidget>(&window(), QStringLiteral("btMTurkce"))->isVisible());
        QVERIFY(!child<QWidget>(&window(), QStringLiteral("btMIngilizce"))->isVisible());
        QVERIFY(!child<QWidget>(&window(), QStringLiteral("btMFransizca"))->isVisible());
        QVERIFY(child<QWidget>(&window(), QStringLiteral("btMIspanyolca"))->isVisible());
    }

    // The mark on the language being read costs no letter of its caption
    // in any of the places the switch buttons stand.
    void markedCaptionShowsWhole()
    {
        const QStringList names = {QStringLiteral("TÜRKÇE"), QStringLiteral("ENGLISH"), QStringLiteral("FRANCAIS"),
                                   QStringLiteral("ESPAÑOL"), QStringLiteral("DEUTSCH")};
        const QStringList codes = {QStringLiteral("TR"), QStringLiteral("EN"), QStringLiteral("FR"),
                                   QStringLiteral("ES"), QStringLiteral("DE")};
        QList<LanguageRow> rows;
        for (int slot = 0; slot < names.size(); ++slot)
            rows << languageRow(names.at(slot), codes.at(slot));
        restartWith(rows);
        // In slot order, because the loop picks the button by slot - 1. The list needs at least
        // kLanguageSlots entries, and so do the names and codes above.
        const QStringList homeButtons = {QStringLiteral("btMTurkce"), QStringLiteral("btMIngilizce"),
                                         QStringLiteral("btMFransizca"), QStringLiteral("btMIspanyolca"),
                                         QStringLiteral("btMAlmanca")};
        for (int slot = 1; slot <= kLanguageSlots; ++slot) {
            // The language buttons pressed next stand on the home page, so each round has to
            // return there first.
            window().pageFlow()->showAlongUsualWay(PageFlow::Home);
            click(&window(), homeButtons.at(slot - 1));
            for (int page = 2; page <= 5; ++page) {
                // The object names count pages from 2 to 5 while PageFlow::Page counts from 0, so
                // page 2 is Page(1), the menu. For slot 1 the button sought there is btTS2_Turkce.
                window().pageFlow()->show(PageFlow::Page(page - 1));
                const QString name = QStringLiteral("btTS%1_").arg(page) + QLatin1String(slotLook(slot).name);
                auto *button = child<PictureButton>(&window(), name);
                QVERIFY2(button, qPrintable(name));
                QVERIFY2(button->isMarked(), qPrintable(name));
                const QFont font = button->captionFont();
                QVERIFY(font.bold() && font.underline());
                // Measured with the font the marked caption is drawn in, because bold letters are
                // wider than those of the unmarked caption. A text exactly as wide as the button
                // still counts as fitting.
                QVERIFY2(QFontMetrics(font).horizontalAdvance(button->text()) <= button->width(),
                         qPrintable(name + QStringLiteral(": ") + button->text()));
            }
        }
    }
};

// The test class is declared in this source file with Q_OBJECT, so the moc output has to be
// included here, after the class, for its slots and meta-object to be compiled.
VITRANA_TEST_MAIN(BrowsingTest)
#include "test_browsing.moc"
