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

// Each run times every kind of change twice, once in each language slot, so a median rests on 30
// samples.
constexpr int kRuns = 15;
constexpr int kProducts = 500;

// Fills one group with all the products, coded P000001 to P000500. Names are listed in the order
// the languages were added, Turkish before English.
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

// Walks a real window to the product list of a fresh catalogue, warms up, then times language
// switches and both aids in turn on that one page, so that all three carry the same load. The
// medians are compared at the end.
int main(int argc, char **argv)
{
    return runWindowBench(argc, argv, "bench_aids", [&](const Services &services) {
        test::Sandbox folder;
        folder.createCatalogue();
        makeCatalogue(folder);
        MainWindow window(services);
        window.show();
        // The attach may still be running after show(), and the pages opened next need the
        // catalogue.
        waitUntil([&] { return window.catalogueLink() && !window.catalogueLink()->attaching(); },
                  "the catalogue's attach");
        window.openLanguage(1);
        window.showGroups();
        window.openCategory();
        QCoreApplication::processEvents();
        // Times taken on another page would look just as plausible, so the run stops here.
        if (window.pageControl()->currentIndex() != PageFlow::ProductList)
            throw Error(QStringLiteral("the product list did not show"));
        AccessibilityMode &mode = window.accessibility().mode();
        // Each change's wall time, and the window thread's CPU time beside
        // it, which the machine's other work stretches far less.
        struct Times
        {
            std::vector<double> wall, cpu;
        };
        // The repaint and the events the change posted belong to its cost. The wall timer runs
        // inside the CPU timer, so both cover the same work. Without times the change is made but
        // not recorded, as the warm-up needs.
        const auto shown = [&](const std::function<void()> &change, Times *times = nullptr) {
            double wallMs = 0;
            const double cpuMs = threadCpuMs([&] {
                wallMs = elapsedMs([&] {
                    change();
                    window.repaint();
                    QCoreApplication::processEvents();
                });
            });
            if (times) {
                times->wall.push_back(wallMs);
                times->cpu.push_back(cpuMs);
            }
        };
        const auto toggle = [&](AccessibilityMode::Aid aid, Times *times = nullptr) {
            shown([&] { mode.toggle(aid); }, times);
        };
        // One round each before timing: fonts, style and the glyph cache.
        for (int slot : {2, 1})
            shown([&] { window.switchLanguage(slot); });
        // Toggled twice, each aid is drawn both on and off and ends off, as the timed rounds
        // expect.
        for (const AccessibilityMode::Aid aid : {AccessibilityMode::Aid::LargeText, AccessibilityMode::Aid::HighContrast}) {
            toggle(aid);
            toggle(aid);
        }
        Times switches, large, contrast;
        for (int run = 0; run < kRuns; ++run) {
            // The window is on slot 1 when a round begins, so going to 2 and back makes both
            // switches real ones. Each aid goes on in slot 2 and off in slot 1, so both directions
            // are timed and the round ends as it began.
            for (int slot : {2, 1}) {
                shown([&] { window.switchLanguage(slot); }, &switches);
                toggle(AccessibilityMode::Aid::LargeText, &large);
                toggle(AccessibilityMode::Aid::HighContrast, &contrast);
            }
        }
        // An even number of toggles must cancel out; an aid still on means some toggle did not do
        // what was timed.
        if (mode.anyOn())
            throw Error(QStringLiteral("an aid was left on"));
        const auto print = [&](const char *aid, const Times &toggles) {
            // A median toggle of 12 ms against a switch of 10 ms prints ratio=1.20. The target is
            // only printed beside it; a higher ratio raises no error here.
            const double toggleMs = median(toggles.wall);
            const double switchMs = median(switches.wall);
            std::printf("aids.%s_vs_language_switch ratio=%.2f target<1.5 toggle_ms=%.2f switch_ms=%.2f toggles=%d\n",
                        aid, toggleMs / switchMs, toggleMs, switchMs, int(toggles.wall.size()));
            const double toggleCpuMs = median(toggles.cpu);
            const double switchCpuMs = median(switches.cpu);
            std::printf("aids.%s_vs_language_switch_cpu ratio=%.2f toggle_cpu_ms=%.2f switch_cpu_ms=%.2f\n", aid,
                        toggleCpuMs / switchCpuMs, toggleCpuMs, switchCpuMs);
        };
        print("large_text", large);
        print("high_contrast", contrast);
        std::fflush(stdout);
    });
}
