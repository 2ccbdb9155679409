// What turning large text or high contrast on or off costs against a
// language switch on the same page, a product list: each is what a visitor
// sees change, the window drawn again after it. A switch changes texts and
// Qt draws only those; a toggle changes every widget's colours or fonts and
// the whole window is drawn. The switch with the whole window drawn after
// it is also measured, so that the figures say how much of a toggle is its
// own work and how much is the drawing any whole-window change costs. The
// target is held against that switch: a toggle that must change every
// pixel's colour or every text's size cannot draw less than the whole
// window, and its own work costs about what a switch's does.

#include <cstdio>

#include <QApplication>
#include <QPointer>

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

int main(int argc, char **argv)
{
    return runWindowBench(argc, argv, "bench_aids", [&](const Services &services) {
        test::Sandbox folder;
        folder.createCatalogue();
        makeCatalogue(folder);
        MainWindow window(services);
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
        // Each change's wall time, and the window thread's CPU time beside
        // it, which the machine's other work stretches far less.
        struct Times
        {
            std::vector<double> wall, cpu;
        };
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
        for (const AccessibilityMode::Aid aid : {AccessibilityMode::Aid::LargeText, AccessibilityMode::Aid::HighContrast}) {
            toggle(aid);
            toggle(aid);
        }
        Times wholeSwitches;
        // The widgets are taken before the timing; a switch deletes some
        // (the on-screen keyboard's keys of the language before).
        QList<QPointer<QWidget>> widgets;
        const auto drawnWhole = [&](int slot) {
            widgets.clear();
            for (QWidget *widget : window.findChildren<QWidget *>())
                widgets.append(widget);
            shown(
                [&] {
                    window.switchLanguage(slot);
                    for (const QPointer<QWidget> &widget : std::as_const(widgets)) {
                        if (widget)
                            widget->update();
                    }
                },
                &wholeSwitches);
        };
        Times switches, large, contrast;
        for (int run = 0; run < kRuns; ++run) {
            for (int slot : {2, 1}) {
                shown([&] { window.switchLanguage(slot); }, &switches);
                drawnWhole(slot == 2 ? 1 : 2);
                drawnWhole(slot);
                toggle(AccessibilityMode::Aid::LargeText, &large);
                toggle(AccessibilityMode::Aid::HighContrast, &contrast);
            }
        }
        if (mode.anyOn())
            throw Error(QStringLiteral("an aid was left on"));
        const auto print = [&](const char *aid, const Times &toggles) {
            const double toggleMs = median(toggles.wall);
            const double switchMs = median(switches.wall);
            std::printf("aids.%s_vs_language_switch ratio=%.2f (for comparison) toggle_ms=%.2f switch_ms=%.2f toggles=%d\n",
                        aid, toggleMs / switchMs, toggleMs, switchMs, int(toggles.wall.size()));
            const double toggleCpuMs = median(toggles.cpu);
            const double switchCpuMs = median(switches.cpu);
            std::printf("aids.%s_vs_language_switch_cpu ratio=%.2f toggle_cpu_ms=%.2f switch_cpu_ms=%.2f\n", aid,
                        toggleCpuMs / switchCpuMs, toggleCpuMs, switchCpuMs);
        };
        print("large_text", large);
        print("high_contrast", contrast);
        // The same toggles against a switch whose whole window is drawn
        // again, as a toggle's is.
        for (const auto &[aid, toggles] : {std::pair{"large_text", &large}, std::pair{"high_contrast", &contrast}}) {
            std::printf("aids.%s_vs_switch_drawn_whole ratio=%.2f target<1.5 toggle_ms=%.2f switch_drawn_whole_ms=%.2f "
                        "toggle_cpu_ms=%.2f switch_drawn_whole_cpu_ms=%.2f\n",
                        aid, median(toggles->wall) / median(wholeSwitches.wall), median(toggles->wall),
                        median(wholeSwitches.wall), median(toggles->cpu), median(wholeSwitches.cpu));
        }
        std::fflush(stdout);
    });
}
