// Building a catalogue: page pictures drawn per second by the build (all
// cores, poppler in process) against pdftoppm run on one file after the
// other over the same PDFs, in the same run; then the whole build of the
// 300-document demo and a second build with nothing changed.

#include <cstdio>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"
#include "platform/Error.h"
#include "tools/CatalogueBuilder.h"
#include "tools/CatalogueTool.h"

namespace {

constexpr double kTarget = 1.5;

void copyFile(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (!QFile::copy(from, to))
        throw vitrana::Error(QStringLiteral("cannot copy ") + from);
}

// The pictures pdftoppm draws: both first pages of every PDF at 150 dpi.
int pdftoppmOneAfterTheOther(const QStringList &pdfs, const QString &outFolder)
{
    QDir().mkpath(outFolder);
    int pictures = 0;
    for (const QString &pdf : pdfs) {
        QProcess process;
        process.start(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-jpeg"), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), pdf,
                       outFolder + QLatin1Char('/') + QFileInfo(pdf).completeBaseName()});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            throw vitrana::Error(QStringLiteral("pdftoppm failed on ") + pdf);
    }
    QDirIterator it(outFolder, {QStringLiteral("*.jpg")}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        ++pictures;
    }
    return pictures;
}

} // namespace

int main(int argc, char *argv[])
{
    vitrana::bench::useOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw vitrana::Error(QStringLiteral("cannot make a temporary folder"));
        const QString sources = dir.filePath(QStringLiteral("src"));

        vitrana::DemoOptions options;
        options.products = 300;
        options.sourceFolder = sources;
        vitrana::DemoSummary demo;
        const double demoMs = vitrana::bench::elapsedMs(
            [&] { demo = vitrana::buildDemoCatalogue(dir.filePath(QStringLiteral("demo")), options); });

        // The same PDFs for both: one language's documents, with the sheet
        // files so the build can run on them (the other languages' PDFs are
        // missing, which it only warns about).
        const QString subset = dir.filePath(QStringLiteral("subset"));
        QStringList pdfs;
        for (const char *sheet : {"languages.csv", "groups.csv", "sectors.csv", "products.csv"})
            copyFile(sources + QLatin1Char('/') + QLatin1String(sheet), subset + QLatin1Char('/') + QLatin1String(sheet));
        QDirIterator it(sources + QStringLiteral("/Pictures/EN"), {QStringLiteral("*.pdf")}, QDir::Files);
        while (it.hasNext()) {
            const QString pdf = it.next();
            copyFile(pdf, subset + QStringLiteral("/Pictures/EN/") + QFileInfo(pdf).fileName());
            pdfs << subset + QStringLiteral("/Pictures/EN/") + QFileInfo(pdf).fileName();
        }

        int floorPictures = 0;
        const double floorMs = vitrana::bench::elapsedMs(
            [&] { floorPictures = pdftoppmOneAfterTheOther(pdfs, dir.filePath(QStringLiteral("pdftoppm"))); });
        vitrana::BuildReport subsetReport;
        const double subsetMs = vitrana::bench::elapsedMs(
            [&] { subsetReport = vitrana::CatalogueBuilder().build(subset, dir.filePath(QStringLiteral("subset-out"))); });

        const double floorRate = floorPictures / (floorMs / 1000.0);
        const double buildRate = subsetReport.pictures / (subsetMs / 1000.0);
        std::printf("authoring.pictures_per_second_build_vs_pdftoppm ratio=%.2f target>=%.1f "
                    "(build %d pictures in %.1f s, pdftoppm %d pictures in %.1f s, %lld documents)\n",
                    buildRate / floorRate, kTarget, subsetReport.pictures, subsetMs / 1000.0, floorPictures,
                    floorMs / 1000.0, static_cast<long long>(pdfs.size()));

        // The full build of the demo's sources, fresh and then again with
        // nothing changed, against pdftoppm's rate for the same pictures.
        const QString full = dir.filePath(QStringLiteral("full"));
        vitrana::BuildReport fresh, again;
        const double freshMs = vitrana::bench::elapsedMs([&] { fresh = vitrana::CatalogueBuilder().build(sources, full); });
        const double againMs = vitrana::bench::elapsedMs([&] { again = vitrana::CatalogueBuilder().build(sources, full); });
        const double pdftoppmFullMs = fresh.pictures / floorRate * 1000.0;
        std::printf("authoring.full_build_vs_pdftoppm_same_pictures ratio=%.2f target<%.2f "
                    "(%d documents, %d pictures, build %.1f s, pdftoppm one after the other about %.1f s)\n",
                    freshMs / pdftoppmFullMs, 1.0 / kTarget, fresh.documents, fresh.pictures, freshMs / 1000.0,
                    pdftoppmFullMs / 1000.0);
        std::printf("authoring.unchanged_build_vs_full_build ratio=%.2f target<0.5 (%d drawn, %d reused, %.1f s)\n",
                    againMs / freshMs, again.rendered, again.reused, againMs / 1000.0);
        std::printf("authoring.demo_300_documents_vs_full_build ratio=%.2f (demo with its sources %.1f s, %d documents)\n",
                    demoMs / freshMs, demoMs / 1000.0, demo.documents);
    } catch (const vitrana::Error &error) {
        std::fprintf(stderr, "bench_authoring: %s\n", error.what());
        return 1;
    }
    return 0;
}
