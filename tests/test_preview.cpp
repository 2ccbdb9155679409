// The picture preview on a real catalogue and real JPEG files: where a
// picture lands on the page, printing to a PDF file that is rasterised and
// measured, saving copies (and refusing to replace files), the captions'
// language, and the window opened as the product page opens it.

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "data/CatalogueVocabulary.h"
#include "data/DataModule.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "platform/JpegLoader.h"
#include "platform/PictureCache.h"
#include "preview/FittedPicture.h"
#include "preview/PageFit.h"
#include "preview/PreviewWindow.h"
#include "preview/PrinterSettings.h"
#include "preview/Services.h"
#include "resources/Resources.h"
#include "TestSupport.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
// Runs the preview window on a temporary catalogue and generated JPEG files, and checks layout,
// captions, printing, saving and failures. Before each test init() builds the services handed to
// the windows: a dialog runner that the test can replace at any time, and an error box that
// records into a list instead of opening. Tests open a window directly without a modal loop, or
// through showPreview() with a driver that acts once the window is modal. Dialog answers have to
// be set before the button or method that opens the dialog, and results are read from the recorded
// boxes, the files written and a rasterised PDF.
struct Box
{
    ErrorBox::Kind kind;
    QString caption;
    QString text;
};

// Gives empty bytes when the file cannot be opened, so two missing files would compare equal;
// callers need some other sign that the file has content.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Text longer than the width comes back unchanged, because Qt makes an empty string from a
// negative count.
QString padded(const QString &text, int width)
{
    return text + QString(width - text.size(), QLatin1Char(' '));
}

// The box around every pixel that is clearly not paper.
QRect inkBox(const QImage &page)
{
    // Starts as a null rectangle, which a union ignores, so the box grows from the first dark
    // pixel. A blank page leaves it null.
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Both test pictures lie far below the limit: dark red has a grey value of 44 and dark
            // green 64, against 255 for white paper. Pale pixels at blended edges are left out.
            if (qGray(page.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// At 72 dots per inch one pixel is one point, so the raster can be compared directly with the page
// measured by printTo(). The singlefile option keeps a page number out of the output name, which
// makes prefix plus .png the file to load.
QImage rasterise(const QString &pdf, const QString &prefix)
{
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), pdf, prefix});
    // A tool that is not installed, runs too long or reports failure gives a null image, which the
    // caller checks before measuring.
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}
} // namespace

