// The home page's slideshow must not need more memory than browsing does.
// In one kiosk-mode process at 1920 by 1080, a visitor first opens every
// product of a catalogue larger than the picture cache holds, and the
// highest resident memory seen is the browsing level. Left alone on the
// home page, the slideshow then runs through its slides three times, and
// its highest resident memory is compared with that level. Resident
// memory moves by about half a percent between runs of the same work, so
// the target allows one percent.

#include <algorithm>
#include <cstdio>

#include <QApplication>

#include "app/AttractLoop.h"
#include "app/DesignStage.h"
#include "app/MainWindow.h"
#include "app/PageFlow.h"
#include "app/ProductPage.h"
#include "bench/BenchPictures.h"
#include "bench/BenchSupport.h"
#include "data/CatalogueLink.h"
#include "data/DataModule.h"
#include "platform/PictureMemory.h"

using namespace vitrana;
using namespace vitrana::bench;

namespace {

// Two pictures of each at the kiosk's box fill the cache several times over.
constexpr int kProducts = 120;
constexpr int kSlideRounds = 3;
const QSize kScreen(1920, 1080);

void makeCatalogue(const test::Sandbox &folder)
{
    CatalogueWriter writer(folder.databasePath());
    writer.addLanguage(test::languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
    const int group = writer.addGroup(QStringLiteral("DOC"), {QStringLiteral("Belgeler")});
    // The decoder's work is the same for a copy of a page, and the cache
    // knows pictures by their path: two drawn pages serve every product.
    const QString first = folder.path(QStringLiteral("page1.jpg")), second = folder.path(QStringLiteral("page2.jpg"));
    writeDocumentPage(first, QSize(1240, 1754), 1);
    writeDocumentPage(second, QSize(1240, 1754), 2);
    for (int i = 0; i < kProducts; ++i) {
        const QString code = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
        writer.addProduct({code, 0, 0, {QStringLiteral("Ürün ") + code}, {code + QStringLiteral(".pdf")}});
        writer.linkToGroup(group);
        folder.makeFolder(QStringLiteral("Pictures/TR"));
        for (int page = 1; page <= 2; ++page) {
            const QString path =
                folder.path(QStringLiteral("Pictures/TR/%1%2.jpg").arg(code).arg(page, 4, 10, QLatin1Char('0')));
            if (!QFile::copy(page == 1 ? first : second, path))
                throw Error(QStringLiteral("cannot write the picture ") + path);
        }
    }
    writer.commit();
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does: memory is what is measured here.
    keepPictureBuffersMapped();
    return runWindowBench(argc, argv, "bench_attract", [&](const Services &services) {
        test::Sandbox folder;
        folder.createCatalogue();
        makeCatalogue(folder);
        folder.writeFile(QStringLiteral("vitrana.ini"), "[Kiosk]\nIdleSeconds=0\nAttractSeconds=1\n");

        MainWindow window(services);
        window.designStage()->setScaling(true);
        window.resize(kScreen);
        window.show();
        waitUntil([&] { return window.catalogueLink() && !window.catalogueLink()->attaching(); }, "the attach", 60000);

        qint64 browsing = 0;
        window.openLanguage(1);
        window.showGroups();
        window.openCategory();
        Dataset *products = window.dm()->groupProducts();
        auto *page = &window.pageFlow()->page<ProductPage>(PageFlow::Product);
        products->first();
        for (int row = 0; row < kProducts; ++row) {
            if (row > 0)
                window.openNeighbour(1);
            else
                window.openProduct();
            waitUntil([page] { return !page->picturesPending(); }, "a product's pictures", 60000);
            browsing = std::max(browsing, residentKiB());
        }
        if (products->currentRow() != kProducts - 1)
            throw Error(QStringLiteral("the visitor did not reach the last product"));

        window.pageFlow()->showAlongUsualWay(PageFlow::Home);
        AttractLoop *loop = window.attractLoop();
        waitUntil([loop] { return loop->running(); }, "the slideshow", 60000);
        loop->setSlideTime(std::chrono::milliseconds(20));
        qint64 slideshow = 0;
        int slidesShown = 0;
        QObject::connect(loop, &AttractLoop::slideShown, [&] {
            ++slidesShown;
            slideshow = std::max(slideshow, residentKiB());
        });
        const int slides = loop->slideCount();
        waitUntil([&] { return slidesShown >= kSlideRounds * slides; }, "the slideshow's rounds", 60000);

        std::printf("attract.slideshow_memory_vs_browsing ratio=%.3f target<=1.01 slideshow_kib=%lld browsing_kib=%lld "
                    "products=%d slides=%d rounds=%d box=%dx%d\n",
                    double(slideshow) / double(browsing), slideshow, browsing, kProducts, slides, kSlideRounds,
                    page->pictureBox().width(), page->pictureBox().height());
        std::fflush(stdout);
    });
}
