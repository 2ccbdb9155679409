// Building a catalogue: page pictures drawn per second by the build (all
// cores, poppler in process) against pdftoppm run on one file after the
// other over the same PDFs, in the same run; then the whole build of the
// demo's 300 documents and a second build with nothing changed. Every
// build is the catalogue tool itself, run as staff run it.

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"
#include "platform/Error.h"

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

struct ToolBuild {
    double ms = 0;
    int documents = 0;
    int drawn = 0;
    int reused = 0;
    int pictures = 0;
};

// Runs the catalogue tool and reads the figures of its last line.
QString runTool(const QStringList &arguments, double *ms = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    double elapsed = vitrana::bench::elapsedMs([&] {
        process.start(QStringLiteral(VITRANA_CATALOG_TOOL), arguments);
        process.waitForFinished(-1);
    });
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw vitrana::Error(QStringLiteral("vitrana-catalog %1 failed:\n%2").arg(arguments.join(QLatin1Char(' ')), output));
    if (ms)
        *ms = elapsed;
    return output;
}

ToolBuild build(const QString &source, const QString &out)
{
    ToolBuild result;
    const QString output = runTool({QStringLiteral("build"), source, out}, &result.ms);
    static const QRegularExpression figures(
        QStringLiteral(R"((\d+) documents \((\d+) drawn, (\d+) unchanged\), (\d+) pictures)"));
    const QRegularExpressionMatch match = figures.match(output);
    if (!match.hasMatch())
        throw vitrana::Error(QStringLiteral("the build printed no figures:\n") + output);
    result.documents = match.captured(1).toInt();
    result.drawn = match.captured(2).toInt();
    result.reused = match.captured(3).toInt();
    result.pictures = match.captured(4).toInt();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw vitrana::Error(QStringLiteral("cannot make a temporary folder"));
        const QString sources = dir.filePath(QStringLiteral("src"));

        // Fifty products give about 300 documents over the demo's languages.
        double demoMs = 0;
        const QString demoOutput = runTool({QStringLiteral("demo"), dir.filePath(QStringLiteral("demo")),
                                            QStringLiteral("--products"), QStringLiteral("50"),
                                            QStringLiteral("--sources"), sources},
                                           &demoMs);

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
        const ToolBuild subsetBuild = build(subset, dir.filePath(QStringLiteral("subset-out")));

        const double floorRate = floorPictures / (floorMs / 1000.0);
        const double buildRate = subsetBuild.pictures / (subsetBuild.ms / 1000.0);
        std::printf("authoring.pictures_per_second_build_vs_pdftoppm ratio=%.2f target>=%.1f "
                    "(build %d pictures in %.1f s, pdftoppm %d pictures in %.1f s, %lld documents)\n",
                    buildRate / floorRate, kTarget, subsetBuild.pictures, subsetBuild.ms / 1000.0, floorPictures,
                    floorMs / 1000.0, static_cast<long long>(pdfs.size()));

        // The full build of the demo's sources, fresh and then again with
        // nothing changed, against pdftoppm's rate for the same pictures.
        const QString full = dir.filePath(QStringLiteral("full"));
        const ToolBuild fresh = build(sources, full);
        const ToolBuild again = build(sources, full);
        const double pdftoppmFullMs = fresh.pictures / floorRate * 1000.0;
        std::printf("authoring.full_build_vs_pdftoppm_same_pictures ratio=%.2f target<=%.2f "
                    "(%d documents, %d pictures, build %.1f s, pdftoppm one after the other about %.1f s)\n",
                    fresh.ms / pdftoppmFullMs, 1.0 / kTarget, fresh.documents, fresh.pictures, fresh.ms / 1000.0,
                    pdftoppmFullMs / 1000.0);
        std::printf("authoring.unchanged_build_vs_full_build ratio=%.2f target<0.5 (%d drawn, %d reused, %.1f s)\n",
                    again.ms / fresh.ms, again.drawn, again.reused, again.ms / 1000.0);
        std::printf("authoring.demo_with_sources_vs_full_build ratio=%.2f (demo %.1f s: %s)\n", demoMs / fresh.ms,
                    demoMs / 1000.0, qPrintable(demoOutput.trimmed().section(QLatin1Char('\n'), -1)));
    } catch (const vitrana::Error &error) {
        std::fprintf(stderr, "bench_authoring: %s\n", error.what());
        return 1;
    }
    return 0;
}
