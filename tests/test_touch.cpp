// Touch on the product page and in the preview, on a real catalogue with
// real JPEG pictures: a swipe opens the neighbouring product of the list
// with its pictures decoded ahead, a tap still opens the preview and
// presses buttons, a pointer dragged across the page swipes by the same
// rule and a drag from a picture is not its click, the document's QR code reads back as its address, and
// the preview's picture pinches, drags and fits again.

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/ProductPictures.h"
#include "MainWindowFixture.h"
#include "TouchSupport.h"
#include "platform/JpegLoader.h"
#include "preview/FittedPicture.h"
#include "preview/PreviewWindow.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
const QColor kTap(200, 30, 30);
const QColor kSink(30, 30, 200);
const QColor kNoImage(128, 128, 128);
} // namespace

class TouchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Boxes> m_boxes;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_previewed;

    MainWindow &window() { return *m_window; }
    ProductPage *page() { return window().findChild<ProductPage *>(); }
    ProductPageDriver driver() { return {*m_window}; }
    QString productName() { return driver().productName(); }
    QImage picture(int place) { return driver().picture(place); }

    void start(const QByteArray &settings = QByteArray())
    {
        checked([&] {
            if (!settings.isEmpty())
                m_sandbox->writeFile(QStringLiteral("vitrana.ini"), settings);
            startWindow(m_window, *m_boxes, recordingPreviews(m_previewed));
        });
    }

    // The kitchen's list: tap, sink, sink again; opens its first product.
    void openKitchensFirstProduct()
    {
        checked([&] {
            driver().open();
            QCOMPARE(productName(), QStringLiteral("Tap 01"));
        });
    }

    void swipe(int direction)
    {
        QWidget *target = page();
        const QPoint middle(target->width() / 2, 400);
        drag(target, middle - QPoint(direction * 150, 0), middle + QPoint(direction * 150, 0));
    }

    // Whether both pictures of a document are decoded, for the page's box,
    // in the page's cache.
    bool decodedAhead(const QString &first, const QString &second)
    {
        const auto cache = page()->pictureCache();
        return !cache->cached(m_sandbox->path(first), page()->pictureBox()).isNull()
               && !cache->cached(m_sandbox->path(second), page()->pictureBox()).isNull();
    }

    // What zbarimg reads in a picture, or fails the test.
    QString readQrCode(const QImage &code)
    {
        const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (reader.isEmpty())
            fail(QStringLiteral("zbarimg is not installed (zbar-tools)"), __FILE__, __LINE__);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("code.png"));
        if (!code.save(file))
            fail(QStringLiteral("cannot write the QR picture"), __FILE__, __LINE__);
        QProcess zbar;
        zbar.start(reader, {QStringLiteral("--quiet"), QStringLiteral("--raw"), file});
        if (!zbar.waitForFinished(20000) || zbar.exitCode() != 0)
            fail(QStringLiteral("zbarimg read no code: ") + QString::fromUtf8(zbar.readAllStandardError()), __FILE__,
                 __LINE__);
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }

    void init()
    {
        m_sandbox = std::make_unique<Sandbox>();
        fillCatalogue(*m_sandbox);
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"), QSize(124, 175), kNoImage);
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/TAP-10001.jpg"), QSize(1240, 1754), kTap);
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/TAP-10002.jpg"), QSize(1240, 1754), kTap);
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/SINK0001.jpg"), QSize(1240, 1754), kSink);
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/SINK0002.jpg"), QSize(1240, 1754), kSink);
        m_boxes = std::make_unique<Boxes>();
        m_previewed.clear();
    }

    void cleanup()
    {
        m_window.reset();
        m_boxes.reset();
        m_sandbox.reset();
    }

    void swipeOpensTheNeighbours()
    {
        start();
        openKitchensFirstProduct();
        // The first product's list has nothing before it.
        swipe(1);
        QCOMPARE(productName(), QStringLiteral("Tap 01"));

        // The next product's pictures are decoded while the first is looked at.
        QTRY_VERIFY_WITH_TIMEOUT(decodedAhead(QStringLiteral("Pictures/TR/SINK0001.jpg"),
                                              QStringLiteral("Pictures/TR/SINK0002.jpg")),
                                 10000);
        swipe(-1);
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        QCOMPARE(productName(), QStringLiteral("Sink 01"));
        // Shown at once, with no wait for a decode.
        QVERIFY(!page()->picturesPending());
        QVERIFY(near(centreOf(picture(0)), kSink));
        QCOMPARE(page()->holder(0)->text(), m_sandbox->path(QStringLiteral("Pictures/TR/SINK0001.jpg")));

        // The sink linked twice is the list's third row, then the end.
        swipe(-1);
        QCOMPARE(productName(), QStringLiteral("Sink 01"));
        QCOMPARE(child<DataAwareList>(&window(), QStringLiteral("cxGrid4"))->dataSet()->recNo(), 3);
        swipe(-1);
        QCOMPARE(child<DataAwareList>(&window(), QStringLiteral("cxGrid4"))->dataSet()->recNo(), 3);

        swipe(1);
        swipe(1);
        waitForPictures(window());
        QCOMPARE(productName(), QStringLiteral("Tap 01"));
        QVERIFY(near(centreOf(picture(0)), kTap));
        // Back leads to the list on the product the swipes ended on.
        click(&window(), QStringLiteral("btTS5Geri"));
        QCOMPARE(focusedRow(child<DataAwareList>(&window(), QStringLiteral("cxGrid4"))), QStringLiteral("Tap 01"));
        QCOMPARE(m_boxes->errors(), QStringList());
    }

    void shortOrSteepMovesDoNotSwipe()
    {
        start();
        openKitchensFirstProduct();
        QWidget *target = page();
        drag(target, QPoint(500, 400), QPoint(470, 400));
        drag(target, QPoint(500, 250), QPoint(380, 500));
        QCOMPARE(productName(), QStringLiteral("Tap 01"));
        QVERIFY(m_previewed.isEmpty());
    }

    // A drag from a point of the page, or from a picture's centre, by a
    // travel; on the first product, or on the second after a touch swipe.
    void pointerDrags_data()
    {
        QTest::addColumn<QString>("startsOn");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<bool>("onSecond");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("previewed");
        const QString tap = QStringLiteral("Tap 01");
        const QString sink = QStringLiteral("Sink 01");
        // Between the two pictures, where the page itself is.
        const QString page;
        QTest::newRow("left swipe: next") << page << QPoint() << QPoint(-300, 0) << false << sink << QString();
        QTest::newRow("right swipe: previous") << page << QPoint() << QPoint(300, 0) << true << tap << QString();
        QTest::newRow("too short") << page << QPoint() << QPoint(-100, 0) << false << tap << QString();
        QTest::newRow("too steep") << page << QPoint() << QPoint(-200, 120) << false << tap << QString();
        QTest::newRow("tap on a picture") << "Image2" << QPoint() << QPoint() << false << tap << "Pictures/TR/TAP-10002.jpg";
        QTest::newRow("tap that trembles") << "Image1" << QPoint() << QPoint(4, -3) << false << tap
                                           << "Pictures/TR/TAP-10001.jpg";
        QTest::newRow("swipe from a picture") << "Image1" << QPoint() << QPoint(-300, 0) << false << sink << QString();
        QTest::newRow("swipe within a picture") << "Image2" << QPoint(110, 0) << QPoint(-220, 0) << false << sink << QString();
        QTest::newRow("right swipe from a picture") << "Image2" << QPoint() << QPoint(250, 10) << true << tap << QString();
        QTest::newRow("short drag on a picture") << "Image1" << QPoint() << QPoint(-60, 0) << false << tap << QString();
        QTest::newRow("steep drag on a picture") << "Image1" << QPoint(0, -100) << QPoint(-80, 200) << false << tap
                                                 << QString();
    }

    void pointerDrags()
    {
        QFETCH(QString, startsOn);
        QFETCH(QPoint, offset);
        QFETCH(QPoint, travel);
        QFETCH(bool, onSecond);
        QFETCH(QString, product);
        QFETCH(QString, previewed);
        start();
        openKitchensFirstProduct();
        if (onSecond) {
            swipe(-1);
            QCOMPARE(productName(), QStringLiteral("Sink 01"));
        }
        // The rule is in eighths and fiftieths of the page's width: the
        // travels above are on the right side of them.
        const double width = page()->width();
        QVERIFY2(width / 8 > 100 && width / 8 < 200 && width / 50 > 7 && width / 50 < 60, qPrintable(QString::number(width)));
        auto *first = child<FittedPicture>(&window(), QStringLiteral("Image1"));
        auto *second = child<FittedPicture>(&window(), QStringLiteral("Image2"));
        QWidget *from = startsOn.isEmpty() ? static_cast<QWidget *>(page()) : child<FittedPicture>(&window(), startsOn);
        const QPoint between((first->geometry().right() + second->geometry().left()) / 2, first->geometry().center().y());
        const QPoint at = (startsOn.isEmpty() ? between : from->rect().center()) + offset;
        QCOMPARE(from->childAt(at), nullptr);
        pointerDrag(from, at, at + travel);
        QCOMPARE(productName(), product);
        QCOMPARE(m_previewed, previewed.isEmpty() ? QStringList() : QStringList{m_sandbox->path(previewed)});
        QCOMPARE(m_boxes->errors(), QStringList());
    }

    // Mouse events Qt makes of a touch are the touch again, not a second
    // swipe; a touch on a picture still swipes once.
    void touchIsTakenOnce()
    {
        start();
        openKitchensFirstProduct();
        auto *first = child<FittedPicture>(&window(), QStringLiteral("Image1"));
        const QPoint centre = first->mapTo(page(), first->rect().center());
        drag(page(), centre, centre - QPoint(300, 0));
        mouseMadeOfTouch(page(), centre, centre - QPoint(300, 0));
        QCOMPARE(productName(), QStringLiteral("Sink 01"));
        QCOMPARE(child<DataAwareList>(&window(), QStringLiteral("cxGrid4"))->dataSet()->recNo(), 2);
        QVERIFY(m_previewed.isEmpty());
    }

    void tapsStillPreviewAndPressButtons()
    {
        start();
        openKitchensFirstProduct();
        auto *second = child<FittedPicture>(&window(), QStringLiteral("Image2"));
        tap(page(), second->geometry().center());
        QCOMPARE(m_previewed, QStringList{m_sandbox->path(QStringLiteral("Pictures/TR/TAP-10002.jpg"))});
    }

    void touchPressesButtons()
    {
        start();
        openKitchensFirstProduct();
        // A button under a finger is pressed as by a click.
        // (One inside the offscreen screen's 800 by 600, where Qt finds the window.)
        auto *english = child<QWidget>(&window(), QStringLiteral("btTS5_Ingilizce"));
        tap(page(), english->mapTo(page(), english->rect().center()));
        QTRY_COMPARE(window().session()->languageSlot(), 2);
        QCOMPARE(productName(), QStringLiteral("Tap 02"));
    }

    void documentAddress_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "https://e.com/docs/{folder}/{document}" << "Pictures\\EN" << "TAP-1.pdf"
                               << "https://e.com/docs/Pictures/EN/TAP-1.pdf";
        QTest::newRow("encoded parts") << "https://e.com/{folder}/{document}" << "Belgeler/Türkçe" << "a b&c#?.pdf"
                                       << "https://e.com/Belgeler/T%C3%BCrk%C3%A7e/a%20b%26c%23%3F.pdf";
        QTest::newRow("document in a sub-folder") << "http://h/{document}" << "X" << "sub\\d.pdf" << "http://h/sub/d.pdf";
        QTest::newRow("no document") << "http://h/{document}" << "X" << "  " << "";
        QTest::newRow("no pattern") << "" << "X" << "d.pdf" << "";
    }

    void documentAddress()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, folder);
        QFETCH(QString, document);
        QFETCH(QString, address);
        QCOMPARE(vitrana::documentAddress(pattern, folder, document), address);
    }

    void documentCodeReadsAsTheAddress()
    {
        start("[Link]\nDocumentAddress=https://www.example.com/docs/{folder}/{document}\n");
        openKitchensFirstProduct();
        QLabel *code = child<QLabel>(&window(), QStringLiteral("imgDocumentQr"));
        QVERIFY(code->isVisible());
        QCOMPARE(readQrCode(code->pixmap().toImage()), QStringLiteral("https://www.example.com/docs/Pictures/TR/TAP-1.pdf"));
        // The next product and another language change the address.
        swipe(-1);
        click(&window(), QStringLiteral("btTS5_Ingilizce"));
        QCOMPARE(readQrCode(code->pixmap().toImage()), QStringLiteral("https://www.example.com/docs/Pictures/EN/SINK.pdf"));
    }

    void noDocumentCodeWithoutAnAddress()
    {
        start();
        openKitchensFirstProduct();
        QVERIFY(!child<QLabel>(&window(), QStringLiteral("imgDocumentQr"))->isVisible());
    }

    void previewPinchesDragsAndFits()
    {
        PreviewWindow view(PreviewCaptions{QStringLiteral("Print"), QStringLiteral("Save"), QStringLiteral("Back")}, m_boxes->services());
        view.loadPicture(m_sandbox->path(QStringLiteral("Pictures/TR/TAP-10001.jpg")), QSize(800, 559));
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *shown = child<FittedPicture>(&view, QStringLiteral("Image1"));
        const QRect fitted = shown->pictureRect();
        const QPoint centre = shown->rect().center();

        // Fingers twice as far apart at the end: twice the size, about
        // the same place.
        pinch(shown, centre, 100, 200);
        QVERIFY2(qAbs(shown->zoom() - 2.0) < 0.05, qPrintable(QString::number(shown->zoom())));
        QVERIFY(qAbs(shown->pictureRect().width() - 2 * fitted.width()) <= 4);
        QVERIFY((shown->pictureRect().center() - fitted.center()).manhattanLength() <= 4);

        // One finger moves the enlarged picture with it.
        const QRect zoomed = shown->pictureRect();
        drag(shown, centre, centre + QPoint(60, -40));
        QCOMPARE(shown->pictureRect().topLeft(), zoomed.topLeft() + QPoint(60, -40));
        QCOMPARE(shown->zoom(), 2.0);

        // Fingers together never make it smaller than fitted.
        pinch(shown, centre, 300, 20);
        QCOMPARE(shown->zoom(), 1.0);

        pinch(shown, centre, 100, 250);
        QVERIFY(shown->zoom() > 2.0);
        tap(shown, centre);
        QVERIFY(shown->zoom() > 2.0);
        tap(shown, centre);
        QCOMPARE(shown->zoom(), 1.0);
        QCOMPARE(shown->pictureRect(), fitted);
    }
};

VITRANA_TEST_MAIN(TouchTest)
#include "test_touch.moc"
