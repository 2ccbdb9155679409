// What opening a product page costs with two page pictures of a scanned
// document, at 150 dpi (1240 by 1754) and at 300 dpi (2480 by 3508),
// against decoding the same two files one after the other at the shown
// size, and against a plain full decode followed by a smooth scale; and
// what going back to a product already shown costs. The opens are timed
// in the design's window and again in a kiosk's 1920 by 1080 window, whose
// picture places are larger.
//
// A cold open is timed on a window made afresh for each run: its picture
// cache is empty, as on a visitor's first look at the product, without
// touching the files or relying on how the cache keys its pictures. Only
// the press that opens the page is timed, not the window's making.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "app/DesignStage.h"
#include "app/MainWindow.h"
#include "app/PageFlow.h"
#include "app/ProductPage.h"
#include "bench/BenchPictures.h"
#include "bench/BenchSupport.h"
#include "data/CatalogueLink.h"
#include "data/CatalogueTables.h"
#include "data/DataModule.h"
#include "platform/JpegLoader.h"
#include "platform/MetricsFile.h"

using namespace vitrana;
using namespace vitrana::bench;

namespace {

constexpr int kRuns = 9;
constexpr int kCachedRuns = 51;
constexpr int kMetricsRuns = 21;
const QSize kBox = ProductPage::kPictureBox;

// The window the product page is opened in: the design's own size, or a
// kiosk's full screen with the design scaled to it.
struct Screen
{
    const char *name; // "" or "_1920x1080"
    QSize size;
    bool scaled;
};
const Screen kDesignScreen{"", QSize(), false};
const Screen kKioskScreen{"_1920x1080", QSize(1920, 1080), true};

struct Document
{
    const char *name; // "150dpi"
    const char *code; // product code and document name
    QSize size;
    double naiveTarget;
    QString pictures[2];
};

void makeCatalogue(const test::Sandbox &folder, Document *documents, int count)
{
    CatalogueWriter writer(folder.databasePath());
    writer.addLanguage(test::languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
    for (int i = 0; i < count; ++i) {
        Document &document = documents[i];
        const QString code = QLatin1String(document.code);
        // A group of its own: a product with a neighbour in its list has
        // the neighbour's pictures decoded ahead beside its own.
        const int group = writer.addGroup(code, {QStringLiteral("Belgeler ") + code});
        writer.addProduct({code, 0, 0, {QStringLiteral("Ürün ") + code}, {code + QStringLiteral(".pdf")}});
        writer.linkToGroup(group);
        for (int page = 0; page < 2; ++page) {
            document.pictures[page] = folder.path(QStringLiteral("Pictures/TR/") + code
                                                  + QStringLiteral("%1.jpg").arg(page + 1, 4, 10, QLatin1Char('0')));
            writeDocumentPage(document.pictures[page], document.size, quint32(page + 1));
        }
    }
    writer.commit();
}

// A window made afresh and left on the product list with the product
// focused, its picture cache empty.
std::unique_ptr<MainWindow> windowBefore(const Services &services, const Document &document,
                                         const Screen &screen = kDesignScreen)
{
    auto window = std::make_unique<MainWindow>(services);
    if (screen.scaled) {
        window->designStage()->setScaling(true);
        window->resize(screen.size);
    }
    window->show();
    waitUntil([&] { return window->catalogueLink() && !window->catalogueLink()->attaching(); }, "the attach");
    // What the start leaves for after the home page's first paint (the
    // window's icon, read from its file, and the other pages' pictures)
    // is done seconds before a visitor reaches a product in a showroom;
    // here it would fall inside the timed open, on the window's thread.
    waitUntil([&] { return !window->windowIcon().isNull(); }, "the start's work after the first paint");
    window->openLanguage(1);
    window->showGroups();
    Dataset *groups = window->dm()->groups();
    for (groups->first(); !groups->eof(); groups->next()) {
        if (groups->fieldAsString(catalogue::groupFamily().codeField) == QLatin1String(document.code))
            break;
    }
    window->openCategory();
    Dataset *products = window->dm()->groupProducts();
    for (products->first(); !products->eof(); products->next()) {
        if (products->fieldAsString(QStringLiteral("PRODUCT_CODE")) == QLatin1String(document.code))
            break;
    }
    if (products->fieldAsString(QStringLiteral("PRODUCT_CODE")) != QLatin1String(document.code))
        throw Error(QStringLiteral("no product %1 in the list").arg(QLatin1String(document.code)));
    return window;
}

// Opens the product page and checks that the document's two pictures were
// decoded for it, decodes pictures being those the press decoded.
double timedOpen(MainWindow &window, const Document &document, std::uint64_t expectedDecodes)
{
    const std::uint64_t before = JpegLoader::decodeCount();
    // The page decodes on worker threads: opening ends when both pictures
    // are on show. The wait sleeps until the page says so, as the kiosk's
    // own event loop does; a loop polling the event queue would take one
    // of the two cores the decodes run on.
    auto *page = &window.pageFlow()->page<ProductPage>(PageFlow::Product);
    QEventLoop shown;
    QObject::connect(page, &ProductPage::picturesShown, &shown, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &shown, &QEventLoop::quit);
    limit.start(30000);
    const double ms = elapsedMs([&] {
        window.openProduct();
        if (page->picturesPending())
            shown.exec();
    });
    if (page->picturesPending())
        throw Error(QStringLiteral("the pictures of %1 were not shown within 30 s").arg(QLatin1String(document.code)));
    if (JpegLoader::decodeCount() - before != expectedDecodes
        || window.pageControl()->currentIndex() != PageFlow::Product)
        throw Error(QStringLiteral("opening %1 decoded %2 pictures, not %3")
                        .arg(QLatin1String(document.code))
                        .arg(JpegLoader::decodeCount() - before)
                        .arg(expectedDecodes));
    return ms;
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double sequentialDecode(const Document &document, const QSize &box)
{
    return elapsedMs([&] {
        for (const QString &picture : document.pictures)
            if (JpegLoader::load(picture, box).isNull())
                throw Error(QStringLiteral("no picture from %1").arg(picture));
    });
}

double naiveDecode(const Document &document, const QSize &box)
{
    return elapsedMs([&] {
        for (const QString &picture : document.pictures) {
            const QImage full = JpegLoader::load(picture);
            const QImage shown = full.scaled(JpegLoader::fitSize(full.size(), box), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation);
            if (shown.isNull())
                throw Error(QStringLiteral("no picture from %1").arg(picture));
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBench(argc, argv, "bench_productpage", [&](const Services &services) {
        test::Sandbox folder;
        folder.createCatalogue();
        Document documents[] = {{"150dpi", "P150", QSize(1240, 1754), 1.7, {}},
                                {"300dpi", "P300", QSize(2480, 3508), 2.5, {}}};
        makeCatalogue(folder, documents, 2);

        for (const Screen &screen : {kDesignScreen, kKioskScreen}) {
            for (const Document &document : documents) {
                // Brings the files, the decoder and the window's code into
                // memory, and gives the box the page decodes for.
                QSize box;
                {
                    const auto window = windowBefore(services, document, screen);
                    box = window->pageFlow()->page<ProductPage>(PageFlow::Product).pictureBox();
                    timedOpen(*window, document, 2);
                }
                sequentialDecode(document, box);

                std::vector<double> opens, sequential, naive;
                for (int run = 0; run < kRuns; ++run) {
                    const auto window = windowBefore(services, document, screen);
                    sequential.push_back(sequentialDecode(document, box));
                    opens.push_back(timedOpen(*window, document, 2));
                    naive.push_back(naiveDecode(document, box));
                }
                const double openMs = median(opens);
                const double sequentialMs = median(sequential);
                const double naiveMs = median(naive);
                std::printf("productpage.open_%s%s_vs_sequential_decode ratio=%.2f target<0.7 open_ms=%.2f "
                            "sequential_ms=%.2f box=%dx%d runs=%d\n",
                            document.name, screen.name, openMs / sequentialMs, openMs, sequentialMs, box.width(),
                            box.height(), kRuns);
                std::printf("productpage.open_%s%s_vs_naive speedup=%.2f target>=%.1f open_ms=%.2f naive_ms=%.2f\n",
                            document.name, screen.name, naiveMs / openMs, document.naiveTarget, openMs, naiveMs);
                std::fflush(stdout);
            }
        }

        // The kiosk's figures for a fleet's monitor kept and written while
        // the page opens, against none: the settings file decides for each
        // window made, and the runs alternate.
        {
            const Document &document = documents[0];
            const QString settings = folder.path(QStringLiteral("vitrana.ini"));
            folder.makeFolder(QStringLiteral("status"));
            // The process's CPU time over the same opens, all its threads
            // (the metrics writer's too): what the other programs on a
            // shared machine do changes it far less than the wall time.
            std::vector<double> cpuMs[2];
            const auto openWith = [&](bool metrics) {
                // Both arms have a settings file, so the setting is the only
                // difference between them.
                folder.writeFile(QStringLiteral("vitrana.ini"),
                                 metrics ? "[Status]\nMetricsFile=status/vitrana.prom\n" : "[Status]\nMetricsFile=\n");
                const auto window = windowBefore(services, document);
                // A new window's figures are written at its start and again
                // a second later (the attach, the language chosen). No
                // visitor reaches a product page that fast, so both arms wait
                // past it: an open then meets the writer only at its
                // half-minute write, as in a showroom.
                QDeadlineTimer settle(MetricsFile::kLeastGap.count() + 300);
                while (!settle.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                const double cpuBefore = processCpuMs();
                const double ms = timedOpen(*window, document, 2);
                cpuMs[metrics].push_back(processCpuMs() - cpuBefore);
                return ms;
            };
            const auto [offMs, onMs] =
                alternatingMedians([&] { return openWith(false); }, [&] { return openWith(true); }, kMetricsRuns);
            QFile::remove(settings);
            if (!QFileInfo::exists(folder.path(QStringLiteral("status/vitrana.prom"))))
                throw Error(QStringLiteral("the metrics file was not written"));
            std::printf("productpage.open_with_metrics_vs_without ratio=%.3f target<=1.02 with_ms=%.2f without_ms=%.2f "
                        "runs=%d\n",
                        onMs / offMs, onMs, offMs, kMetricsRuns);
            const double offCpuMs = median(cpuMs[false]);
            const double onCpuMs = median(cpuMs[true]);
            std::printf("productpage.open_with_metrics_vs_without_cpu ratio=%.3f with_cpu_ms=%.2f without_cpu_ms=%.2f "
                        "runs=%d\n",
                        onCpuMs / offCpuMs, onCpuMs, offCpuMs, kMetricsRuns);
            std::fflush(stdout);
        }

        // Back to a product already shown: from the window's cache.
        double returnMs[2] = {};
        for (int i = 0; i < 2; ++i) {
            const Document &document = documents[i];
            const auto window = windowBefore(services, document);
            timedOpen(*window, document, 2);
            std::vector<double> returns;
            for (int run = 0; run < kCachedRuns; ++run) {
                window->pageFlow()->showAlongUsualWay(PageFlow::ProductList);
                returns.push_back(timedOpen(*window, document, 0));
            }
            returnMs[i] = median(returns);
        }
        std::printf("productpage.return_cached time_ms=%.3f target<1 time_150dpi_ms=%.3f time_300dpi_ms=%.3f "
                    "decodes=0 runs=%d\n",
                    std::max(returnMs[0], returnMs[1]), returnMs[0], returnMs[1], kCachedRuns);
    });
}
