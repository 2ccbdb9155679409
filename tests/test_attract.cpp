// The slideshow that invites a passer-by: it starts after the home page's
// quiet time (shortened here), shows product pictures with their names and
// an invitation in each offered language in turn, takes its pictures from
// the product page's cache, and any touch, click or key ends it on the
// home page, but a tap on a slide's product name opens that product.

#include <QLabel>

#include "app/AttractLoop.h"
#include "app/IdleReturn.h"
#include "MainWindowFixture.h"
#include "TouchSupport.h"
#include "platform/JpegLoader.h"
#include "preview/FittedPicture.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
enum class Ending { Click, Key, MoveThenClick, MoveThenLaterClick };
}

class AttractTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Boxes> m_boxes;
    std::unique_ptr<MainWindow> m_window;

    MainWindow &window() { return *m_window; }
    AttractLoop *loop() { return window().attractLoop(); }

    void start(const QByteArray &settings = "[Kiosk]\nAttractSeconds=1\n")
    {
        checked([&] {
            m_sandbox->writeFile(QStringLiteral("vitrana.ini"), settings);
            startWindow(m_window, *m_boxes);
            QTRY_VERIFY(child<QWidget>(&window(), QStringLiteral("btMTurkce"))->isVisible());
        });
    }

    void waitForSlideshow()
    {
        checked([&] {
            QTRY_VERIFY_WITH_TIMEOUT(loop()->running(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(loop()->pictureShown(), 10000);
        });
    }

    QString shownText(const char *name) { return child<QLabel>(&window(), QLatin1String(name))->text(); }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }

    void init()
    {
        m_sandbox = std::make_unique<Sandbox>();
        fillCatalogue(*m_sandbox, {QStringLiteral("TR"), QStringLiteral("EN")});
        for (const char *picture : {"Pictures/TR/TAP-10001.jpg", "Pictures/EN/TAP-10001.jpg",
                                    "Pictures/TR/SINK0001.jpg", "Pictures/EN/SINK0001.jpg",
                                    "Pictures/TR/LAMP0001.jpg", "Pictures/EN/LAMP0001.jpg"})
            m_sandbox->writeJpeg(QString::fromLatin1(picture), QSize(620, 877), Qt::red);
        m_boxes = std::make_unique<Boxes>();
    }

    void cleanup()
    {
        m_window.reset();
        m_boxes.reset();
        m_sandbox.reset();
    }

    void startsAfterTheQuietTimeAndEndsOnATouch()
    {
        start();
        waitForSlideshow();
        QCOMPARE(currentPage(window()), int(PageFlow::Home));
        QCOMPARE(shownText("lbAttractName"), QStringLiteral("Tap 01"));
        QCOMPARE(shownText("lbAttractInvite"), AttractLoop::invitationFor(QStringLiteral("Pictures\\TR")));
        // The picture is the one the product page would keep: one cache,
        // there before the product page is built.
        auto *shown = child<FittedPicture>(&window(), QStringLiteral("imgAttract"));
        const QImage kept = window().pageFlow()->page<ProductPage>(PageFlow::Product).pictureCache()->cached(
            m_sandbox->path(QStringLiteral("Pictures/TR/TAP-10001.jpg")),
            (QSizeF(shown->size()) * shown->devicePixelRatioF()).toSize());
        QVERIFY(!kept.isNull());
        QCOMPARE(shown->picture().cacheKey(), kept.cacheKey());

        // A touch where a language button lies ends the slideshow only.
        auto *turkish = child<QWidget>(&window(), QStringLiteral("btMTurkce"));
        tap(loop(), turkish->mapTo(&window(), turkish->rect().center()));
        QTRY_VERIFY(!loop()->running());
        QCOMPARE(currentPage(window()), int(PageFlow::Home));
        QCOMPARE(window().session()->languageSlot(), 0);
        // And the quiet time starts again.
        waitForSlideshow();
        QCOMPARE(m_boxes->errors(), QStringList());
    }

    void slidesTakeTheLanguagesInTurn()
    {
        start();
        loop()->setSlideTime(std::chrono::milliseconds(200));
        waitForSlideshow();
        QTRY_COMPARE_WITH_TIMEOUT(loop()->currentSlide(), 1, 10000);
        QCOMPARE(shownText("lbAttractName"), QStringLiteral("Sink 02"));
        QCOMPARE(shownText("lbAttractInvite"), AttractLoop::invitationFor(QStringLiteral("Pictures\\EN")));
        QTRY_COMPARE_WITH_TIMEOUT(loop()->currentSlide(), 2, 10000);
        QCOMPARE(shownText("lbAttractName"), QStringLiteral("Lamp 01"));
        QTRY_COMPARE_WITH_TIMEOUT(loop()->currentSlide(), 0, 10000);
        QVERIFY(loop()->running());
    }

    void clickAndKeyEndIt_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("languageChosen");
        QTest::newRow("click") << Ending::Click << false;
        QTest::newRow("key") << Ending::Key << false;
        // X's touch emulation: the pointer goes to the finger, then presses.
        QTest::newRow("moved there, pressed at once") << Ending::MoveThenClick << false;
        // A mouse moved to wake the kiosk, then a visitor's own click.
        QTest::newRow("moved, clicked later") << Ending::MoveThenLaterClick << true;
    }

    void clickAndKeyEndIt()
    {
        QFETCH(Ending, ending);
        QFETCH(bool, languageChosen);
        start();
        waitForSlideshow();
        auto *turkish = child<QWidget>(&window(), QStringLiteral("btMTurkce"));
        const QPoint onTurkish = turkish->mapTo(&window(), turkish->rect().center());
        switch (ending) {
        case Ending::Key:
            QTest::keyClick(&window(), Qt::Key_Return);
            break;
        case Ending::Click:
            QTest::mouseClick(loop(), Qt::LeftButton, {}, onTurkish);
            break;
        case Ending::MoveThenClick:
        case Ending::MoveThenLaterClick:
            // Qt Test sends no move to where the pointer already is, and
            // each row leaves it somewhere.
            QTest::mouseMove(loop(), onTurkish + QPoint(ending == Ending::MoveThenClick ? -2 : 2, 1));
            QVERIFY(!loop()->running());
            if (ending == Ending::MoveThenLaterClick)
                QTest::qWait(int(2 * IdleReturn::kPressAfterMove.count()));
            QTest::mouseClick(turkish, Qt::LeftButton, {}, turkish->rect().center());
            break;
        }
        QVERIFY(!loop()->running());
        QCOMPARE(currentPage(window()), int(languageChosen ? PageFlow::Menu : PageFlow::Home));
        QCOMPARE(window().session()->languageSlot(), languageChosen ? 1 : 0);
    }

    void aTapOnASlidesNameOpensItsProductAndSwipesThroughTheSlides()
    {
        // The product page shows the fallback where a document's second
        // page has no picture.
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"));
        start();
        waitForSlideshow();
        QCOMPARE(loop()->currentSlide(), 0);
        auto *name = child<QLabel>(&window(), QStringLiteral("lbAttractName"));
        tap(name, name->rect().center());
        QVERIFY(!loop()->running());
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        // The tapped slide's language is the visitor's now.
        QCOMPARE(window().session()->languageSlot(), 1);
        auto *productName = child<QLabel>(&window(), QStringLiteral("lbUrunAdi"));
        QCOMPARE(productName->text(), QStringLiteral("Tap 01"));
        waitForPictures(window());
        QVERIFY(near(centreOf(window().findChild<ProductPage *>()->picture(0)->picture()), Qt::red));

        // A swipe to the left walks on through the slides' products, in
        // the visitor's language, and stops at the last one.
        auto *page = window().findChild<ProductPage *>();
        const QPoint middle(page->width() / 2, 400);
        const auto swipeLeft = [&] { drag(page, middle + QPoint(150, 0), middle - QPoint(150, 0)); };
        swipeLeft();
        QCOMPARE(productName->text(), QStringLiteral("Sink 01"));
        swipeLeft();
        QCOMPARE(productName->text(), QStringLiteral("Lamp 01"));
        swipeLeft();
        QCOMPARE(productName->text(), QStringLiteral("Lamp 01"));
        drag(page, middle - QPoint(150, 0), middle + QPoint(150, 0));
        QCOMPARE(productName->text(), QStringLiteral("Sink 01"));

        // Back leads to the menu of the slide's language, then home.
        click(&window(), QStringLiteral("btTS5Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        click(&window(), QStringLiteral("btTS2Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::Home));
        QCOMPARE(m_boxes->errors(), QStringList());
    }

    void onlyOnTheHomePage()
    {
        start();
        click(&window(), QStringLiteral("btMTurkce"));
        QVERIFY(window().idleReturn()->attractWaiting());
        QTRY_VERIFY_WITH_TIMEOUT(!window().idleReturn()->attractWaiting(), 10000);
        QVERIFY(!loop()->running());
        // Back home, the quiet time counts again.
        click(&window(), QStringLiteral("btTS2AnaSayfa"));
        waitForSlideshow();
    }

    void offByZero()
    {
        start("[Kiosk]\nAttractSeconds=0\n");
        QVERIFY(!window().idleReturn()->attractWaiting());
    }
};

VITRANA_TEST_MAIN(AttractTest)
#include "test_attract.moc"
