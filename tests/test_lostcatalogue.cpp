// The real windows after the kiosk's attachment is taken away: the kiosk
// says so once, closes its report windows, waits on the home page and
// comes back by itself, browsing as before; a product whose rows were read
// already still opens.

#include <QHeaderView>
#include <QTableView>

#include "MainWindowFixture.h"
#include "reports/ReportTableView.h"
#include "reports/ReportWindow.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
// Enough products that the list is read only in part: two of the tests check that the row count is
// still below this number before the connection is cut, so that what follows has to ask the
// database for more.
constexpr int kProducts = 1500;
} // namespace

// The catalogue is built once for the whole class, while each test gets its own window and its own
// record of messages. Each test first reads some rows, then ends the attachments from outside,
// then does one thing in the window.
class LostCatalogueTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Boxes> m_boxes;
    std::unique_ptr<MainWindow> m_window;

    // One message about the lost connection, the home page with its notice
    // and no language buttons, then the buttons back without a restart.
    void expectOutageAndReturn()
    {
        // The return is recognised by the language button becoming visible again, so the wait on
        // it has to come before the check that the notice is hidden.
        checked([this] {
            QTRY_COMPARE(m_boxes->errors().size(), 1);
            QVERIFY2(m_boxes->errors().first().startsWith(QStringLiteral("Katalog veritabanıyla bağlantı kesildi")),
                     qPrintable(m_boxes->errors().first()));
            QCOMPARE(currentPage(*m_window), int(PageFlow::Home));
            QTRY_VERIFY_WITH_TIMEOUT(child<QAbstractButton>(m_window.get(), QStringLiteral("btMTurkce"))->isVisible(),
                                     15000);
            QVERIFY(child<QLabel>(m_window.get(), QStringLiteral("lbCatalogueNotice"))->isHidden());
            // Gives a late second message the chance to arrive before the messages are counted
            // again.
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            QCOMPARE(m_boxes->errors().size(), 1);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplication();
        m_sandbox = std::make_unique<Sandbox>();
        m_sandbox->createCatalogue();
        auto writer = m_sandbox->writer();
        writer->addLanguage(languageRow(QStringLiteral("Language TR"), QStringLiteral("TR")));
        m_sandbox->makeFolder(QStringLiteral("Pictures/TR"));
        const int group = writer->addGroup(QStringLiteral("BIG"), namesIn(QStringLiteral("Big")));
        const int sector = writer->addSector(QStringLiteral("ALL"), namesIn(QStringLiteral("All")));
        for (int i = 1; i <= kProducts; ++i) {
            writer->addProduct({QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), 0, 0,
                                namesIn(QStringLiteral("Product %1").arg(i)), {}});
            writer->linkToGroup(group);
            writer->linkToSector(sector);
        }
        writer->commit();
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"));
    }

    void init()
    {
        m_boxes = std::make_unique<Boxes>();
        startWindow(m_window, *m_boxes);
        // The link belongs to the window, so the scale is set anew for every test.
        m_window->catalogueLink()->setPauseScale(0.05);
    }

    void cleanup()
    {
        // The window was started with these boxes, so it goes before they do.
        m_window.reset();
        m_boxes.reset();
    }

    void cleanupTestCase() { m_sandbox.reset(); }

    void scrollingToTheEndShowsOneMessage()
    {
        DataAwareList *list = openFirstGroupsProducts(*m_window);
        QVERIFY(list);
        const int before = list->model()->rowCount();
        QVERIFY(before < kProducts);
        endOtherAttachments(m_sandbox->databasePath());
        // Several scrolls against the lost connection, so that repeated attempts to read would
        // show up as more than the one message.
        for (int step = 0; step < 5; ++step) {
            list->scrollToBottom();
            QCoreApplication::processEvents();
        }
        expectOutageAndReturn();
        // Browsing as before: the whole list reads to its end.
        list = openFirstGroupsProducts(*m_window);
        QVERIFY(list);
        // The scroll is part of the condition because the bottom moves down as rows are added; a
        // single scroll would stop at the first batch.
        QTRY_VERIFY([&] {
            list->scrollToBottom();
            return list->model()->rowCount() == kProducts;
        }());
        // The record is not cleared in between, so one means that the second round of browsing
        // raised nothing.
        QCOMPARE(m_boxes->errors().size(), 1);
    }

    void openingAProductCarriesOn()
    {
        DataAwareList *list = openFirstGroupsProducts(*m_window);
        QVERIFY(list);
        endOtherAttachments(m_sandbox->databasePath());
        // Down moves from the first product to the second, hence "Product 2" on the page below.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(currentPage(*m_window), int(PageFlow::Product));
        waitForPictures(*m_window);
        QCOMPARE(child<QLabel>(m_window.get(), QStringLiteral("lbUrunAdi"))->text(), QStringLiteral("Product 2 01"));
    }

    void sortingAReportShowsOneMessage()
    {
        SectorReportWindow report(m_window->dm(), DocumentOpener(), m_boxes->errorBox(), m_window.get());
        // Without a modal loop the test itself keeps control while the report is open.
        report.setModal(false);
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        click(&report, QStringLiteral("btSec"));
        auto *products = report.findChild<ReportTableView *>(QStringLiteral("cxGridDBTableViewRaporSektorDetay"));
        QVERIFY(products);
        // Rows are still missing here, so the rows in hand are not enough to sort the whole
        // report.
        QVERIFY(products->model()->rowCount() < kProducts);
        endOtherAttachments(m_sandbox->databasePath());
        products->horizontalHeader()->setSortIndicator(products->columnOf(QStringLiteral("PRODUCT_CODE")),
                                                       Qt::DescendingOrder);
        // The report goes with the connection.
        QTRY_VERIFY(!report.isVisible());
        expectOutageAndReturn();
    }
};

QTEST_MAIN(LostCatalogueTest)
#include "test_lostcatalogue.moc"
