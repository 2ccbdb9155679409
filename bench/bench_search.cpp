// How long a visitor waits for the first results of a product search on a
// catalogue of a hundred thousand products. The search reads the names of
// the language once (the first search in a language) and matches in
// memory after that; both are measured against the floor of the Firebird
// client running the same statement and fetching every row into its
// buffer, in the same run, and printed as ratios.
//
// Usage: bench_search [DEMO_FOLDER]
// Without a folder, a demo catalogue of 100,000 products (no documents) is
// made in a temporary folder first; with one, the catalogue made there by
// "vitrana-catalog demo DIR --products 100000" is reused.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "data/DataModule.h"
#include "data/FbClient.h"
#include "data/ProductSearch.h"
#include "data/Statement.h"
#include "platform/Error.h"
#include "platform/Settings.h"
#include "tools/DemoCatalogue.h"
#include "bench/LargeCatalogue.h"

using vitrana::DataModule;
using vitrana::ProductSearch;

namespace {

constexpr int kRuns = 7;
constexpr int kBenchProducts = 100000;
constexpr int kTurkish = 1;
// A word of one product group in ten (found through the folded "ı"), and
// a text found nowhere, which scans every name.
const QString kCommonText = QStringLiteral("AYDINLATMA");
const QString kMissingText = QStringLiteral("zzqx");

double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The floor: the client prepares the search's statement and fetches every
// row into the statement's buffer, decoding nothing.
int bareClient(DataModule &dm)
{
    int rows = 0;
    vitrana::Statement statement(dm.database(), dm.transaction(), ProductSearch::indexSql(kTurkish));
    Firebird::IResultSet *cursor = statement.openCursor();
    vitrana::fbErrors([&] {
        vitrana::FbStatus status;
        while (cursor->fetchNext(&status, statement.outputBuffer()) == Firebird::IStatus::RESULT_OK)
            ++rows;
        cursor->close(&status);
    });
    return rows;
}

// The first search in a language: the names are read, folded and matched.
int firstSearch(DataModule &dm, const QString &text)
{
    ProductSearch search(dm.database(), dm.transaction());
    search.search(text, kTurkish);
    return search.rowCount();
}

// A later search in the same language: the names are in memory.
double laterSearchMs(DataModule &dm, const QString &text, int &matches)
{
    ProductSearch search(dm.database(), dm.transaction());
    search.search(QStringLiteral("a"), kTurkish);
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        // Alternating texts, as a visitor typing on changes it.
        times.push_back(elapsedMs([&] { search.search(run % 2 ? text + QLatin1Char(' ') : text, kTurkish); }));
        matches = search.matchCount();
    }
    return median(times);
}

} // namespace

int main(int argc, char *argv[])
{
    // The demo's fallback picture is drawn with text; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    try {
        const QTemporaryDir scratch;
        const QString folder = vitrana::bench::largeCatalogueFolder(argc, argv, scratch, kBenchProducts, "search");

        DataModule dm;
        dm.connectDatabase(folder + QLatin1Char('/') + QLatin1String(vitrana::Settings::kDatabaseFile),
                           QStringLiteral("SYSDBA"), QString());

        // Warm the page cache before measuring.
        int rows = bareClient(dm), shown = 0, matches = 0;
        // Turn about, so that the floor and the searches see the same
        // machine: other work on it comes and goes.
        std::vector<double> floors, commons, missings;
        for (int run = 0; run < kRuns; ++run) {
            floors.push_back(elapsedMs([&] { rows = bareClient(dm); }));
            commons.push_back(elapsedMs([&] { shown = firstSearch(dm, kCommonText); }));
            if (shown != ProductSearch::kChunk)
                throw vitrana::Error(QStringLiteral("The common text showed %1 rows, not a chunk").arg(shown));
            missings.push_back(elapsedMs([&] { shown = firstSearch(dm, kMissingText); }));
            if (shown != 0)
                throw vitrana::Error(QStringLiteral("The missing text found %1 rows").arg(shown));
        }
        const double floor = median(floors), common = median(commons), missing = median(missings);
        std::printf("search.first_results_vs_client ratio=%.2f target<=1.5 rows=%d client_ms=%.1f search_ms=%.1f\n",
                    common / floor, rows, floor, common);
        std::printf("search.first_no_match_vs_client ratio=%.2f target<=1.5 client_ms=%.1f search_ms=%.1f\n",
                    missing / floor, floor, missing);
        const double later = laterSearchMs(dm, kCommonText, matches);
        const double laterMissing = laterSearchMs(dm, kMissingText, shown);
        std::printf("search.later_results_vs_client ratio=%.3f target<=1.5 matches=%d search_ms=%.2f "
                    "no_match_ms=%.2f\n",
                    later / floor, matches, later, laterMissing);
    } catch (const vitrana::Error &error) {
        std::fprintf(stderr, "bench_search: %s\n", error.what());
        return 1;
    }
    return 0;
}
