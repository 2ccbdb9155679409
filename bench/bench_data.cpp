// How the product lists scale with the size of a group. A showroom
// catalogue can put every product into one "complete range" group; its list
// must show its first rows about as fast as a small group's, and fetching
// the whole group must cost little more than the Firebird client's own
// fetch loop over the same statement. Both are measured against a floor
// taken in the same run on this machine and printed as ratios.
//
// Usage: bench_data [DEMO_FOLDER]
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

#include "data/CatalogueTables.h"
#include "data/DataModule.h"
#include "data/FbClient.h"
#include "data/Statement.h"
#include "platform/Error.h"
#include "platform/Settings.h"
#include "tools/DemoCatalogue.h"
#include "bench/LargeCatalogue.h"

using vitrana::Dataset;
using vitrana::DataModule;

namespace {

constexpr int kRuns = 7;
constexpr int kBenchProducts = 100000;

double medianMs(const std::function<void()> &work, int runs = kRuns)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[size_t(runs / 2)];
}

int groupIdByCode(DataModule &dm, const char *code)
{
    Dataset *groups = dm.groups();
    groups->reopen();
    for (; !groups->eof(); groups->next()) {
        if (groups->fieldAsString(vitrana::catalogue::groupFamily().codeField) == QLatin1String(code))
            return groups->fieldAsInt(QStringLiteral("GROUP_ID"));
    }
    throw vitrana::Error(QStringLiteral("The catalogue has no group %1; make it with "
                                        "\"vitrana-catalog demo DIR --products 100000\"")
                             .arg(QLatin1String(code)));
}

// The first chunk of the product list: what the visitor waits for.
double firstChunkMs(DataModule &dm, int groupId)
{
    Dataset *list = dm.groupProducts();
    return medianMs([&] {
        list->close();
        list->setParamInt(QStringLiteral("Prm_Group_ID"), groupId);
        list->open();
        if (list->recordCount() == 0)
            throw vitrana::Error(QStringLiteral("The group %1 has no products").arg(groupId));
    });
}

// The floor: the client's own fetch loop into the statement's buffer.
double bareFetchMs(DataModule &dm, int groupId, int &rows)
{
    vitrana::Statement statement(dm.database(), dm.transaction(), dm.groupProducts()->selectSql());
    statement.prepare();
    statement.setParameter(QStringLiteral("Prm_Group_ID"), groupId);
    return medianMs([&] {
        rows = 0;
        Firebird::IResultSet *cursor = statement.openCursor();
        vitrana::fbErrors([&] {
            vitrana::FbStatus status;
            while (cursor->fetchNext(&status, statement.outputBuffer()) == Firebird::IStatus::RESULT_OK)
                ++rows;
            cursor->close(&status);
        });
    });
}

double datasetFetchAllMs(DataModule &dm, int groupId, int &rows)
{
    Dataset *list = dm.groupProducts();
    return medianMs([&] {
        list->close();
        list->setParamInt(QStringLiteral("Prm_Group_ID"), groupId);
        list->open();
        list->fetchAll();
        rows = list->recordCount();
    });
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
        const QString folder = vitrana::bench::largeCatalogueFolder(argc, argv, scratch, kBenchProducts, "data");

        DataModule dm;
        dm.connectDatabase(folder + QLatin1Char('/') + QLatin1String(vitrana::Settings::kDatabaseFile),
                           QStringLiteral("SYSDBA"), QString());
        const int all = groupIdByCode(dm, vitrana::kAllProductsGroupCode);
        const int thousand = groupIdByCode(dm, vitrana::kThousandGroupCode);

        // Warm the page cache and the prepared statements before measuring.
        firstChunkMs(dm, all);
        firstChunkMs(dm, thousand);
        const double smallFirst = firstChunkMs(dm, thousand);
        const double largeFirst = firstChunkMs(dm, all);
        std::printf("data.first_chunk_100k_vs_1k ratio=%.2f target<2 first_chunk_1k_ms=%.2f first_chunk_100k_ms=%.2f\n",
                    largeFirst / smallFirst, smallFirst, largeFirst);

        int bareRows = 0, datasetRows = 0;
        const double bare = bareFetchMs(dm, all, bareRows);
        dm.groupProducts()->close();
        const double dataset = datasetFetchAllMs(dm, all, datasetRows);
        dm.groupProducts()->close();
        if (bareRows != datasetRows)
            throw vitrana::Error(QStringLiteral("The dataset fetched %1 rows, the client %2").arg(datasetRows).arg(bareRows));
        std::printf("data.fetch_all_vs_client ratio=%.2f target<=1.5 rows=%d client_ms=%.1f dataset_ms=%.1f\n",
                    dataset / bare, datasetRows, bare, dataset);
    } catch (const vitrana::Error &error) {
        std::fprintf(stderr, "bench_data: %s\n", error.what());
        return 1;
    }
    return 0;
}
