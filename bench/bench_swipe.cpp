// A swipe on the product page to the next product, whose pictures were
// decoded ahead while the visitor looked at the one before, against a
// return from the list to a product already shown (from the picture
// cache), in the same run and on the same window. Both end when the two
// pictures are on show; a swipe that had to decode fails the benchmark.

#include <cstdio>
#include <memory>

#include <QApplication>

#include "app/MainWindow.h"
#include "app/PageFlow.h"
#include "app/ProductPage.h"
#include "bench/BenchPictures.h"
#include "bench/BenchSupport.h"
#include "data/DataModule.h"
#include "platform/JpegLoader.h"

using namespace vitrana;
using namespace vitrana::bench;

namespace {

constexpr int kProducts = 8;
constexpr int kRuns = 41;

QStringList makeCatalogue(const test::Sandbox &folder)
{
    CatalogueWriter writer(folder.databasePath());
    writer.addLanguage(test::languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
    const int group = writer.addGroup(QStringLiteral("DOC"), {QStringLiteral("Belgeler")});
    QStringList firstPictures;
    for (int i = 0; i < kProducts; ++i) {
        const QString code = QStringLiteral("P%1").arg(i);
        writer.addProduct({code, 0, 0, {QStringLiteral("Ürün ") + code}, {code + QStringLiteral(".pdf")}});
        writer.linkToGroup(group);
        for (int page = 1; page <= 2; ++page) {
            const QString path = folder.path(QStringLiteral("Pictures/TR/%1%2.jpg").arg(code).arg(page, 4, 10, QLatin1Char('0')));
            writeDocumentPage(path, QSize(1240, 1754), quint32(i * 2 + page));
            if (page == 1)
                firstPictures << path;
        }
    }
    writer.commit();
    return firstPictures;
}

// Times an action that shows a product, until its pictures are on show,
// and checks they were shown from the cache, with no decode to wait for.
double timedShow(MainWindow &window, const std::function<void()> &action, const char *what)
{
    auto *page = &window.pageFlow()->page<ProductPage>(PageFlow::Product);
    bool waited = false;
    const double ms = elapsedMs([&] {
        action();
        waited = page->picturesPending();
        waitUntil([page] { return !page->picturesPending(); }, what);
    });
    if (waited)
        throw Error(QStringLiteral("%1 had to decode its pictures").arg(QLatin1String(what)));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBench(argc, argv, "bench_swipe", [&](const Services &services) {
        test::Sandbox folder;
        folder.createCatalogue();
        const QStringList firstPictures = makeCatalogue(folder);

        MainWindow window(services);
        window.show();
        QCoreApplication::processEvents();
        window.openLanguage(1);
        window.showGroups();
        window.openCategory();
        Dataset *products = window.dm()->groupProducts();
        auto *page = &window.pageFlow()->page<ProductPage>(PageFlow::Product);
        // Both neighbours of the product shown are decoded, so neither
        // timed action shares the machine with a decode ahead.
        const auto aheadReady = [&] {
            for (const int row : {products->currentRow() - 1, products->currentRow() + 1}) {
                if (row < 0 || row >= kProducts)
                    continue;
                for (int pageNumber = 1; pageNumber <= 2; ++pageNumber) {
                    QString file = firstPictures.at(row);
                    file.replace(file.size() - 5, 1, QString::number(pageNumber));
                    if (page->pictureCache()->cached(file, page->pictureBox()).isNull())
                        return false;
                }
            }
            return true;
        };

        std::vector<double> swipes, returns;
        products->first();
        window.openProduct();
        waitUntil([page] { return !page->picturesPending(); }, "the first product");
        for (int run = 0; run < kRuns; ++run) {
            if (products->currentRow() == kProducts - 1) {
                products->first();
                window.openProduct();
                waitUntil([page] { return !page->picturesPending(); }, "the first product again");
            }
            // The visitor looks at the product while the next one is decoded.
            waitUntil(aheadReady, "the next product's decode ahead");
            swipes.push_back(timedShow(window, [&] { window.openNeighbour(1); }, "a swipe"));
            waitUntil(aheadReady, "the neighbours' decode ahead");
            window.pageFlow()->showAlongUsualWay(PageFlow::ProductList);
            returns.push_back(timedShow(window, [&] { window.openProduct(); }, "a return"));
        }
        const double swipeMs = median(swipes);
        const double returnMs = median(returns);
        std::printf("productpage.swipe_ahead_vs_return_cached ratio=%.2f target<1.2 swipe_ms=%.3f return_ms=%.3f "
                    "decodes=0 runs=%d\n",
                    swipeMs / returnMs, swipeMs, returnMs, kRuns);
        std::fflush(stdout);
    });
}
