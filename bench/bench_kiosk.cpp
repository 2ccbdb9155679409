// What kiosk mode costs on a 1920 by 1080 screen against the unscaled
// 1053 by 700 window, both measured in the same run with runs alternating:
// the time from showing a window made afresh to the home page's first
// paint, and the time to open a product page whose two 150 dpi page
// pictures are decoded for the box shown. That box is larger in kiosk
// mode, so the decoder's output grows; the product page may cost more by
// no more than the pixels it decodes.

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QEvent>

#include "app/DesignStage.h"
#include "app/HomePage.h"
#include "app/MainWindow.h"
#include "app/PageFlow.h"
#include "app/ProductPage.h"
#include "bench/BenchPictures.h"
#include "platform/JpegLoader.h"
#include "bench/BenchSupport.h"
#include "data/AttachAttempt.h"
#include "data/CatalogueLink.h"
#include "data/DataModule.h"

using namespace vitrana;
using namespace vitrana::bench;

namespace {

constexpr int kRuns = 21;
const QSize kScreen(1920, 1080);
const QSize kPicture(1240, 1754);

// Whether a widget has been painted since it was watched.
class PaintSeen : public QObject
{
public:
    explicit PaintSeen(QWidget *watched) { watched->installEventFilter(this); }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_seen = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

std::unique_ptr<MainWindow> windowFor(const Services &services, bool kiosk)
{
    auto window = std::make_unique<MainWindow>(services);
    window->designStage()->setScaling(kiosk);
    window->resize(kiosk ? kScreen : QSize(1053, 700));
    // The window attaches its catalogue on a worker from the moment it is
    // built. Left to race the first paint, the attach's end would land
    // before it in some runs and after it in others, whatever the scale.
    if (!AttachAttempt::waitForWorkers(std::chrono::seconds(30)))
        throw Error(QStringLiteral("the catalogue was not attached within 30 s"));
    return window;
}

// From show() to the home page painted.
double firstPaint(const Services &services, bool kiosk)
{
    const auto window = windowFor(services, kiosk);
    const PaintSeen painted(window->findChild<HomePage *>());
    return elapsedMs([&] {
        window->show();
        waitUntil([&] { return painted.seen(); }, "the home page's paint");
    });
}

// From the press on the product list to both pictures on show, with the
// picture cache empty.
double productOpen(const Services &services, bool kiosk)
{
    const auto window = windowFor(services, kiosk);
    window->show();
    waitUntil([&] { return window->catalogueLink() && !window->catalogueLink()->attaching(); }, "the attach");
    window->openLanguage(1);
    window->showGroups();
    window->openCategory();
    auto *page = &window->pageFlow()->page<ProductPage>(PageFlow::Product);
    return elapsedMs([&] {
        window->openProduct();
        waitUntil([&] { return !page->picturesPending(); }, "the product's pictures");
    });
}

void report(const char *name, double floor, double measured, double target, const char *why = "")
{
    std::printf("kiosk.%s_1920x1080_vs_unscaled ratio=%.2f target<%.2f kiosk_ms=%.2f unscaled_ms=%.2f%s\n", name,
                measured / floor, target, measured, floor, why);
    std::fflush(stdout);
}

// The box the product page decodes its pictures for, in a window of a size.
QSize pictureBox(const Services &services, bool kiosk)
{
    const auto window = windowFor(services, kiosk);
    window->show();
    QCoreApplication::processEvents();
    return window->pageFlow()->page<ProductPage>(PageFlow::Product).pictureBox();
}

// Pixels the decoder gives for the box: libjpeg scales by eighths.
double decodedPixels(const QSize &box)
{
    const int eighths = JpegLoader::scaleEighths(kPicture, box);
    return double((kPicture.width() * eighths + 7) / 8) * double((kPicture.height() * eighths + 7) / 8);
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBench(argc, argv, "bench_kiosk", [&](const Services &services) {
        test::Sandbox folder;
        folder.createCatalogue();
        {
            CatalogueWriter writer(folder.databasePath());
            writer.addLanguage(test::languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
            const int group = writer.addGroup(QStringLiteral("DOC"), {QStringLiteral("Belgeler")});
            writer.addProduct({QStringLiteral("P150"), 0, 0, {QStringLiteral("Ürün")}, {QStringLiteral("P150.pdf")}});
            writer.linkToGroup(group);
            writer.commit();
        }
        for (int page = 1; page <= 2; ++page)
            writeDocumentPage(folder.path(QStringLiteral("Pictures/TR/P150%1.jpg").arg(page, 4, 10, QLatin1Char('0'))),
                              kPicture, quint32(page));

        // Brings the code, the fonts and the files into memory.
        firstPaint(services, true);
        productOpen(services, true);
        const auto [paintFloor, paintKiosk] = alternatingMedians(
            [&] { return firstPaint(services, false); }, [&] { return firstPaint(services, true); }, kRuns);
        report("first_paint", paintFloor, paintKiosk, 1.3);
        const auto [openFloor, openKiosk] = alternatingMedians(
            [&] { return productOpen(services, false); }, [&] { return productOpen(services, true); }, kRuns);
        const QSize kioskBox = pictureBox(services, true), unscaledBox = pictureBox(services, false);
        const double pixels = decodedPixels(kioskBox) / decodedPixels(unscaledBox);
        const QString why = QStringLiteral(" (boxes %1x%2 and %3x%4: %5 times the pixels decoded)")
                                .arg(kioskBox.width()).arg(kioskBox.height())
                                .arg(unscaledBox.width()).arg(unscaledBox.height())
                                .arg(pixels, 0, 'f', 2);
        report("product_open", openFloor, openKiosk, pixels, qPrintable(why));
    });
}
