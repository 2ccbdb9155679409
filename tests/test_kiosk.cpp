// The browser on a kiosk's screen, driven in process on the offscreen
// platform: the design scaled to any screen with clicks landing on what is
// drawn, the pictures decoded for the boxes they are shown in, secondary
// windows over the whole screen, and the return home when nobody is there.

#include <cmath>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "MainWindowFixture.h"
#include "app/DesignStage.h"
#include "app/FreedMemoryAfterPause.h"
#include "app/IdleReturn.h"
#include "app/LanguageSlots.h"
#include "app/PictureButton.h"
#include "app/PicturePanel.h"
#include "platform/JpegLoader.h"
#include "platform/Settings.h"
#include "preview/FittedPicture.h"
#include "preview/PreviewWindow.h"
#include "reports/ReportWindow.h"

using namespace vitrana;
using namespace vitrana::test;
using namespace std::chrono_literals;

namespace {
const QSize kDesign(1053, 700);
const QSize kPicture(1240, 1754);

// Where the design lands on a screen of that size: as large as fits,
// proportions kept, centred.
struct Fit
{
    double scale;
    QRect content;
};

Fit fitOn(QSize screen)
{
    const double scale = std::min(double(screen.width()) / kDesign.width(), double(screen.height()) / kDesign.height());
    const QSize size(int(std::lround(kDesign.width() * scale)), int(std::lround(kDesign.height() * scale)));
    return {scale, QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size)};
}

QRect scaledRect(const Fit &fit, const QRect &design)
{
    const auto at = [&](int coordinate) { return int(std::lround(coordinate * fit.scale)); };
    return QRect(QPoint(at(design.left()), at(design.top())),
                 QPoint(at(design.right() + 1) - 1, at(design.bottom() + 1) - 1))
        .translated(fit.content.topLeft());
}

// Within a pixel, as rounding of edges allows.
bool alike(const QRect &a, const QRect &b)
{
    return qAbs(a.left() - b.left()) <= 1 && qAbs(a.top() - b.top()) <= 1 && qAbs(a.right() - b.right()) <= 1
           && qAbs(a.bottom() - b.bottom()) <= 1;
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}
} // namespace

class KioskTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<MainWindow> m_window;

    MainWindow &window() { return *m_window; }

    // The window as kiosk mode shows it, on a screen of that size.
    void startOn(QSize screen, bool kiosk = true)
    {
        checked([&] {
            m_window = std::make_unique<MainWindow>();
            m_window->designStage()->setScaling(kiosk);
            m_window->resize(screen);
            showAndSettle(*m_window);
            QCOMPARE(m_window->size(), screen);
        });
    }

    // A click where the window shows that rectangle of the design: it must
    // land on the control drawn there.
    void clickAt(const QRect &shown, const QString &expectedControl)
    {
        checked([&] {
            const QPoint centre = shown.center();
            QWidget *target = window().childAt(centre);
            QVERIFY2(target, qPrintable(describe(shown)));
            QCOMPARE(target->objectName(), expectedControl);
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window(), centre));
        });
    }

    void openProduct(const Fit &fit)
    {
        checked([&] {
            clickAt(scaledRect(fit, QRect(kLanguageSlotLooks[0].homePlace, QSize(218, 45))), QStringLiteral("btMTurkce"));
            QCOMPARE(currentPage(window()), int(PageFlow::Menu));
            clickAt(scaledRect(fit, QRect(180, 290, 262, 89)), QStringLiteral("btUrunGruplari"));
            QTest::keyClick(child<DataAwareList>(&window(), QStringLiteral("cxGrid3")), Qt::Key_Return);
            QTest::keyClick(child<DataAwareList>(&window(), QStringLiteral("cxGrid4")), Qt::Key_Return);
            QCOMPARE(currentPage(window()), int(PageFlow::Product));
            waitForPictures(window());
        });
    }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }

    void init()
    {
        m_sandbox = std::make_unique<Sandbox>();
        fillCatalogue(*m_sandbox);
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"));
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/TAP-10001.jpg"), kPicture, Qt::darkGreen);
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/TAP-10002.jpg"), kPicture, Qt::darkBlue);
    }

    void cleanup()
    {
        m_window.reset();
        m_sandbox.reset();
    }

    void kioskSettings_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("idleSeconds");
        QTest::newRow("none") << QString() << false << QString() << 120;
        QTest::newRow("all") << QStringLiteral("Enabled=true\nScreen=HDMI-1\nIdleSeconds=45") << true
                             << QStringLiteral("HDMI-1") << 45;
        QTest::newRow("idle off") << QStringLiteral("IdleSeconds=0") << false << QString() << 0;
        QTest::newRow("idle mistyped") << QStringLiteral("IdleSeconds=soon") << false << QString() << 120;
        QTest::newRow("idle negative") << QStringLiteral("IdleSeconds=-5") << false << QString() << 120;
    }

    void kioskSettings()
    {
        QFETCH(QString, lines);
        QFETCH(bool, enabled);
        QFETCH(QString, screen);
        QFETCH(int, idleSeconds);
        m_sandbox->writeFile(QStringLiteral("kiosk.ini"), ("[Kiosk]\n" + lines + "\n").toUtf8());
        const Settings settings = Settings::load(m_sandbox->path(QStringLiteral("kiosk.ini")));
        QCOMPARE(settings.kiosk().enabled, enabled);
        QCOMPARE(settings.kiosk().screen, screen);
        QCOMPARE(settings.kiosk().idleSeconds, idleSeconds);
    }

    void designScaledToFill_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1280x1024") << QSize(1280, 1024);
        QTest::newRow("3840x2160") << QSize(3840, 2160);
        QTest::newRow("smaller than the design") << QSize(800, 600);
    }

    // The pages fill the screen as far as proportions allow; controls and
    // their text grow with them; the bands around are the pages' colour;
    // a click at the scaled centre of the first language button opens the
    // menu.
    void designScaledToFill()
    {
        QFETCH(QSize, screen);
        const Fit fit = fitOn(screen);
        startOn(screen);

        const QRect pages(window().pageControl()->mapTo(&window(), QPoint()), window().pageControl()->size());
        QCOMPARE(pages, fit.content);
        auto *language = child<PictureButton>(&window(), QStringLiteral("btMTurkce"));
        const QRect shown(language->mapTo(&window(), QPoint()), language->size());
        const QRect expected = scaledRect(fit, QRect(kLanguageSlotLooks[0].homePlace, QSize(218, 45)));
        QVERIFY2(alike(shown, expected), qPrintable(describe(shown) + " != " + describe(expected)));
        // The caption is drawn by the font engine at the new size.
        QCOMPARE(language->font().pixelSize(), int(std::lround(27 * fit.scale)));
        // The link at the right, anchored to the right edge, stays in the design's place.
        auto *exit = child<PictureButton>(&window(), QStringLiteral("btExit"));
        const QRect exitShown(exit->mapTo(&window(), QPoint()), exit->size());
        QVERIFY2(alike(exitShown, scaledRect(fit, QRect(970, 570, 46, 41))), qPrintable(describe(exitShown)));

        const QImage painted = window().grab().toImage();
        QCOMPARE(painted.size(), screen);
        const QPoint band = fit.content.left() > 0 ? QPoint(fit.content.left() / 2, screen.height() / 2)
                                                   : QPoint(screen.width() / 2, fit.content.top() / 2);
        if (band.x() > 0 || band.y() > 0)
            QCOMPARE(painted.pixelColor(band), PicturePanel::kBackground);

        clickAt(expected, QStringLiteral("btMTurkce"));
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        // The right-anchored buttons of the browsing pages are scaled too.
        auto *home = child<PictureButton>(window().pageControl()->widget(PageFlow::Menu), QStringLiteral("btTS2AnaSayfa"));
        QVERIFY(home->isVisible());
        QVERIFY2(fit.content.contains(QRect(home->mapTo(&window(), QPoint()), home->size())),
                 qPrintable(describe(QRect(home->mapTo(&window(), QPoint()), home->size()))));

        // The lists' scroll bars grow with the design, within a finger's
        // reach on a large screen, and keep the style's width below it, on
        // pages built when first shown, after the design was scaled.
        const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        for (const auto &[page, list] : {std::pair{PageFlow::Categories, "cxGrid3"}, std::pair{PageFlow::ProductList, "cxGrid4"}}) {
            window().pageFlow()->show(page);
            QScrollBar *bar = child<DataAwareList>(&window(), QString::fromLatin1(list))->verticalScrollBar();
            QCOMPARE(bar->sizeHint().width(), fit.scale > 1 ? int(std::lround(extent * fit.scale)) : extent);
        }
    }

    // Pictures are decoded for the box's real size, not the design's, so a
    // large screen shows them as sharp as the design does.
    void picturesDecodedForTheScaledBox()
    {
        const QSize screen(1920, 1080);
        const Fit fit = fitOn(screen);
        startOn(screen);
        openProduct(fit);
        auto *page = window().findChild<ProductPage *>();
        const QSize box = page->pictureBox();
        QVERIFY2(qAbs(box.width() - int(std::lround(270 * fit.scale))) <= 1, qPrintable(describe(QRect(QPoint(), box))));
        const QImage shown = child<FittedPicture>(&window(), QStringLiteral("Image1"))->picture();
        QCOMPARE(shown.size(), JpegLoader::fitSize(kPicture, box));
        QVERIFY(shown.width() > JpegLoader::fitSize(kPicture, ProductPage::kPictureBox).width());
    }

    void secondaryWindowsCoverTheScreen_data()
    {
        QTest::addColumn<bool>("kiosk");
        QTest::newRow("kiosk") << true;
        QTest::newRow("window") << false;
    }

    // The preview and the report windows take the screen's whole available
    // area by their own geometry, whatever a window manager does.
    void secondaryWindowsCoverTheScreen()
    {
        QFETCH(bool, kiosk);
        const QSize screen = kiosk ? QGuiApplication::primaryScreen()->size() : kDesign;
        startOn(screen, kiosk);
        openProduct(fitOn(kiosk ? screen : kDesign));
        // The offscreen platform frames windows as a window manager would:
        // the frame covers the available area, the window its inside.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const auto coversTheScreen = [&available](QWidget *shown) {
            checked([&] {
                QVERIFY(shown->windowState() & Qt::WindowMaximized);
                QTRY_VERIFY2(shown->frameGeometry().contains(available) && available.contains(shown->geometry()),
                             qPrintable(describe(shown->frameGeometry())));
            });
        };
        bool previewed = false;
        {
            const auto modal = whenModal<PreviewWindow>([&](PreviewWindow *view) {
                coversTheScreen(view);
                previewed = true;
            });
            QTest::mouseClick(child<FittedPicture>(&window(), QStringLiteral("Image1")), Qt::LeftButton);
        }
        QVERIFY(previewed);

        bool reported = false;
        const auto modal = whenModal<ReportWindow>([&](ReportWindow *report) {
            coversTheScreen(report);
            reported = true;
        });
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(reported);
    }

    void idleReturn_data() { secondaryWindowsCoverTheScreen_data(); }

    // Left alone, the program closes the preview and a message box over
    // it, shows the home page and forgets the language; in kiosk mode and
    // out of it.
    void idleReturn()
    {
        QFETCH(bool, kiosk);
        const QSize screen(1280, 1024);
        startOn(kiosk ? screen : kDesign, kiosk);
        QCOMPARE(window().idleReturn()->interval(), 120s);
        openProduct(fitOn(kiosk ? screen : kDesign));
        QCOMPARE(window().session()->languageSlot(), 1);

        QPointer<QMessageBox> box;
        bool boxEnded = false;
        {
            const auto modal = whenModal<PreviewWindow>(
                [&](PreviewWindow *view) {
                    // A message box over the preview, as a failed save shows one.
                    QTimer::singleShot(0, view, [&, view] {
                        QMessageBox message(QMessageBox::Information, QStringLiteral("Vitrana"), QStringLiteral("Saved"),
                                            QMessageBox::Ok, view);
                        box = &message;
                        message.exec();
                        boxEnded = true;
                    });
                    window().idleReturn()->setInterval(300ms);
                },
                ModalDriver::Then::ActCloses);
            // Returns when the preview has closed.
            QTest::mouseClick(child<FittedPicture>(&window(), QStringLiteral("Image1")), Qt::LeftButton);
        }
        QVERIFY(boxEnded);
        QVERIFY(!box);
        QCOMPARE(currentPage(window()), int(PageFlow::Home));
        QCOMPARE(window().session()->languageSlot(), 0);
        QCOMPARE(window().session()->browseKind(), BrowsingSession::BrowseKind::None);
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY2(top == &window() || !top->isVisible(), qPrintable(top->objectName()));

        // The next visitor starts as the first did.
        clickAt(scaledRect(fitOn(kiosk ? screen : kDesign), QRect(kLanguageSlotLooks[1].homePlace, QSize(218, 45))),
                QStringLiteral("btMIngilizce"));
        QCOMPARE(window().session()->languageSlot(), 2);
    }

    // A box that comes up by itself after the idle return has gone home,
    // as a catalogue found missing late on a slow start tells it, goes
    // too, with nobody touching anything: it gets a quiet time of its own.
    void idleReturnClosesALaterBox()
    {
        startOn(kDesign, true);
        window().idleReturn()->setInterval(300ms);
        QTRY_VERIFY_WITH_TIMEOUT(!window().idleReturn()->waiting(), 10000);
        QCOMPARE(currentPage(window()), int(PageFlow::Home));

        bool boxEnded = false;
        bool closedByTheTest = false;
        QTimer::singleShot(0, &window(), [&] {
            QMessageBox message(QMessageBox::Critical, QStringLiteral("Vitrana"), QStringLiteral("Not reached"),
                                QMessageBox::Ok, &window());
            // Ends a box left for good, so that a failure is told rather
            // than waited on until the watchdog.
            QTimer::singleShot(10000, &message, [&] {
                closedByTheTest = true;
                message.reject();
            });
            message.exec();
            boxEnded = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(boxEnded, 15000);
        QVERIFY2(!closedByTheTest, "the box was still there 10 s after it came up; the idle time is 300 ms");
        QCOMPARE(currentPage(window()), int(PageFlow::Home));
    }

    // Memory freed while a visitor browses goes back to the system once
    // the input pauses: never sooner than the pause after an input, and
    // once after the last one, not again until input comes.
    void freedMemoryAfterPause()
    {
        startOn(kDesign, true);
        auto *freed = window().findChild<FreedMemoryAfterPause *>();
        QVERIFY(freed);
        constexpr std::chrono::milliseconds kPause = 300ms;
        freed->setPause(kPause);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> inputs;
        QList<qint64> returned;
        connect(freed, &FreedMemoryAfterPause::memoryReturned, this, [&] { returned << clock.elapsed(); });
        // A visitor's moves, a sixth of the pause apart, for several pauses.
        QTimer moving;
        moving.setInterval(kPause / 6);
        connect(&moving, &QTimer::timeout, this, [&] {
            if (clock.elapsed() > 4 * kPause.count()) {
                moving.stop();
                return;
            }
            inputs << clock.elapsed();
            QTest::mouseMove(&window(), QPoint(100 + int(inputs.size() % 2) * 10, 100));
        });
        moving.start();
        QTRY_VERIFY(!moving.isActive());
        QVERIFY(inputs.size() > 6);
        QTRY_VERIFY(!returned.isEmpty() && returned.last() > inputs.last());
        QVERIFY(!freed->waiting());
        // Timed against the input before it. A coarse timer may end 5%
        // early; a test held up between two moves sees a giving back
        // there, after a real pause.
        for (qint64 at : returned) {
            const auto before = std::find_if(inputs.rbegin(), inputs.rend(), [at](qint64 input) { return input < at; });
            QVERIFY(before != inputs.rend());
            QVERIFY2(at - *before >= kPause.count() * 95 / 100,
                     qPrintable(QStringLiteral("given back %1 ms after an input").arg(at - *before)));
        }
        QCOMPARE(std::count_if(returned.begin(), returned.end(), [&](qint64 at) { return at > inputs.last(); }), 1);
    }

    // Zero seconds turns the return off.
    void idleReturnOff()
    {
        startOn(kDesign, false);
        window().idleReturn()->setInterval(0ms);
        window().openLanguage(1);
        QTest::mouseMove(&window(), QPoint(10, 10));
        QVERIFY(!window().idleReturn()->waiting());
    }
};

VITRANA_TEST_MAIN(KioskTest)
#include "test_kiosk.moc"
