// What turning large text or high contrast on or off costs against a
// language switch on the same page, a product list: each is what a visitor
// sees change, the whole window drawn again after it.

#include <cstdio>

#include <QApplication>

#include "app/AccessibilityAids.h"
#include "app/MainWindow.h"
#include "bench/BenchSupport.h"
#include "data/CatalogueLink.h"
#include "data/DataModule.h"

using namespace vitrana;
using namespace vitrana::bench;

namespace {

constexpr int kRuns = 15;
constexpr int kProducts = 500;

void makeCatalogue(const test::Sandbox &folder)
{
    CatalogueWriter writer(folder.databasePath());
    writer.addLanguage(test::languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
    writer.addLanguage(test::languageRow(QStringLiteral("English"), QStringLiteral("EN")));
    const int group = writer.addGroup(QStringLiteral("TAP"), {QStringLiteral("Bataryalar"), QStringLiteral("Taps")});
    for (int p = 1; p <= kProducts; ++p) {
        const QString code = QStringLiteral("P%1").arg(p, 6, 10, QLatin1Char('0'));
        writer.addProduct({code, 0, 0, {QStringLiteral("Ürün ") + code, QStringLiteral("Product ") + code}, {}});
        writer.linkToGroup(group);
    }
    writer.commit();
    folder.makeFolder(QStringLiteral("Pictures/TR"));
    folder.makeFolder(QStringLiteral("Pictures/EN"));
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBench(argc, argv, "bench_aids", [&] {
        test::Sandbox folder;
        folder.createCatalogue();
        makeCatalogue(folder);
        MainWindow window;
        window.show();
        waitUntil([&] { return window.catalogueLink() && !window.catalogueLink()->attaching(); },
                  "the catalogue's attach");
        window.openLanguage(1);
        window.showGroups();
        window.openCategory();
        QCoreApplication::processEvents();
        if (window.pageControl()->currentIndex() != PageFlow::ProductList)
            throw Error(QStringLiteral("the product list did not show"));
        AccessibilityMode &mode = window.accessibility().mode();
        const auto shown = [&](const std::function<void()> &change) {
            return elapsedMs([&] {
                change();
                window.repaint();
                QCoreApplication::processEvents();
            });
        };
        const auto toggle = [&](AccessibilityMode::Aid aid) {
            return shown([&] { mode.toggle(aid); });
        };
        // One round each before timing: fonts, style and the glyph cache.
        for (int slot : {2, 1})
            shown([&] { window.switchLanguage(slot); });
        for (const AccessibilityMode::Aid aid : {AccessibilityMode::Aid::LargeText, AccessibilityMode::Aid::HighContrast}) {
            toggle(aid);
            toggle(aid);
        }
        std::vector<double> switches, large, contrast;
        for (int run = 0; run < kRuns; ++run) {
            for (int slot : {2, 1}) {
                switches.push_back(shown([&] { window.switchLanguage(slot); }));
                large.push_back(toggle(AccessibilityMode::Aid::LargeText));
                contrast.push_back(toggle(AccessibilityMode::Aid::HighContrast));
            }
        }
        if (mode.anyOn())
            throw Error(QStringLiteral("an aid was left on"));
        const double switchMs = median(switches);
        const double largeMs = median(large);
        const double contrastMs = median(contrast);
        std::printf("aids.large_text_vs_language_switch ratio=%.2f target<1.5 toggle_ms=%.2f switch_ms=%.2f "
                    "toggles=%d\n",
                    largeMs / switchMs, largeMs, switchMs, int(large.size()));
        std::printf("aids.high_contrast_vs_language_switch ratio=%.2f target<1.5 toggle_ms=%.2f switch_ms=%.2f "
                    "toggles=%d\n",
                    contrastMs / switchMs, contrastMs, switchMs, int(contrast.size()));
        std::fflush(stdout);
    });
}
