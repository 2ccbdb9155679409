// What switching the language costs on a product list of 100,000 rows
// against the same on a list of 1,000. A switch binds the list to the other
// language's name column and repaints the rows in view; it never fetches
// again, so the size of the group must not matter. Two windows, one on
// each group, are switched in turn so that both see the same machine.

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include "app/DataAwareList.h"
#include "app/MainWindow.h"
#include "bench/BenchSupport.h"
#include "data/CatalogueLink.h"
#include "data/DataModule.h"

using namespace vitrana;
using namespace vitrana::bench;

namespace {

constexpr int kRuns = 15;
constexpr int kBigGroup = 100000;
constexpr int kSmallGroup = 1000;

struct Groups
{
    int big = 0;
    int small = 0;
};

Groups makeCatalogue(const test::Sandbox &folder)
{
    Groups groups;
    QElapsedTimer timer;
    timer.start();
    {
        CatalogueWriter writer(folder.databasePath());
        writer.addLanguage(test::languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
        writer.addLanguage(test::languageRow(QStringLiteral("English"), QStringLiteral("EN")));
        groups.big = writer.addGroup(QStringLiteral("ALL"), {QStringLiteral("Tüm ürünler"), QStringLiteral("All products")});
        groups.small = writer.addGroup(QStringLiteral("TAP"), {QStringLiteral("Bataryalar"), QStringLiteral("Taps")});
        for (int p = 1; p <= kBigGroup + kSmallGroup; ++p) {
            const QString code = QStringLiteral("P%1").arg(p, 6, 10, QLatin1Char('0'));
            writer.addProduct({code, 0, 0, {QStringLiteral("Ürün ") + code, QStringLiteral("Product ") + code}, {}});
            writer.linkToGroup(p <= kBigGroup ? groups.big : groups.small);
        }
        writer.commit();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("switch.catalogue_build products=%d links=%d time_s=%.1f per_product_us=%.0f\n",
                kBigGroup + kSmallGroup, kBigGroup + kSmallGroup, seconds,
                seconds * 1e6 / (kBigGroup + kSmallGroup));
    std::fflush(stdout);
    folder.makeFolder(QStringLiteral("Pictures/TR"));
    folder.makeFolder(QStringLiteral("Pictures/EN"));
    return groups;
}

// Counts the paints of the list's rows, to show that a switch repainted.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// One window left on a group's product list, counting what its product
// dataset does while the language switches.
class ListWindow
{
public:
    ListWindow(const Services &services, int groupId) : m_window(services)
    {
        m_window.show();
        // The attach runs on its worker: one turn of the event loop was
        // enough only while the window took longer to build than it.
        bench::waitUntil([&] { return m_window.catalogueLink() && !m_window.catalogueLink()->attaching(); },
                         "the catalogue's attach");
        m_window.openLanguage(1);
        m_window.showGroups();
        Dataset *groups = m_window.dm()->groups();
        for (groups->first(); !groups->eof(); groups->next()) {
            if (groups->fieldAsInt(QStringLiteral("GROUP_ID")) == groupId)
                break;
        }
        if (groups->fieldAsInt(QStringLiteral("GROUP_ID")) != groupId)
            throw Error(QStringLiteral("no group %1 in the list").arg(groupId));
        m_window.openCategory();
        QCoreApplication::processEvents();
        m_list = m_window.findChild<DataAwareList *>(QStringLiteral("cxGrid4"));
        if (!m_list || m_window.pageControl()->currentIndex() != PageFlow::ProductList)
            throw Error(QStringLiteral("the product list did not show"));
        m_products = m_window.dm()->groupProducts();
        m_rows = m_products->recordCount();
        m_list->viewport()->installEventFilter(&m_paints);
        for (auto signal : {&Dataset::opened, &Dataset::closed})
            QObject::connect(m_products, signal, [this] { ++m_refetches; });
        QObject::connect(m_products, &QAbstractItemModel::modelReset, [this] { ++m_refetches; });
        QObject::connect(m_products, &QAbstractItemModel::rowsInserted, [this] { ++m_refetches; });
    }

    // A switch as the visitor sees it: the column rebound, the rows in
    // view repainted, and whatever the switch left for the event loop.
    double switchTo(int slot)
    {
        return elapsedMs([&] {
            m_window.switchLanguage(slot);
            m_list->viewport()->repaint();
            QCoreApplication::processEvents();
        });
    }

    QString firstRow() const
    {
        return m_list->model()->index(0, m_products->findField(m_list->fieldName())).data().toString();
    }
    int rowsBefore() const { return m_rows; }
    int rowsNow() const { return m_products->recordCount(); }
    int refetches() const { return m_refetches; }
    int paints() const { return m_paints.paints; }

private:
    MainWindow m_window;
    PaintCounter m_paints;
    DataAwareList *m_list = nullptr;
    Dataset *m_products = nullptr;
    int m_rows = 0;
    int m_refetches = 0;
};

} // namespace

int main(int argc, char **argv)
{
    return runWindowBench(argc, argv, "bench_switch", [&](const Services &services) {
        test::Sandbox folder;
        folder.createCatalogue();
        const Groups groups = makeCatalogue(folder);
        ListWindow big(services, groups.big);
        ListWindow small(services, groups.small);

        // One round each before timing: fonts, style and the glyph cache.
        for (ListWindow *window : {&big, &small}) {
            window->switchTo(2);
            window->switchTo(1);
        }
        std::vector<double> bigTimes, smallTimes;
        QString shown[2];
        for (int run = 0; run < kRuns; ++run) {
            for (int slot : {2, 1}) {
                bigTimes.push_back(big.switchTo(slot));
                smallTimes.push_back(small.switchTo(slot));
                shown[slot - 1] = big.firstRow();
            }
        }
        const double bigMs = median(bigTimes);
        const double smallMs = median(smallTimes);
        std::printf("switch.product_list_100k_vs_1k ratio=%.2f target<2 switch_100k_ms=%.2f switch_1k_ms=%.2f "
                    "switches=%d\n",
                    bigMs / smallMs, bigMs, smallMs, int(bigTimes.size()));
        std::printf("switch.no_refetch rows_100k=%d->%d rows_1k=%d->%d dataset_events=%d/%d list_paints=%d/%d "
                    "first_row=\"%s\"/\"%s\"\n",
                    big.rowsBefore(), big.rowsNow(), small.rowsBefore(), small.rowsNow(), big.refetches(),
                    small.refetches(), big.paints(), small.paints(), qPrintable(shown[1]), qPrintable(shown[0]));
        std::fflush(stdout);
        if (big.rowsNow() != big.rowsBefore() || small.rowsNow() != small.rowsBefore() || big.refetches()
            || small.refetches())
            std::printf("switch.no_refetch FAILED: the product dataset changed during the switches\n");
        if (!shown[0].startsWith(QStringLiteral("Ürün")) || !shown[1].startsWith(QStringLiteral("Product")))
            throw Error(QStringLiteral("the list did not follow the language"));
    });
}