class PreviewTest : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test that needs a catalogue, and null in the tests that init() leaves
    // early; first(), second(), captions() and preview() need it or the data module.
    std::unique_ptr<Sandbox> m_sandbox;
    // The dialogs the previews open are answered by the test's runner of
    // the moment; without one they run as in the program.
    PreviewWindow::DialogRunner m_dialogRunner;
    // Its hooks capture this object and are set again in init(), so a test that swaps one does not
    // affect the next.
    Services m_services;
    std::unique_ptr<DataModule> m_dm;
    // Each test's own previews print with settings of their own; the run's
    // shared ones are for the previews opened as the product page does.
    std::unique_ptr<PrinterSettings> m_printers;
    // Takes what the error box would have shown, in order and with its kind; messages() and
    // errors() pick from it.
    QList<Box> m_boxes;
    // Compared with the current directory after each test, since a file dialog or a save could
    // change it for the whole process.
    QString m_startDirectory;

    // The tall picture, 1000 by 2000 and dark red. The other one is wide, 600 by 400 and dark
    // green, so the two differ in the side that limits them as well as in their bytes.
    QString first() const { return m_sandbox->path(QStringLiteral("Pictures/EN/ABC-1000001.jpg")); }
    QString second() const { return m_sandbox->path(QStringLiteral("Pictures/EN/ABC-1000002.jpg")); }

    // The captions as the main window hands them over: from the current
    // language row.
    PreviewCaptions captions() const
    {
        // Reads whatever row is current at the call, so a test that wants another language moves
        // the record before asking for captions.
        const LanguageCaptions language = LanguageCaptions::fromCurrentRow(*m_dm->languages());
        return {language.print, language.save, language.back};
    }

    // A preview as the product page opens it, without its modal loop.
    std::unique_ptr<PreviewWindow> preview(const QString &path)
    {
        auto view = std::make_unique<PreviewWindow>(captions(), *m_printers, m_services);
        // The size is the box the picture is decoded into. The tall picture is reduced to fit it,
        // while the 600 by 400 one already fits and keeps its size.
        view->loadPicture(path, QSize(800, 559));
        // Given separately from the picture because saving copies this file's bytes and does not
        // encode the decoded image again.
        view->setSourcePath(path);
        view->show();
        return view;
    }

    // Notices such as a copy that was not saved, kept apart from failures so a test can require
    // one kind and rule out the other.
    QList<Box> messages() const
    {
        QList<Box> found;
        for (const Box &box : m_boxes) {
            if (box.kind == ErrorBox::Kind::Message)
                found << box;
        }
        return found;
    }

    QList<Box> errors() const
    {
        QList<Box> found;
        for (const Box &box : m_boxes) {
            if (box.kind == ErrorBox::Kind::Error)
                found << box;
        }
        return found;
    }

    // The dialogs a preview opens answer through this until the next one
    // is set or the test ends.
    void runDialogs(PreviewWindow::DialogRunner runner) { m_dialogRunner = std::move(runner); }

    // Answers the next save dialog with a name, without showing it. The pointers are optional and
    // are written only when the dialog opens, so the variables behind them must outlive that
    // moment and hold nothing useful before it.
    void chooseSaveName(const QString &name, QString *filter = nullptr, QString *suffix = nullptr,
                               bool *confirmsOverwrite = nullptr)
    {
        runDialogs([=](QDialog &dialog) {
            // A dialog of another type is rejected, so a preview that opened the wrong one would
            // save nothing and the test would notice.
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            if (!files)
                return int(QDialog::Rejected);
            if (filter)
                *filter = files->nameFilters().join(QLatin1Char(';'));
            if (suffix)
                *suffix = files->defaultSuffix();
            if (confirmsOverwrite)
                *confirmsOverwrite = !files->testOption(QFileDialog::DontConfirmOverwrite);
            files->selectFile(name);
            return int(QDialog::Accepted);
        });
    }

    // Answers the print dialog with a PDF printer of known geometry. As in chooseSaveName(), the
    // page size is filled in when the dialog opens and not when this is called.
    void printTo(const QString &pdf, QPageLayout::Orientation orientation = QPageLayout::Portrait,
                        QSize *pageSize = nullptr)
    {
        runDialogs([=](QDialog &dialog) {
            auto *print = qobject_cast<QPrintDialog *>(&dialog);
            if (!print)
                return int(QDialog::Rejected);
            QPrinter *printer = print->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            // One device unit per point, so an A4 page measures 595 by 842 and matches the raster
            // made by rasterise().
            printer->setResolution(72);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setPageOrientation(orientation);
            // Makes the device area the whole sheet with its origin at the paper's corner;
            // otherwise width and height would leave out the margins and positions would shift.
            printer->setFullPage(true);
            // Read last, because resolution, paper, orientation and full-page mode all change the
            // width and height.
            if (pageSize)
                *pageSize = QSize(printer->width(), printer->height());
            return int(QDialog::Accepted);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tool icons compared in the tests come from the program's resources, so they are
        // registered before any window is made.
        initResources();
        m_startDirectory = QDir::currentPath();
    }

    void init()
    {
        m_boxes.clear();
        m_dialogRunner = nullptr;
        // The runner is looked up at each call and not copied here, so a test can set or change it
        // after a window has been given the services.
        m_services.dialogs = [this](QDialog &dialog) { return m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec(); };
        // The boxes the previews and the catalogue's datasets would show.
        m_services.errors = ErrorBox([this](ErrorBox::Kind kind, const QString &caption, const QString &text) {
            m_boxes << Box{kind, caption, text};
        });
        // Made before the early return below, so it exists for all tests, while the catalogue does
        // not.
        m_printers = std::make_unique<PrinterSettings>();
        // The arithmetic needs no catalogue.
        const QByteArray function(QTest::currentTestFunction());
        // These tests run many rows and init() runs for each row, so they skip the database and
        // the files. Their cleanup then resets pointers that are already null.
        if (function == "fitOnThePage" || function == "roundingRules" || function == "fittedPicture")
            return;
        m_sandbox = std::make_unique<Sandbox>();
        m_sandbox->createCatalogue();
        {
            auto writer = m_sandbox->writer();
            writer->addLanguage(languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
            writer->addLanguage(languageRow(QStringLiteral("English"), QStringLiteral("EN")));
            // Committed before the read-only data module connects below, so both language rows are
            // visible to it.
            writer->commit();
        }
        m_sandbox->writeJpeg(QStringLiteral("Pictures/EN/ABC-1000001.jpg"), QSize(1000, 2000), Qt::darkRed);
        m_sandbox->writeJpeg(QStringLiteral("Pictures/EN/ABC-1000002.jpg"), QSize(600, 400), Qt::darkGreen);
        m_dm = std::make_unique<DataModule>(Transaction::Mode::ReadOnly, m_services.errors);
        m_dm->connectDatabase(m_sandbox->databasePath(), QStringLiteral("SYSDBA"), QString());
        m_dm->languages()->open();
        // The tests count on record 1 being Turkish and record 2 English; each starts in Turkish
        // and moves to 2 when it wants English captions.
        m_dm->languages()->setRecNo(1);
    }

    void cleanup()
    {
        m_dialogRunner = nullptr;
        QCOMPARE(QDir::currentPath(), m_startDirectory);
        // A print sets nothing lasting on the application: an override cursor left behind after a
        // failed or finished job would fail the test here.
        QVERIFY(!QApplication::overrideCursor());
        // The module holds a connection to the database file in the sandbox folder, so it goes
        // before the folder does. Previews local to the test body are already gone by now.
        m_dm.reset();
        m_sandbox.reset();
        m_printers.reset();
    }

    // The picture is scaled to the side that limits it, then by the percentage, then centred. For
    // 1000 by 2000 on 4000 by 6000 the height limits: the width is 6000 * 1000 / 2000 = 3000 and
    // the left edge (4000 - 3000) / 2 = 500.
    void fitOnThePage_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QRect>("place");
        // QRect(Left, Top, W, H)
        QTest::newRow("tall picture: height governs") << QSize(4000, 6000) << QSize(1000, 2000) << 100
                                                      << QRect(500, 0, 3000, 6000);
        // The height is 4000 * 1000 / 3000 = 1333.33, rounded to 1333, and the top is (6000 -
        // 1333) / 2 = 2333 after the half is dropped.
        QTest::newRow("wide picture: width governs, centred vertically")
            << QSize(4000, 6000) << QSize(3000, 1000) << 100 << QRect(0, 2333, 4000, 1333);
        QTest::newRow("page's proportions fill it") << QSize(4000, 6000) << QSize(2000, 3000) << 100
                                                   << QRect(0, 0, 4000, 6000);
        QTest::newRow("landscape page, tall picture") << QSize(6000, 4000) << QSize(1000, 2000) << 100
                                                      << QRect(2000, 0, 2000, 4000);
        QTest::newRow("landscape page, wide picture") << QSize(6000, 4000) << QSize(3000, 1000) << 100
                                                      << QRect(0, 1000, 6000, 2000);
        QTest::newRow("A4 at 72 dpi, wide picture rounds 198.33 down")
            << QSize(595, 842) << QSize(3000, 1000) << 100 << QRect(0, 322, 595, 198);
        // The fit and the percentage round by different rules. Here the fit alone is at work: 6001
        // * 1000 / 2000 = 3000.5 goes up to 3001.
        QTest::newRow("product half rounds away from zero: 3000.5 -> 3001")
            << QSize(4001, 6001) << QSize(1000, 2000) << 100 << QRect(500, 0, 3001, 6001);
        // The percentage works on the rounded fit and not on the exact ratio: 1333 * 50 / 100 =
        // 666.5 goes to the even 666, and the top becomes (6000 - 666) / 2 = 2667.
        QTest::newRow("percent half to even, down: 666.5 -> 666")
            << QSize(4000, 6000) << QSize(3000, 1000) << 50 << QRect(1000, 2667, 2000, 666);
        QTest::newRow("percent half to even, up: 1500.5 -> 1500, 3000.5 -> 3000")
            << QSize(4001, 6001) << QSize(1000, 2000) << 50 << QRect(1250, 1500, 1500, 3000);
        // The fitted height 4000 * 1001 / 3000 = 1334.67 becomes 1335; half of that is 667.5,
        // whose even neighbour is 668.
        QTest::newRow("percent half to even, up: 667.5 -> 668")
            << QSize(4000, 6000) << QSize(3000, 1001) << 50 << QRect(1000, 2666, 2000, 668);
        QTest::newRow("odd remainder centres truncated: 1001 / 2 = 500")
            << QSize(4001, 6000) << QSize(1000, 2000) << 100 << QRect(500, 0, 3000, 6000);
        // The fit 3001 by 6001 grows to 4502 by 9002, larger than the page, so the offsets are
        // negative: (4001 - 4502) / 2 gives -250. A shift or a floor would give -251 and move the
        // picture by one.
        QTest::newRow("beyond the page truncates toward zero: -501 / 2 = -250")
            << QSize(4001, 6001) << QSize(1000, 2000) << 150 << QRect(-250, -1500, 4502, 9002);
        // A picture without size gives a null rectangle, which also avoids dividing by its zero
        // width or height.
        QTest::newRow("empty picture: nothing") << QSize(4000, 6000) << QSize(0, 0) << 100 << QRect();
    }

    void fitOnThePage()
    {
        QFETCH(QSize, page);
        QFETCH(QSize, picture);
        QFETCH(int, percent);
        QFETCH(QRect, place);
        QCOMPARE(fitOnPage(page, picture, percent), place);
    }

    // mulDiv() computes a * b / c with halves rounded away from zero, and reports failure as -1.
    // That value can also be a true result, so callers cannot tell the two apart by the number
    // alone.
    void roundingRules_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("mulDivResult");
        QTest::newRow("exact") << 1000 << 6000 << 2000 << 3000;
        QTest::newRow("half away from zero") << 3 << 1 << 2 << 2;
        QTest::newRow("negative half away from zero") << -3 << 1 << 2 << -2;
        // The sign is taken from the quotient as a whole: 3 / -2 is -1.5 and rounds to -2, just as
        // -3 / 2 does.
        QTest::newRow("negative divisor") << 3 << 1 << -2 << -2;
        QTest::newRow("below half") << 1000 << 4000 << 3000 << 1333;
        // The product 6000000000 does not fit in 32 bits but the result 1500000000 does, so the
        // multiplication has to be done in a wider type.
        QTest::newRow("64-bit product") << 2000000000 << 3 << 4 << 1500000000;
        QTest::newRow("zero divisor") << 5 << 5 << 0 << -1;
        // The same product divided by 1 stays too large for an int, so the failure value comes
        // back instead of a wrapped number.
        QTest::newRow("result beyond int") << 2000000000 << 3 << 1 << -1;
    }

    void roundingRules()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, mulDivResult);
        QCOMPARE(mulDiv(a, b, c), mulDivResult);
        // Halves of the percent scale go to the even neighbour both ways.
        QCOMPARE(scalePercent(5, 50), 2);
        // 3.5 goes up to 4 where 2.5 went down to 2: both land on the even neighbour. With halves
        // away from zero the first would have been 3.
        QCOMPARE(scalePercent(7, 50), 4);
        QCOMPARE(scalePercent(-5, 50), -2);
        // An ordinary case without a half: 109.89 rounds to the nearest, 110.
        QCOMPARE(scalePercent(333, 33), 110);
    }

    // showPreview() blocks in a modal loop, so the checks are handed to a driver beforehand and
    // run while the window is open.
    void opensAsTheProductPageOpensIt()
    {
        m_dm->languages()->setRecNo(2);
        QPointer<PreviewWindow> seen;
        // A failing check inside the callback only returns from the callback. The flag is set on
        // its last line, so the test also fails if the callback stopped early or no window came.
        bool checked = false;
        const auto modal = whenModal<PreviewWindow>([&](PreviewWindow *view) {
            seen = view;
            QCOMPARE(view->objectName(), QStringLiteral("frView"));
            QCOMPARE(view->windowTitle(), QStringLiteral("Preview"));
            QVERIFY(view->isModal());
            QVERIFY(view->windowState() & Qt::WindowMaximized);
            QCOMPARE(view->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(view->font().pixelSize(), 11);
            QCOMPARE(view->sourcePath(), first());

            struct Expected
            {
                const char *name;
                int left;
                ToolIcon icon;
                bool visible;
            };
            // The third button is made like the others but stays hidden; it belongs to the page
            // setup, which a later test calls directly.
            for (const Expected &expected :
                 {Expected{"btYazdir", 35, ToolIcon::Print, true}, Expected{"btKayit", 150, ToolIcon::Save, true},
                  Expected{"RzBitBtn1", 275, ToolIcon::Save, false}}) {
                auto *button = view->findChild<QToolButton *>(QLatin1String(expected.name));
                QVERIFY2(button, expected.name);
                QCOMPARE(button->pos(), QPoint(expected.left, 10));
                QCOMPARE(button->width(), 100);
                QCOMPARE(button->isVisible(), expected.visible);
                QCOMPARE(button->focusPolicy(), Qt::TabFocus);
                QVERIFY(button->autoRaise());
                QVERIFY(!button->icon().isNull());
                // Icons have no comparison of their own, so both are drawn at 16 pixels and the
                // images are compared.
                QCOMPARE(button->icon().pixmap(16).toImage(), toolIcon(expected.icon).pixmap(16).toImage());
            }

            // Captions of the language current at opening; a switch made
            // while the preview is open leaves them.
            auto *print = view->findChild<QToolButton *>(QStringLiteral("btYazdir"));
            auto *save = view->findChild<QToolButton *>(QStringLiteral("btKayit"));
            // The print caption keeps the blanks that fill its column to 20 characters, while the
            // save caption has none.
            QCOMPARE(print->text(), padded(QStringLiteral("Print EN"), 20));
            QCOMPARE(save->text(), QStringLiteral("Save EN"));
            m_dm->languages()->setRecNo(1);
            QCoreApplication::processEvents();
            // Shows that the record really moved; without this the unchanged captions below would
            // prove nothing.
            QCOMPARE(m_dm->languages()->fieldAsString(QStringLiteral("LAN_SAVE")), QStringLiteral("Save TR"));
            QCOMPARE(print->text(), padded(QStringLiteral("Print EN"), 20));
            QCOMPARE(save->text(), QStringLiteral("Save EN"));

            // Decoded to fit the screen, not at full size, and shown below
            // the button bar, centred and never enlarged.
            auto *image = view->findChild<FittedPicture *>(QStringLiteral("Image1"));
            QVERIFY(image);
            // The screen's usable area less 41 pixels of height for the bar; the decoded size must
            // be what the loader computes for that area.
            const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size() - QSize(0, 41);
            QCOMPARE(image->picture().size(), JpegLoader::fitSize(QSize(1000, 2000), area));
            QVERIFY(image->picture().height() < 2000);
            QCOMPARE(image->y(), PreviewWindow::kTopBarHeight);
            const QRect shown = image->pictureRect();
            QVERIFY(shown.width() <= image->picture().width());
            // One pixel is allowed because integer centring drops the half when the space left
            // over is odd.
            QVERIFY(qAbs(shown.center().x() - image->width() / 2) <= 1);
            checked = true;
        });
        PreviewWindow::showPreview(captions(), first(), m_services, nullptr);
        QVERIFY(checked);
        // Destroyed once closed.
        QVERIFY(seen.isNull());
        QVERIFY(m_boxes.isEmpty());
    }

    // Under a kiosk's compositor the window has no title bar: its own
    // button, at the bar's far end and in the visitor's language, closes it
    // at a touch.
    void closedByItsOwnButton()
    {
        // Moved before captions() is evaluated in the showPreview() call, so the close button is
        // labelled in English.
        m_dm->languages()->setRecNo(2);
        QPointer<PreviewWindow> seen;
        const auto modal = whenModal<PreviewWindow>([&](PreviewWindow *view) {
            seen = view;
            auto *close = view->findChild<QToolButton *>(QStringLiteral("btKapat"));
            QVERIFY(close);
            QVERIFY(close->isVisible());
            QCOMPARE(close->text(), QStringLiteral("Back EN"));
            QCOMPARE(close->accessibleName(), QStringLiteral("Back EN"));
            QVERIFY(!close->icon().isNull());
            QCOMPARE(close->size(), QSize(100, 25));
            QCOMPARE(close->y(), 10);
            // QRect::right() is the last column inside the rectangle, hence the extra 1. The
            // distance of 35 mirrors the left edge of the print button on the other side.
            QCOMPARE(view->width() - close->geometry().right() - 1, 35);
            QCOMPARE(close->focusPolicy(), Qt::TabFocus);
            // The click itself ends the modal loop, which is why the driver is told that the
            // action closes the window. The view may be destroyed after this, so nothing touches
            // it later in the callback.
            QTest::mouseClick(close, Qt::LeftButton);
        }, ModalDriver::Then::ActCloses, 3000);
        PreviewWindow::showPreview(captions(), first(), m_services, nullptr);
        // Tells a window closed by this click from one that never opened or never ran the
        // callback.
        QVERIFY(modal.acted());
        QVERIFY(seen.isNull());
        QVERIFY(m_boxes.isEmpty());
    }

    void pictureKeptInTheWindowsCache()
    {
        // Given the window's cache, the preview's picture is kept in it,
        // within its budget, and the page previewed again is found there.
        Services services = m_services;
        // Put into a copy of the services, so the cache reaches the two openings here and not the
        // services other windows use.
        services.pictures = std::make_shared<PictureCache>();
        std::vector<QImage> shown;
        for (int opening = 0; opening < 2; ++opening) {
            const auto modal = whenModal<PreviewWindow>([&](PreviewWindow *view) {
                // Holding a copy keeps the first image's pixels alive. If they were freed, a
                // second decode could land at the same address and the pointer comparison below
                // would pass wrongly.
                shown.push_back(view->findChild<FittedPicture *>(QStringLiteral("Image1"))->picture());
            });
            PreviewWindow::showPreview(captions(), first(), services, nullptr);
            // Still one after the second opening: the page is found again and not stored a second
            // time.
            QCOMPARE(services.pictures->count(), 1);
        }
        QCOMPARE(shown.size(), size_t(2));
        QVERIFY(!shown[0].isNull());
        // The same decoded picture, not a second decode of the file.
        QCOMPARE(shown[1].constBits(), shown[0].constBits());
        // The cache counts in whole kibibytes, rounded up: an image of 1025 bytes would count as
        // (1025 + 1023) / 1024 * 1024 = 2048.
        QCOMPARE(services.pictures->keptBytes(), (shown[0].sizeInBytes() + 1023) / 1024 * 1024);
        QVERIFY(m_boxes.isEmpty());
    }

    void captionsAsGiven_data()
    {
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("shownPrint");
        QTest::addColumn<QString>("shownSave");
        QTest::newRow("blanks of the print column kept")
            << padded("Yazdır", 20) << "Kaydet" << padded("Yazdır", 20) << "Kaydet";
        // The cut falls right after a blank, at character 20, and that blank is kept: the text is
        // shortened by length and not trimmed.
        QTest::newRow("print caption cut to 20 characters")
            << "Imprimer sur papier A4 maintenant" << "Enregistrer" << "Imprimer sur papier " << "Enregistrer";
        QTest::newRow("no captions") << "" << "" << "" << "";
    }

    void captionsAsGiven()
    {
        QFETCH(QString, print);
        QFETCH(QString, save);
        QFETCH(QString, shownPrint);
        QFETCH(QString, shownSave);
        // The window is not shown, so the captions must already be set by its constructor.
        PreviewWindow view(PreviewCaptions{print, save, QString()}, *m_printers, m_services);
        QCOMPARE(view.findChild<QToolButton *>(QStringLiteral("btYazdir"))->text(), shownPrint);
        QCOMPARE(view.findChild<QToolButton *>(QStringLiteral("btKayit"))->text(), shownSave);
    }

    // Goes through showPreview() twice because that path uses settings shared for the whole run,
    // and the first window is gone before the second asks.
    void printerChoiceKeptForTheRun()
    {
        const QString pdf = m_sandbox->path(QStringLiteral("kept.pdf"));
        // The first preview: paper chosen in the page setup, then a printer
        // and its settings in the print dialog, and a page printed.
        const auto firstPreview = whenModal<PreviewWindow>([&](PreviewWindow *view) {
            // One runner answers both dialogs, telling them apart by type: the page setup is tried
            // first, then the print dialog, and anything else is refused.
            runDialogs([&](QDialog &dialog) {
                if (auto *setup = qobject_cast<QPageSetupDialog *>(&dialog)) {
                    setup->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                                                QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                                                QPageLayout::Millimeter));
                    return int(QDialog::Accepted);
                }
                auto *print = qobject_cast<QPrintDialog *>(&dialog);
                if (!print)
                    return int(QDialog::Rejected);
                print->printer()->setOutputFormat(QPrinter::PdfFormat);
                print->printer()->setOutputFileName(pdf);
                print->printer()->setColorMode(QPrinter::GrayScale);
                // These values differ from what a fresh printer is expected to hold, so finding
                // them in the second preview means that they were carried over.
                print->printer()->setDocName(QStringLiteral("kiosk page"));
                return int(QDialog::Accepted);
            });
            view->setUpPrinterPage();
            view->print();
        });
        PreviewWindow::showPreview(captions(), first(), m_services, nullptr);
        // The list's first entry may be taken only when there is one, so the message is looked up
        // behind the same emptiness test.
        QVERIFY2(errors().isEmpty(), errors().isEmpty() ? "" : qPrintable(errors().first().text));
        QVERIFY(QFileInfo(pdf).size() > 0);

        // The second preview offers what the first one chose.
        QPageLayout offeredPage;
        QString offeredFile;
        // Starts as the opposite of the expected grey scale, as the orientation below starts as
        // portrait, so a dialog that never opened cannot pass for a remembered choice.
        QPrinter::ColorMode offeredColour = QPrinter::Color;
        QString offeredDocName;
        QPageLayout::Orientation printOrientation = QPageLayout::Portrait;
        const auto secondPreview = whenModal<PreviewWindow>([&](PreviewWindow *view) {
            runDialogs([&](QDialog &dialog) {
                if (auto *setup = qobject_cast<QPageSetupDialog *>(&dialog))
                    offeredPage = setup->printer()->pageLayout();
                if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
                    offeredFile = print->printer()->outputFileName();
                    offeredColour = print->printer()->colorMode();
                    offeredDocName = print->printer()->docName();
                    printOrientation = print->printer()->pageLayout().orientation();
                }
                // Both dialogs are refused after being read, so the second preview prints nothing
                // and the PDF stays the first one's.
                return int(QDialog::Rejected);
            });
            view->setUpPrinterPage();
            view->print();
        });
        PreviewWindow::showPreview(captions(), second(), m_services, nullptr);
        QCOMPARE(offeredPage.pageSize().id(), QPageSize::Letter);
        QCOMPARE(offeredPage.orientation(), QPageLayout::Landscape);
        // The margins chosen in the page setup are offered there again, although another test
        // shows that they are kept away from the printer used for printing.
        QCOMPARE(offeredPage.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
        QCOMPARE(offeredFile, pdf);
        QCOMPARE(offeredColour, QPrinter::GrayScale);
        QCOMPARE(offeredDocName, QStringLiteral("kiosk page"));
        // The orientation chosen in the page setup reaches the print dialog too, so paper is
        // chosen once for both.
        QCOMPARE(printOrientation, QPageLayout::Landscape);
        QVERIFY(m_boxes.isEmpty());
    }

    // A picture larger than the box is shrunk to fit and a smaller one is only centred. For 1000
    // by 2000 in 300 by 300 the width becomes 150 and the left edge (300 - 150) / 2 = 75; for 100
    // by 50 the edges are 100 and 125.
    void fittedPicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("tall picture shrunk, centred across") << QSize(1000, 2000) << QSize(300, 300)
                                                              << QRect(75, 0, 150, 300);
        QTest::newRow("wide picture shrunk, centred down") << QSize(600, 200) << QSize(300, 300)
                                                            << QRect(0, 100, 300, 100);
        QTest::newRow("small picture kept at its size") << QSize(100, 50) << QSize(300, 300)
                                                         << QRect(100, 125, 100, 50);
        QTest::newRow("no picture") << QSize() << QSize(300, 300) << QRect();
    }

    void fittedPicture()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QRect, shown);
        FittedPicture widget;
        widget.resize(box);
        QImage image;
        // The default QSize is invalid, so the last row passes a null image and expects a null
        // rectangle.
        if (picture.isValid()) {
            image = QImage(picture, QImage::Format_RGB32);
            image.fill(Qt::darkRed);
        }
        widget.setPicture(image);
        QCOMPARE(widget.pictureRect(), shown);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        if (!shown.isEmpty()) {
            const QImage painted = widget.grab().toImage();
            // One pixel at the middle is enough to show that the picture is painted where
            // pictureRect() says and not only computed.
            QCOMPARE(painted.pixelColor(shown.center()), QColor(Qt::darkRed));
        }

        int clicks = 0;
        connect(&widget, &FittedPicture::clicked, this, [&] { ++clicks; });
        QTest::mouseClick(&widget, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(clicks, 0);
        // The point (5, 5) lies outside the shown picture in all rows, so a click counts anywhere
        // on the widget; only the left button does.
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks, 1);
    }

    void smallPictureIsNotEnlarged()
    {
        auto view = preview(second());
        auto *image = view->findChild<FittedPicture *>(QStringLiteral("Image1"));
        QCOMPARE(image->picture().size(), QSize(600, 400));
        // Waits until the window has its real size. While the widget is still smaller than the
        // picture, the picture would be shrunk and the size check below would say nothing about
        // enlarging.
        QTRY_VERIFY(image->width() > 600 && image->height() > 400);
        QCOMPARE(image->pictureRect().size(), QSize(600, 400));
    }

    // The marker in the first row stands for the full path, which is known only once the sandbox
    // exists; the body puts it in. The decoder's message is compared only up to its number.
    void unreadablePictureRaisesBeforeShowing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("missing") << "Pictures/EN/NONE0001.jpg" << "Cannot open file \"<path>\". ";
        QTest::newRow("not a JPEG") << "Pictures/EN/BAD0001.jpg" << "JPEG error #";
    }

    void unreadablePictureRaisesBeforeShowing()
    {
        QFETCH(QString, file);
        QFETCH(QString, messageStart);
        // Written for both rows; the row for a missing file names another file that is never made.
        m_sandbox->writeFile(QStringLiteral("Pictures/EN/BAD0001.jpg"), QByteArray("not a picture"));
        const QString path = m_sandbox->path(file);
        bool shown = false;
        // The driver is there to notice a window that should not come: the picture is loaded
        // first, and the error leaves showPreview() before its modal loop starts.
        const auto modal = whenModal<PreviewWindow>([&](PreviewWindow *) { shown = true; });
        QString message;
        try {
            PreviewWindow::showPreview(captions(), path, m_services, nullptr);
        } catch (const Error &error) {
            message = error.message();
        }
        // Lets anything already queued run, so a window that was about to appear would be seen by
        // the check.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        const QString expected = QString(messageStart).replace(QStringLiteral("<path>"), path);
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        // The error must not leave a half-built window behind, hidden or not, so all top-level
        // widgets are searched.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows)
            QVERIFY(!qobject_cast<PreviewWindow *>(window));
    }

    // Together the rows cover both limits: the tall picture is held by the page height in both
    // orientations, and the wide one by the page width.
    void printsFittedToThePage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::newRow("tall picture, portrait page") << "ABC-1000001.jpg" << QSize(1000, 2000)
                                                     << QPageLayout::Portrait;
        QTest::newRow("tall picture, landscape page") << "ABC-1000001.jpg" << QSize(1000, 2000)
                                                      << QPageLayout::Landscape;
        QTest::newRow("wide picture, portrait page") << "ABC-1000002.jpg" << QSize(600, 400)
                                                     << QPageLayout::Portrait;
    }

    void printsFittedToThePage()
    {
        QFETCH(QString, file);
        QFETCH(QSize, pictureSize);
        QFETCH(QPageLayout::Orientation, orientation);
        const QString pdf = m_sandbox->path(QStringLiteral("printed.pdf"));
        QSize page;
        // Set before the click, which opens the dialog within the same call; page is filled at
        // that moment and is still empty until then.
        printTo(pdf, orientation, &page);
        auto view = preview(m_sandbox->path(QStringLiteral("Pictures/EN/") + file));
        QTest::mouseClick(view->findChild<QToolButton *>(QStringLiteral("btYazdir")), Qt::LeftButton);
        QVERIFY2(errors().isEmpty(), errors().isEmpty() ? "" : qPrintable(errors().first().text));
        QVERIFY(QFileInfo::exists(pdf));
        // A4 in whole points; turning the page swaps the sides. It also confirms that the runner
        // was asked, because an untouched size would not match.
        QCOMPARE(page, orientation == QPageLayout::Portrait ? QSize(595, 842) : QSize(842, 595));

        const QImage raster = rasterise(pdf, m_sandbox->path(QStringLiteral("page")));
        QVERIFY(!raster.isNull());
        QVERIFY(qAbs(raster.width() - page.width()) <= 1 && qAbs(raster.height() - page.height()) <= 1);
        const QRect ink = inkBox(raster);
        // Computed from the file's full size although the preview decoded a smaller image: the
        // proportions are nearly the same. On the portrait page the tall picture takes 842 * 1000
        // / 2000 = 421 points of width, starting at (595 - 421) / 2 = 87.
        const QRect expected = fitOnPage(page, pictureSize);
        // Two pixels allow for the rounding of the decoded size, of the page and of blended edges
        // in the raster.
        QVERIFY2(qAbs(ink.left() - expected.left()) <= 2 && qAbs(ink.top() - expected.top()) <= 2
                     && qAbs(ink.width() - expected.width()) <= 2 && qAbs(ink.height() - expected.height()) <= 2,
                 qPrintable(QStringLiteral("ink at %1,%2 %3x%4, expected %5,%6 %7x%8")
                                .arg(ink.left())
                                .arg(ink.top())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(expected.left())
                                .arg(expected.top())
                                .arg(expected.width())
                                .arg(expected.height())));
        QVERIFY(view->isVisible());
    }

    void cancelledPrintDoesNothing()
    {
        bool asked = false;
        runDialogs([&](QDialog &dialog) {
            // Records that the print dialog itself was opened, so an idle button is not mistaken
            // for a cancelled job.
            asked = qobject_cast<QPrintDialog *>(&dialog) != nullptr;
            return int(QDialog::Rejected);
        });
        auto view = preview(first());
        QTest::mouseClick(view->findChild<QToolButton *>(QStringLiteral("btYazdir")), Qt::LeftButton);
        QVERIFY(asked);
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(QDir(m_sandbox->folder()).entryList({QStringLiteral("*.pdf")}), QStringList());
    }

    void printingErrorIsShownAndThePreviewStays()
    {
        // The folder in this path does not exist, so the PDF cannot be created and the painter
        // fails to start on the printer.
        const QString refused = m_sandbox->path(QStringLiteral("no such folder/printed.pdf"));
        printTo(refused);
        auto view = preview(first());
        auto *print = view->findChild<QToolButton *>(QStringLiteral("btYazdir"));
        // The warning is part of the expected course: Qt Test keeps it out of the log and fails
        // the test if it does not come.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(errors().size(), 1);
        // The text ends in a quotation mark, which sorts before the dot, so the error box adds
        // none.
        QCOMPARE(errors().first().text,
                 QStringLiteral("Cannot start printing on \"%1\"").arg(QDir::toNativeSeparators(refused)));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(view->isVisible());

        // The failed job left the printer usable.
        const QString pdf = m_sandbox->path(QStringLiteral("printed.pdf"));
        // The same window and printer are used again with a valid path; the count of errors
        // staying at one shows that the second job raised none.
        printTo(pdf);
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(errors().size(), 1);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    void acceptedWithoutAPrinterIsAnError()
    {
        // As on a kiosk with no printer installed: the dialog is confirmed
        // with nothing to print on.
        runDialogs([](QDialog &dialog) {
            auto *print = qobject_cast<QPrintDialog *>(&dialog);
            if (!print)
                return int(QDialog::Rejected);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            // In Qt an empty file name turns off printing to a file, so it is set after the format
            // and leaves the accepted printer without a target.
            print->printer()->setOutputFileName(QString());
            return int(QDialog::Accepted);
        });
        auto view = preview(first());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QPainter::begin.*")));
        view->print();
        QCOMPARE(errors().size(), 1);
        // Without a file or printer name to quote, the error has its own wording, different from
        // that of a refused path.
        QCOMPARE(errors().first().text, QStringLiteral("Cannot start printing: no printer is selected."));
        QVERIFY(view->isVisible());
    }

    void savesTheShownFileByteForByte()
    {
        // The name has no extension on purpose: the dialog's default suffix has to supply it, and
        // the copy is looked for under the completed name.
        const QString target = m_sandbox->path(QStringLiteral("saved/copy"));
        QDir().mkpath(m_sandbox->path(QStringLiteral("saved")));
        QString filter;
        QString suffix;
        // Starts as true, so the false expected below can only come from the dialog. The dialog
        // need not ask about overwriting because saving refuses a name already taken.
        bool confirmsOverwrite = true;
        chooseSaveName(target, &filter, &suffix, &confirmsOverwrite);
        auto view = preview(second());
        QTest::mouseClick(view->findChild<QToolButton *>(QStringLiteral("btKayit")), Qt::LeftButton);
        QCOMPARE(filter, QStringLiteral("Images (*.jpg)"));
        QCOMPARE(suffix, QStringLiteral("jpg"));
        QVERIFY(!confirmsOverwrite);
        QVERIFY(m_boxes.isEmpty());
        // The default extension is added to a bare name.
        QCOMPARE(bytesOf(target + QStringLiteral(".jpg")), bytesOf(second()));
        // bytesOf() gives empty bytes for a missing file; as the two sources differ, the match
        // above is with the right picture and at least one of them has content.
        QVERIFY(bytesOf(second()) != bytesOf(first()));
        QCOMPARE(QDir::currentPath(), m_startDirectory);
    }

    void sourceIsTakenBeforeTheDialog()
    {
        const QString target = m_sandbox->path(QStringLiteral("copy.jpg"));
        auto view = preview(second());
        PreviewWindow *opened = view.get();
        runDialogs([&](QDialog &dialog) {
            // Changes the window's source while the dialog is open. The copy must still be of the
            // file shown when saving began, so save() has to take the path before it opens the
            // dialog.
            opened->setSourcePath(first());
            static_cast<QFileDialog &>(dialog).selectFile(target);
            return int(QDialog::Accepted);
        });
        view->save();
        QCOMPARE(bytesOf(target), bytesOf(second()));
    }

    void cancelledSaveDoesNothing()
    {
        runDialogs([](QDialog &) { return int(QDialog::Rejected); });
        auto view = preview(first());
        // Taken after the window is open, so only what save() itself does can change the list.
        const QStringList before = QDir(m_sandbox->folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        view->save();
        QCOMPARE(QDir(m_sandbox->folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(m_boxes.isEmpty());
    }

    void saveThatWritesNothingTellsWhy_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("name taken") << "kept.jpg" << "Resim kaydedilmedi: \"<file>\" adında bir dosya zaten var.";
        QTest::newRow("folder missing") << "gone/copy.jpg" << "Resim kaydedilmedi: \"<folder>\" klasörü yok.";
        // The proc file system refuses new files even to a privileged user, so this row does not
        // depend on who runs the tests. The system's reason follows the bracket and is not
        // compared.
        QTest::newRow("folder refuses files") << "/proc/vitrana-copy.jpg"
                                              << "Resim kaydedilmedi: \"<file>\" yazılamadı (";
        QTest::newRow("shown file gone") << "copy.jpg"
                                         << "Resim kaydedilmedi: gösterilen resmin dosyası \"<source>\" artık yok.";
    }

    void saveThatWritesNothingTellsWhy()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        // Present in all rows, so each refusal is also checked to leave an existing file alone.
        const QString kept = m_sandbox->path(QStringLiteral("kept.jpg"));
        m_sandbox->writeFile(QStringLiteral("kept.jpg"), QByteArray("the visitor's own file"));
        const QString path = QDir::isAbsolutePath(target) ? target : m_sandbox->path(target);
        chooseSaveName(path);
        auto view = preview(first());
        // Removed after the window has decoded it: the picture is still on screen while the file
        // that saving would copy is gone.
        if (QByteArray(QTest::currentDataTag()) == "shown file gone")
            QVERIFY(QFile::remove(first()));

        view->save();
        const QList<Box> shown = messages();
        QCOMPARE(shown.size(), 1);
        // A copy that could not be made is reported as a plain message, not as a program error.
        QVERIFY(errors().isEmpty());
        QCOMPARE(shown.first().caption, QStringLiteral("Korvel Vitrana Programı"));
        const QString expected =
            QString(message)
                .replace(QStringLiteral("<file>"), QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
                .replace(QStringLiteral("<folder>"), QDir::toNativeSeparators(QFileInfo(path).absolutePath()))
                .replace(QStringLiteral("<source>"), QDir::toNativeSeparators(first()));
        // Only the beginning is compared, because one row goes on with a reason given by the
        // system; the final dot is checked separately.
        QVERIFY2(shown.first().text.startsWith(expected), qPrintable(shown.first().text));
        QVERIFY(shown.first().text.endsWith(QLatin1Char('.')));
        QCOMPARE(bytesOf(kept), QByteArray("the visitor's own file"));
        // No partly written file may remain under the chosen name. The row with the taken name is
        // left out because its file exists from the start.
        if (QByteArray(QTest::currentDataTag()) != "name taken")
            QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir::currentPath(), m_startDirectory);
    }

    void notSavedMessageIsThePreviewsOwnPlainBox()
    {
        // The program's own box, not the recorder.
        m_services.errors = ErrorBox();
        // The taken name makes save() refuse, which is the simplest way to bring up the message
        // box.
        m_sandbox->writeFile(QStringLiteral("kept.jpg"), QByteArray("the visitor's own file"));
        chooseSaveName(m_sandbox->path(QStringLiteral("kept.jpg")));
        auto view = preview(first());
        QPointer<QWidget> parent;
        // Starts as an icon the box must not have, so the check fails if the callback never ran.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QMessageBox::StandardButtons buttons;
        const auto modal = whenModal<QMessageBox>(
            [&](QMessageBox *box) {
                parent = box->parentWidget();
                icon = box->icon();
                buttons = box->standardButtons();
                // Closes the box from inside the callback, since save() does not return until the
                // box is gone.
                box->accept();
            },
            ModalDriver::Then::ActCloses);
        view->save();
        // The preview is the parent, which ties the box to that window instead of leaving it on
        // its own.
        QCOMPARE(parent.data(), static_cast<QWidget *>(view.get()));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void pageSetupIsA4WithQuarterInchMargins()
    {
        QPageLayout offered;
        runDialogs([&](QDialog &dialog) {
            auto *setup = qobject_cast<QPageSetupDialog *>(&dialog);
            if (!setup)
                return int(QDialog::Rejected);
            // Read before anything is changed, so it holds what the preview itself offers: A4 with
            // margins of 25 millimetres on each side.
            offered = setup->printer()->pageLayout();
            setup->printer()->setPageOrientation(QPageLayout::Landscape);
            return int(QDialog::Accepted);
        });
        auto view = preview(first());
        auto *button = view->findChild<QToolButton *>(QStringLiteral("RzBitBtn1"));
        QVERIFY(!button->isVisible());
        // Called directly because the button for it is hidden and cannot be clicked.
        view->setUpPrinterPage();
        QCOMPARE(offered.pageSize().id(), QPageSize::A4);
        QCOMPARE(offered.margins(QPageLayout::Millimeter), QMarginsF(25, 25, 25, 25));
        // Minimum margins of zero let the dialog accept any margin down to the paper's edge.
        QCOMPARE(offered.minimumMargins(), QMarginsF(0, 0, 0, 0));
        // Paper and orientation reach the printer; the margins do not.
        QCOMPARE(view->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        // Margins on the printer would shrink the area that the picture is fitted to, so the 25
        // millimetres stay with the page setup.
        QVERIFY(view->printer()->pageLayout().margins(QPageLayout::Millimeter) != QMarginsF(25, 25, 25, 25));
    }
};

VITRANA_TEST_MAIN(PreviewTest)
#include "test_preview.moc"
