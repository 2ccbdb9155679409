// The product page on a real catalogue with real JPEG pictures: the naming
// rule, the fallback picture, language switching on the page, broken
// pictures and the holders that the preview reads.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include "preview/FittedPicture.h"
#include "app/ProductPictures.h"
#include "MainWindowFixture.h"
#include "platform/JpegLoader.h"
#include "tests/fuzz/JpegBombs.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
// The tests tell pictures apart by the colour at their centre, so each picture gets its own plain
// colour, clearly distant from the others. JPEG is lossy, which is why the checks use near() and
// not an exact match.
const QColor kFirstTR(200, 30, 30);
const QColor kSecondTR(30, 160, 30);
const QColor kFirstEN(30, 30, 200);
const QColor kSecondEN(220, 200, 20);
const QColor kNoImage(128, 128, 128);
} // namespace

// Each test works on a fresh catalogue folder written by init(). It may change files there first,
// then calls start() to build the window and drives the page by its widget names. Results are read
// back from the picture at each place, the holder text, the error list in m_boxes and the preview
// list in m_previewed. Place 0 is the first picture and place 1 the second.
class ProductPageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Boxes> m_boxes;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_previewed;

    // Valid only after start(): until then m_window is null, and the four helpers below go through
    // it too.
    MainWindow &window() { return *m_window; }
    ProductPageDriver driver() { return {*m_window}; }
    QImage picture(int place) { return driver().picture(place); }
    QString holder(int place) { return driver().holder(place); }
    QString productName() { return driver().productName(); }

    // Called by the tests and not by init(), so that a test can first replace or remove files. The
    // boxes are made before the window, because the window takes its services from them. Previews
    // are recorded in m_previewed and not merely shown.
    void start()
    {
        checked([&] {
            m_boxes = std::make_unique<Boxes>();
            m_window = std::make_unique<MainWindow>(m_boxes->services(recordingPreviews(m_previewed)));
            showAndSettle(*m_window);
        });
    }

    // Home, a language, groups, the kitchen, then the product of that name.
    void openProduct(const QString &languageButton, const QString &product) { driver().open(languageButton, product); }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }

    // Qt Test runs this before every test function and every data row, on one shared object, so
    // state left by the last test has to be replaced here.
    void init()
    {
        m_sandbox = std::make_unique<Sandbox>();
        fillCatalogue(*m_sandbox);
        // Smaller than the 270 by 350 box, so the fallback is shown without shrinking.
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"), QSize(124, 175), kNoImage);
        // The names follow the naming rule: the document name without its extension, then 0001 or
        // 0002. "TAP-1" thus gives "TAP-10001.jpg". There is no French set, which the language
        // test relies on.
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/TAP-10001.jpg"), QSize(1240, 1754), kFirstTR);
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/TAP-10002.jpg"), QSize(1240, 1754), kSecondTR);
        m_sandbox->writeJpeg(QStringLiteral("Pictures/EN/TAP-10001.jpg"), QSize(620, 877), kFirstEN);
        m_sandbox->writeJpeg(QStringLiteral("Pictures/EN/TAP-10002.jpg"), QSize(620, 877), kSecondEN);
        // The sink has only its first picture.
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/SINK0001.jpg"), QSize(200, 100), kFirstTR);
        // The list belongs to the test object and outlives each window, so clicks from an earlier
        // test would otherwise be counted.
        m_previewed.clear();
    }

    void cleanup()
    {
        // The window goes first, since it uses the services of the boxes, and the folder with its
        // picture files goes last. A test that never called start() leaves null pointers here,
        // which reset() accepts.
        m_window.reset();
        m_boxes.reset();
        m_sandbox.reset();
    }

    void namingRule_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Only the extension goes: "ABC-100.pdf" becomes "ABC-100", and adding "0001.jpg" gives
        // "ABC-1000001.jpg".
        QTest::newRow("extension removed") << "/k/Pictures/EN" << "ABC-100.pdf" << "/k/Pictures/EN/ABC-1000001.jpg"
                                           << "/k/Pictures/EN/ABC-1000002.jpg";
        QTest::newRow("no extension") << "/k/P" << "ABC" << "/k/P/ABC0001.jpg" << "/k/P/ABC0002.jpg";
        // The cut is at the last dot of the name, so "A.B.pdf" keeps "A.B".
        QTest::newRow("two dots") << "/k/P" << "A.B.pdf" << "/k/P/A.B0001.jpg" << "/k/P/A.B0002.jpg";
        // An empty name is no error: it gives plain "0001.jpg", which
        // emptyProductListOpensAnEmptyPage() makes use of.
        QTest::newRow("empty name") << "/k/P" << "" << "/k/P/0001.jpg" << "/k/P/0002.jpg";
        // The dot must be looked for in the document name alone. Cutting the joined path
        // "/k/v1.2/DOC" at its last dot would leave "/k/v1".
        QTest::newRow("dot in the folder only") << "/k/v1.2" << "DOC" << "/k/v1.2/DOC0001.jpg" << "/k/v1.2/DOC0002.jpg";
        QTest::newRow("stored backslash") << "/k/P" << "sub\\X.pdf" << "/k/P/sub/X0001.jpg" << "/k/P/sub/X0002.jpg";
    }

    void namingRule()
    {
        QFETCH(QString, folder);
        QFETCH(QString, document);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const std::array<QString, 2> paths = pagePicturePaths(folder, document);
        // cleanPath() removes doubled separators, so the test fixes which file is meant and not
        // how the path is joined.
        QCOMPARE(QDir::cleanPath(paths[0]), first);
        QCOMPARE(QDir::cleanPath(paths[1]), second);
    }

    void productWithBothPictures()
    {
        start();
        openProduct(QStringLiteral("btMTurkce"), QStringLiteral("Tap 01"));
        QCOMPARE(productName(), QStringLiteral("Tap 01"));
        // Shrunk to fit the 270 by 350 box, keeping proportions.
        QCOMPARE(picture(0).size(), QSize(247, 350));
        QVERIFY(near(centreOf(picture(0)), kFirstTR));
        QVERIFY(near(centreOf(picture(1)), kSecondTR));
        QCOMPARE(holder(0), m_sandbox->path(QStringLiteral("Pictures/TR/TAP-10001.jpg")));
        QCOMPARE(holder(1), m_sandbox->path(QStringLiteral("Pictures/TR/TAP-10002.jpg")));
        QCOMPARE(m_boxes->errors(), QStringList());

        QTest::mouseClick(child<QWidget>(&window(), QStringLiteral("Image2")), Qt::LeftButton);
        // One click gives exactly one preview, of the file whose picture is on show at that place.
        QCOMPARE(m_previewed, QStringList{holder(1)});
    }

    void missingSecondPictureShowsTheFallback()
    {
        start();
        openProduct(QStringLiteral("btMTurkce"), QStringLiteral("Sink 01"));
        // A small picture is shown at its own size, never enlarged.
        QCOMPARE(picture(0).size(), QSize(200, 100));
        QVERIFY(near(centreOf(picture(1)), kNoImage));
        // The holder names the missing picture all the same.
        QCOMPARE(holder(1), m_sandbox->path(QStringLiteral("Pictures/TR/SINK0002.jpg")));
    }

    void emptyProductListOpensAnEmptyPage()
    {
        // Written in a colour that no other picture in the Turkish folder has, so a match at place
        // 0 can come only from this file.
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/0001.jpg"), QSize(100, 100), kFirstEN);
        start();
        click(&window(), QStringLiteral("btMTurkce"));
        click(&window(), QStringLiteral("btUrunGruplari"));
        auto *categories = child<DataAwareList>(&window(), QStringLiteral("cxGrid3"));
        // Down leaves the category that holds the taps for one without products. Return in the
        // empty list must still open the product page.
        QTest::keyClick(categories, Qt::Key_Down);
        QTest::keyClick(categories, Qt::Key_Return);
        QTest::keyClick(child<DataAwareList>(&window(), QStringLiteral("cxGrid4")), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        waitForPictures(window());
        QCOMPARE(productName(), QString());
        // The folder holds a "0001.jpg": the empty name finds it.
        QVERIFY(near(centreOf(picture(0)), kFirstEN));
        QVERIFY(near(centreOf(picture(1)), kNoImage));
    }

    void switchingLanguageOnThePage()
    {
        start();
        openProduct(QStringLiteral("btMTurkce"), QStringLiteral("Tap 01"));
        click(&window(), QStringLiteral("btTS5_Ingilizce"));
        waitForPictures(window());
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        QCOMPARE(productName(), QStringLiteral("Tap 02"));
        QVERIFY(near(centreOf(picture(0)), kFirstEN));
        QVERIFY(near(centreOf(picture(1)), kSecondEN));
        // The holder follows the language as long as that language has a picture.
        QCOMPARE(holder(0), m_sandbox->path(QStringLiteral("Pictures/EN/TAP-10001.jpg")));

        // French has no pictures: the fallback twice, the holders keep
        // English, and a click previews the fallback it shows, not the
        // English page.
        click(&window(), QStringLiteral("btTS5_Fransizca"));
        waitForPictures(window());
        QCOMPARE(productName(), QStringLiteral("Tap 03"));
        QVERIFY(near(centreOf(picture(0)), kNoImage));
        QVERIFY(near(centreOf(picture(1)), kNoImage));
        QCOMPARE(holder(0), m_sandbox->path(QStringLiteral("Pictures/EN/TAP-10001.jpg")));
        QTest::mouseClick(child<QWidget>(&window(), QStringLiteral("Image1")), Qt::LeftButton);
        // The holder and the preview part here: the holder still names the English file, while the
        // preview takes the file actually shown.
        QCOMPARE(m_previewed, QStringList{m_sandbox->path(QStringLiteral("NoImage.jpg"))});

        // And back: nothing is decoded again.
        const std::uint64_t decodes = JpegLoader::decodeCount();
        click(&window(), QStringLiteral("btTS5_Ingilizce"));
        // There is no waitForPictures() before this check: pictures already decoded must be in
        // place as soon as the click is handled.
        QVERIFY(near(centreOf(picture(0)), kFirstEN));
        QCOMPARE(JpegLoader::decodeCount(), decodes);
    }

    void placeShowingTheFallbackPreviewsTheFallback()
    {
        start();
        openProduct(QStringLiteral("btMTurkce"), QStringLiteral("Sink 01"));
        QCOMPARE(holder(1), m_sandbox->path(QStringLiteral("Pictures/TR/SINK0002.jpg")));
        QTest::mouseClick(child<QWidget>(&window(), QStringLiteral("Image2")), Qt::LeftButton);
        QCOMPARE(m_previewed, QStringList{m_sandbox->path(QStringLiteral("NoImage.jpg"))});
        // A picture file that does not exist is replaced quietly. Only a file that exists but
        // cannot be decoded reports an error, as the tests of broken pictures show.
        QCOMPARE(m_boxes->errors(), QStringList());
    }

    // A picture that fails to load must not leave the previous product's
    // picture in its place, to be shown or previewed as this product's.
    void failedPictureNeverShowsThePreviousProduct()
    {
        // The file exists but holds no JPEG data, so it takes the error path and not that of a
        // missing file.
        m_sandbox->writeFile(QStringLiteral("Pictures/TR/SINK0001.jpg"), QByteArray(4000, 'x'));
        start();
        openProduct(QStringLiteral("btMTurkce"), QStringLiteral("Tap 01"));
        // Makes sure that there is an earlier picture which could wrongly stay behind.
        QVERIFY(near(centreOf(picture(0)), kFirstTR));
        click(&window(), QStringLiteral("btTS5Geri"));
        auto *products = child<DataAwareList>(&window(), QStringLiteral("cxGrid4"));
        // The row is looked up by its visible name, so the test does not depend on the order of
        // the list.
        products->dataSet()->setCurrentRow(int(visibleRows(products).indexOf(QStringLiteral("Sink 01"))));
        QTest::keyClick(products, Qt::Key_Return);
        waitForPictures(window());
        // One error and not two: the sink's second picture is merely missing, which is not
        // reported.
        QCOMPARE(m_boxes->errors().size(), 1);
        QVERIFY2(m_boxes->errors().first().startsWith(QStringLiteral("JPEG error #")), qPrintable(m_boxes->errors().first()));
        QCOMPARE(productName(), QStringLiteral("Sink 01"));
        QVERIFY(near(centreOf(picture(0)), kNoImage));
        QVERIFY(near(centreOf(picture(1)), kNoImage));
        for (const QString &place : {QStringLiteral("Image1"), QStringLiteral("Image2")})
            QTest::mouseClick(child<QWidget>(&window(), place), Qt::LeftButton);
        // Two entries, one for each click, both naming the fallback.
        QCOMPARE(m_previewed, QStringList(2, m_sandbox->path(QStringLiteral("NoImage.jpg"))));
    }

    void brokenPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a JPEG") << QByteArray(4000, 'x') << "JPEG error #";
        // Empty bytes are a marker for brokenPictures() to cut the real file. Qt Test runs the
        // data function before init(), so there is no picture to read yet.
        QTest::newRow("truncated") << QByteArray() << "JPEG error #";
    }

    void brokenPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = QStringLiteral("Pictures/TR/TAP-10002.jpg");
        // The block also closes the file at its end, before writeFile() replaces it.
        if (bytes.isEmpty()) {
            QFile whole(m_sandbox->path(file));
            QVERIFY(whole.open(QIODevice::ReadOnly));
            // The first half keeps a valid JPEG beginning, so decoding starts properly and fails
            // only when the data runs out.
            bytes = whole.readAll().left(whole.size() / 2);
        }
        m_sandbox->writeFile(file, bytes);
        start();
        openProduct(QStringLiteral("btMTurkce"), QStringLiteral("Tap 01"));
        // The intact first picture adds no error of its own.
        QCOMPARE(m_boxes->errors().size(), 1);
        QVERIFY2(m_boxes->errors().first().startsWith(message), qPrintable(m_boxes->errors().first()));
        // As if decoded in turn: the first picture is in place.
        QVERIFY(near(centreOf(picture(0)), kFirstTR));
        // The program carries on.
        click(&window(), QStringLiteral("btTS5Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
    }

    void fallbackIsFoundFromAnotherDirectory()
    {
        const QString previous = QDir::currentPath();
        // Away from the catalogue folder, a fallback looked up relative to the working directory
        // would not be found.
        QDir::setCurrent(QDir::tempPath());
        start();
        openProduct(QStringLiteral("btMTurkce"), QStringLiteral("Sink 01"));
        // Restored before the checks, because a failed QCOMPARE or QVERIFY returns from the
        // function at once and would leave later tests in the wrong directory.
        QDir::setCurrent(previous);
        QCOMPARE(m_boxes->errors(), QStringList());
        QVERIFY(near(centreOf(picture(1)), kNoImage));
    }

    void missingFallbackIsAnError()
    {
        QVERIFY(QFile::remove(m_sandbox->path(QStringLiteral("NoImage.jpg"))));
        const QString previous = QDir::currentPath();
        // The working directory is the catalogue folder itself, so a relative lookup cannot pick
        // up a NoImage.jpg from elsewhere.
        QDir::setCurrent(m_sandbox->folder());
        start();
        openProduct(QStringLiteral("btMTurkce"), QStringLiteral("Sink 01"));
        QDir::setCurrent(previous);
        // Only the second place needs the fallback, since the sink has its first picture, so there
        // is one error.
        QCOMPARE(m_boxes->errors().size(), 1);
        QVERIFY2(m_boxes->errors().first().startsWith(QStringLiteral("Cannot open file \"NoImage.jpg\".")),
                 qPrintable(m_boxes->errors().first()));
    }

    // A large picture is read on a worker thread: the page answers at
    // once, and Back and the language buttons work while it is decoded.
    void largePictureKeepsThePageAnswering()
    {
        // 6000 by 6000 is 36 million pixels, so that decoding lasts long enough for the steps
        // below to happen meanwhile.
        m_sandbox->writeFile(QStringLiteral("Pictures/TR/TAP-10001.jpg"), bombs::progressive(QSize(6000, 6000), 1));
        start();
        // The way to the product is walked by hand and not through openProduct(), so that the page
        // can be examined between the key press and the end of loading.
        click(&window(), QStringLiteral("btMTurkce"));
        click(&window(), QStringLiteral("btUrunGruplari"));
        QTest::keyClick(child<DataAwareList>(&window(), QStringLiteral("cxGrid3")), Qt::Key_Return);
        auto *products = child<DataAwareList>(&window(), QStringLiteral("cxGrid4"));
        products->dataSet()->setCurrentRow(int(visibleRows(products).indexOf(QStringLiteral("Tap 01"))));
        // Built before it is opened, so its signals can be listened to.
        auto *page = &window().pageFlow()->page<ProductPage>(PageFlow::Product);
        QSignalSpy shown(page, &ProductPage::picturesShown);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(products, Qt::Key_Return);
        const qint64 answered = clock.elapsed();
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        // Return has been handled and the page is open, yet loading still runs: the decode did not
        // hold up the key press.
        QVERIFY(page->picturesPending());
        // Nothing of the previous state is on show meanwhile.
        QVERIFY(page->shownFile(0).isEmpty());
        click(&window(), QStringLiteral("btTS5Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
        // Opens the same product again while the first request may still be running, then asks for
        // English on top of it. Late results of the Turkish requests must be dropped.
        QTest::keyClick(products, Qt::Key_Return);
        click(&window(), QStringLiteral("btTS5_Ingilizce"));
        // The session changes language at once, without waiting for the pictures.
        QCOMPARE(window().session()->languageSlot(), 2);
        // Keeps the event loop running, so that finished pictures can reach the page, and fails
        // after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!page->picturesPending(), 20000);
        QVERIFY2(answered < clock.elapsed(), qPrintable(QString::number(answered)));
        // The page shows the language asked for last, not the older decode.
        QVERIFY(near(centreOf(picture(0)), kFirstEN));
        QCOMPARE(m_boxes->errors(), QStringList());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc file has to be included after it
// for its slots and meta-object to be defined.
VITRANA_TEST_MAIN(ProductPageTest)
#include "test_productpage.moc"
