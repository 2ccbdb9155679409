// One kiosk for a long while, visited through its screen alone: the real
// browser in kiosk mode at 1920x1080 on a virtual X server, and visitors
// who click, drag, turn the wheel and press keys through the server as a
// hand would — languages, groups and sectors, lists scrolled, products with
// their pictures, swipes to the next product and back, previews opened and
// closed, searches typed on the on-screen
// keyboard, language switches, walking away until the kiosk goes home, and
// its slideshow watched and touched.
//
// It samples the browser's resident memory every 10 s and times every
// product page from the input to the frame that shows both pictures,
// watched on the screen through the server's damage reports. It prints
// one line per figure against its target — the memory slope after a
// warm-up, the highest sample after it against the first (taken with the
// same windows open), the opening
// times against those of the warm-up (and, for comparison, the kiosk's own
// histogram of them from its metrics file), open files and threads at the
// end against the warm-up, and the errors — and writes the samples and the
// openings to CSV files beside itself (scripts/plot-longrun.py draws them).
//
// Usage: bench_longrun [--minutes M] [--visits N] [--catalogue DIR] [--seed S] [--errors-only]
// Stops when M minutes (60 by default) or N visits, whichever is first,
// have passed. Without --catalogue a demo catalogue is made first. With
// --errors-only the exit status tells only whether every visit went
// without an error, as the full check wants of its quick run: a target
// missed is still printed, but timings and memory are no test's business.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/LanguageSlots.h"
#include "bench/KioskPlaces.h"
#include "bench/KioskProcess.h"
#include "bench/LongrunVisitor.h"
#include "bench/MemoryMappings.h"
#include "bench/MetricsFileValue.h"
#include "bench/OpenTimeHistogram.h"
#include "bench/PictureCacheFill.h"
#include "bench/VirtualScreen.h"
#include "data/CatalogueVocabulary.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "platform/Error.h"
#include "platform/Settings.h"
#include "resources/Resources.h"
#include "tools/DemoCatalogue.h"

using namespace vitrana;
using namespace vitrana::bench;

namespace {

const QSize kScreen(1920, 1080);
constexpr int kSampleSeconds = 10;
constexpr double kWarmUpMinutes = 5;
constexpr double kSlopeTarget = 0.5;      // MB per hour
constexpr double kPeakTarget = 1.05;      // highest sample after warm-up against the first of its kind
constexpr double kOpeningTarget = 1.1;    // opening times against the warm-up's
// Short enough that walking away is part of a run, long enough that no
// step of a visitor takes it.
constexpr int kIdleSeconds = 20;
// After the idle return, and longer than a thread pool keeps an idle
// thread (30 s): the holdings are read on a home page quiet for longer.
constexpr int kAttractSeconds = 40;
constexpr int kQuietBeforeHoldingsMs = 35000;

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

struct Checkpoint
{
    ProcessHoldings holdings;
    OpenTimeHistogram opened;
};

struct Sample
{
    double minutes = 0;
    ProcessHoldings holdings;
    PictureCacheFill cache;
    MemoryMappings mappings;
};

// Reads the browser's holdings every kSampleSeconds on a thread of its
// own, so that a visitor's long wait never leaves a gap.
class Sampler
{
public:
    Sampler(const KioskProcess &kiosk, QString metricsFile, qint64 start)
        : m_kiosk(kiosk), m_metricsFile(std::move(metricsFile)), m_start(start)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Sampler() { stop(); }

    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    std::vector<Sample> samples()
    {
        const std::lock_guard lock(m_mutex);
        return m_samples;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const Sample sample{double(VirtualScreen::now() - m_start) / 60e9, m_kiosk.holdings(),
                                PictureCacheFill::read(m_metricsFile), MemoryMappings::read(m_kiosk.pid())};
            if (sample.holdings.residentKiB > 0)
                m_samples.push_back(sample);
            if (m_wake.wait_for(lock, std::chrono::seconds(kSampleSeconds), [this] { return m_stopping; }))
                return;
        }
    }

    const KioskProcess &m_kiosk;
    const QString m_metricsFile;
    const qint64 m_start;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::vector<Sample> m_samples;
    std::thread m_thread;
};

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = size_t(std::ceil(share * double(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

// The slope of the least-squares line through the points, per unit of x.
double leastSquaresSlope(const std::vector<std::pair<double, double>> &points)
{
    const double n = double(points.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto &[x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double spread = n * sxx - sx * sx;
    return points.size() < 2 || spread == 0 ? 0 : (n * sxy - sx * sy) / spread;
}

// The languages the home page offers and words from their product names.
QList<KioskLanguage> readLanguages(const QString &folder)
{
    DataModule dm;
    dm.connectDatabase(folder + QLatin1Char('/') + QLatin1String(Settings::kDatabaseFile), QStringLiteral("SYSDBA"),
                       QString());
    QList<KioskLanguage> languages;
    Dataset *rows = dm.languages();
    rows->open();
    rows->fetchAll();
    for (int slot = 1; slot <= std::min(kLanguageSlots, rows->recordCount()); ++slot) {
        rows->setRecNo(slot);
        languages << KioskLanguage{slot, LanguageCaptions::fromCurrentRow(*rows), {}};
    }
    Dataset *products = dm.products();
    products->open();
    products->fetchAll();
    for (int row = 1; row <= products->recordCount(); ++row) {
        products->setRecNo(row);
        for (KioskLanguage &language : languages) {
            const QString name = products->fieldAsString(catalogue::productNameField(language.slot)).trimmed();
            const QString word = name.section(QLatin1Char(' '), 0, 0);
            if (word.size() >= 2 && !language.searchWords.contains(word))
                language.searchWords << word;
        }
    }
    return languages;
}

void writeSettings(const QString &file, const QString &catalogue, const QString &metricsFile)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Database/UserName"), QStringLiteral("SYSDBA"));
    settings.setValue(QStringLiteral("Database/Name"), catalogue + QLatin1Char('/') + QLatin1String(Settings::kDatabaseFile));
    settings.setValue(QStringLiteral("Kiosk/IdleSeconds"), kIdleSeconds);
    settings.setValue(QStringLiteral("Kiosk/AttractSeconds"), kAttractSeconds);
    // As a fleet's kiosk runs: its figures written for node_exporter.
    settings.setValue(QStringLiteral("Status/MetricsFile"), metricsFile);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Error(QStringLiteral("Could not write %1").arg(file));
}

QString ratioLine(const QString &name, double ratio, double target, const QString &details)
{
    return QStringLiteral("%1 ratio=%2 target<=%3 %4 %5")
        .arg(name)
        .arg(ratio, 0, 'f', 3)
        .arg(target, 0, 'f', 2)
        .arg(details, ratio <= target ? QStringLiteral("met") : QStringLiteral("MISSED"));
}

// Whether a sample was taken while a visitor had a picture's preview open:
// that window's own screen buffer, shared with the X server, is then held
// beside the kiosk's (8 to 11 MB at 1920x1080). kioskBuffer: the least
// shared memory any sample held, the kiosk's window alone.
bool previewOpen(const Sample &sample, qint64 kioskBuffer)
{
    return sample.holdings.sharedKiB > kioskBuffer;
}

// The highest sample against the first, each sample against the first one
// taken with the same windows open: a preview open at one sample and not
// at the first is not growth, while growth of either kind still shows.
// Returns the higher of the two ratios and says both.
double highestAgainstFirst(const std::vector<std::pair<const Sample *, double>> &memory, qint64 kioskBuffer,
                           QString &details)
{
    double worst = 0;
    QStringList parts;
    for (const bool open : {false, true}) {
        std::optional<double> first;
        double highest = 0;
        int count = 0;
        for (const auto &[sample, mb] : memory) {
            if (previewOpen(*sample, kioskBuffer) != open)
                continue;
            if (!first)
                first = mb;
            highest = std::max(highest, mb);
            ++count;
        }
        if (!first)
            continue;
        worst = std::max(worst, highest / *first);
        parts << QStringLiteral("%1=%2 (highest_mb=%3 first_mb=%4 samples=%5)")
                     .arg(open ? QStringLiteral("preview_open") : QStringLiteral("kiosk_window_only"))
                     .arg(highest / *first, 0, 'f', 3)
                     .arg(highest, 0, 'f', 1)
                     .arg(*first, 0, 'f', 1)
                     .arg(count);
    }
    details = parts.join(QLatin1Char(' '));
    return worst;
}

// The slope of a line fitted to every sample with the preview's own level
// as a term beside time: memory = slope * hours + level * (a preview is
// open) + constant. A preview's window buffer comes and goes with it, and
// where its samples happen to fall tilts a plain line; this fit keeps
// them without reading their level as growth. Nullopt when one kind of
// sample alone makes the fit undefined.
std::optional<std::pair<double, double>> slopeWithPreviewLevel(
    const std::vector<std::pair<const Sample *, double>> &memory, qint64 kioskBuffer)
{
    const double count = double(memory.size());
    double meanHours = 0, meanOpen = 0, meanMb = 0;
    for (const auto &[sample, mb] : memory) {
        meanHours += sample->minutes / 60 / count;
        meanOpen += (previewOpen(*sample, kioskBuffer) ? 1.0 : 0.0) / count;
        meanMb += mb / count;
    }
    double hh = 0, oo = 0, ho = 0, hm = 0, om = 0;
    for (const auto &[sample, mb] : memory) {
        const double hours = sample->minutes / 60 - meanHours;
        const double open = (previewOpen(*sample, kioskBuffer) ? 1.0 : 0.0) - meanOpen;
        hh += hours * hours;
        oo += open * open;
        ho += hours * open;
        hm += hours * (mb - meanMb);
        om += open * (mb - meanMb);
    }
    const double determinant = hh * oo - ho * ho;
    if (oo == 0 || determinant <= 0)
        return std::nullopt;
    return std::pair{(hm * oo - om * ho) / determinant, (om * hh - hm * ho) / determinant};
}

// The memory slope and the highest sample against the first, over the
// samples from a minute on; true when both meet their targets. lessCache:
// the resident memory less what the picture cache keeps.
bool memoryFigures(const std::vector<Sample> &samples, double fromMinute, qint64 kioskBuffer, const QString &suffix,
                   const QString &note, bool lessCache = false)
{
    std::vector<std::pair<const Sample *, double>> memory;
    std::vector<std::pair<double, double>> line;
    for (const Sample &sample : samples) {
        if (sample.minutes < fromMinute)
            continue;
        const double mb = double(sample.holdings.residentKiB) / 1024 - (lessCache ? sample.cache.keptBytes / 1048576 : 0);
        memory.emplace_back(&sample, mb);
        line.emplace_back(sample.minutes / 60, mb);
    }
    if (memory.size() < 3) {
        say(QStringLiteral("longrun.memory%1 too few samples after the warm-up (%2) MISSED%3").arg(suffix).arg(memory.size()).arg(note));
        return false;
    }
    // The held slope keeps every sample but gives the preview's window
    // buffer (8.4 MB at 1920x1080, there only while a preview is open) a
    // level of its own: where the previews happen to fall in the hour
    // tilts a plain line by as much as the growth it is meant to find.
    // The plain line is printed beside it.
    const double plain = leastSquaresSlope(line);
    const auto fit = slopeWithPreviewLevel(memory, kioskBuffer);
    const double slope = fit ? fit->first : plain;
    say(QStringLiteral("longrun.memory_slope%1 mb_per_hour=%2 target<%3 samples=%4 first_mb=%5 last_mb=%6 "
                       "preview_level_mb=%7 %8%9")
            .arg(suffix)
            .arg(slope, 0, 'f', 3)
            .arg(kSlopeTarget)
            .arg(memory.size())
            .arg(line.front().second, 0, 'f', 1)
            .arg(line.back().second, 0, 'f', 1)
            .arg(fit ? QString::number(fit->second, 'f', 2) : QStringLiteral("none"))
            .arg(slope < kSlopeTarget ? QStringLiteral("met") : QStringLiteral("MISSED"))
            .arg(note));
    // The figures a variant's note already marks as for comparison say so once.
    const QString aside = note.isEmpty() ? QStringLiteral(" (for comparison)") : note;
    say(QStringLiteral("longrun.memory_slope_plain_line%1 mb_per_hour=%2 target<%3 %4%5")
            .arg(suffix)
            .arg(plain, 0, 'f', 3)
            .arg(kSlopeTarget)
            .arg(plain < kSlopeTarget ? QStringLiteral("met") : QStringLiteral("MISSED"))
            .arg(aside));
    QString details;
    const double peak = highestAgainstFirst(memory, kioskBuffer, details);
    say(ratioLine(QStringLiteral("longrun.memory_highest_vs_first") + suffix, peak, kPeakTarget, details) + note);
    // The plain highest sample against the plain first, as it was held
    // before the two kinds of moment were told apart.
    const double highest =
        std::max_element(line.begin(), line.end(), [](auto a, auto b) { return a.second < b.second; })->second;
    say(QStringLiteral("longrun.memory_highest_vs_first_any%1 ratio=%2 highest_mb=%3%4")
            .arg(suffix)
            .arg(highest / line.front().second, 0, 'f', 3)
            .arg(highest, 0, 'f', 1)
            .arg(aside));
    return slope < kSlopeTarget && peak <= kPeakTarget;
}

// Where resident memory went between the first sample after a minute and
// the last, by kind of mapping: which of them a slope comes from.
void growthByKind(const std::vector<Sample> &samples, double fromMinute)
{
    const auto first =
        std::find_if(samples.begin(), samples.end(), [&](const Sample &sample) { return sample.minutes >= fromMinute; });
    if (first == samples.end())
        return;
    const Sample &last = samples.back();
    const auto change = [](double then, double now) { return QStringLiteral("%1").arg((now - then) / 1024, 0, 'f', 1); };
    say(QStringLiteral("longrun.memory_growth_by_kind from_min=%1 to_min=%2 main_arena_mb=%3 thread_arenas_mb=%4 "
                       "other_anonymous_mb=%5 of_which_picture_cache_mb=%6 file_mb=%7 shared_mb=%8 (for comparison)")
            .arg(first->minutes, 0, 'f', 1)
            .arg(last.minutes, 0, 'f', 1)
            .arg(change(double(first->mappings.mainArenaKiB), double(last.mappings.mainArenaKiB)),
                 change(double(first->mappings.threadArenasKiB), double(last.mappings.threadArenasKiB)),
                 change(double(first->mappings.otherAnonymousKiB), double(last.mappings.otherAnonymousKiB)),
                 change(first->cache.keptBytes / 1024, last.cache.keptBytes / 1024),
                 change(double(first->holdings.fileKiB), double(last.holdings.fileKiB)),
                 change(double(first->holdings.sharedKiB), double(last.holdings.sharedKiB))));
}

int run(const QCommandLineParser &options)
{
    const double minutes = options.value(QStringLiteral("minutes")).toDouble();
    const int visitLimit = options.value(QStringLiteral("visits")).toInt();
    if (minutes <= 0)
        throw Error(QStringLiteral("--minutes needs a positive number"));
    // A quick run keeps a quarter of its time for the warm-up.
    const double warmUp = std::min(kWarmUpMinutes, minutes / 4);
    const QString here = QCoreApplication::applicationDirPath();
    const QString samplesFile = here + QStringLiteral("/bench_longrun.csv");
    const QString openingsFile = here + QStringLiteral("/bench_longrun-openings.csv");
    const QString logFile = here + QStringLiteral("/bench_longrun-kiosk.log");

    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        throw Error(QStringLiteral("No temporary folder: %1").arg(sandbox.errorString()));
    QString catalogue = options.value(QStringLiteral("catalogue"));
    if (catalogue.isEmpty()) {
        catalogue = sandbox.filePath(QStringLiteral("catalogue"));
        QElapsedTimer made;
        made.start();
        buildDemoCatalogue(catalogue, DemoOptions{});
        say(QStringLiteral("longrun: demo catalogue made in %1 s").arg(double(made.elapsed()) / 1000, 0, 'f', 0));
    }
    catalogue = QDir(catalogue).absolutePath();
    const QList<KioskLanguage> languages = readLanguages(catalogue);
    if (languages.isEmpty())
        throw Error(QStringLiteral("The catalogue %1 has no languages").arg(catalogue));
    QStringList offered;
    for (const KioskLanguage &language : languages)
        offered << QStringLiteral("%1 (%2 search words)").arg(language.captions.language).arg(language.searchWords.size());
    say(QStringLiteral("longrun: languages %1").arg(offered.join(QStringLiteral(", "))));
    const QString settings = sandbox.filePath(QStringLiteral("kiosk.ini"));
    const QString metricsFile = sandbox.filePath(QStringLiteral("vitrana.prom"));
    writeSettings(settings, catalogue, metricsFile);

    VirtualScreen screen(kScreen);
    KioskPlaces places(kScreen);
    KioskProcess kiosk(QStringLiteral(VITRANA_BROWSER),
                       {QStringLiteral("--catalogue"), catalogue, QStringLiteral("--settings"), settings,
                        QStringLiteral("--kiosk")},
                       screen.display(), logFile);
    if (!kiosk.waitForLogLine(QStringLiteral("Catalogue attached"), 120000))
        throw Error(QStringLiteral("The kiosk never attached its catalogue; see %1").arg(logFile));
    screen.settle(2000, 60000);

    const qint64 start = VirtualScreen::now();
    const auto elapsedMinutes = [start] { return double(VirtualScreen::now() - start) / 60e9; };
    Sampler sampler(kiosk, metricsFile, start);
    LongrunVisitor visitor(screen, places, languages, {kIdleSeconds, kAttractSeconds},
                           options.value(QStringLiteral("seed")).toUInt(), here + QStringLiteral("/bench_longrun"));
    QStringList errors;
    int warnings = 0;
    const auto readLog = [&] {
        for (const QString &line : kiosk.newLogLines()) {
            if (line.startsWith(QLatin1String("critical")) || line.startsWith(QLatin1String("fatal")))
                errors << QStringLiteral("kiosk log: ") + line;
            else if (line.startsWith(QLatin1String("warning")))
                ++warnings;
        }
    };
    // The holdings are compared on a home page left alone alike; the
    // kiosk's metrics file has been written by then too.
    const auto quietCheckpoint = [&] {
        screen.pause(kQuietBeforeHoldingsMs);
        return Checkpoint{kiosk.holdings(), OpenTimeHistogram::read(metricsFile)};
    };
    std::optional<Checkpoint> afterWarmUp;
    while (elapsedMinutes() < minutes && (visitLimit <= 0 || visitor.visits() < visitLimit)) {
        visitor.visit();
        readLog();
        if (!kiosk.running()) {
            errors << QStringLiteral("the kiosk ended");
            break;
        }
        if (!afterWarmUp && elapsedMinutes() >= warmUp)
            afterWarmUp = quietCheckpoint();
    }
    const double ran = elapsedMinutes();
    const Checkpoint atEnd = kiosk.running() ? quietCheckpoint() : Checkpoint{};
    sampler.stop();
    readLog();
    errors << visitor.errors();

    // The figures.
    const std::vector<Sample> samples = sampler.samples();
    {
        QFile file(samplesFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(QStringLiteral("Could not write %1").arg(samplesFile));
        QTextStream out(&file);
        out << "minutes,resident_kib,files,threads,warm_up,cache_kib,cache_budget_kib,anonymous_kib,file_kib,shared_kib,"
               "main_arena_kib,thread_arenas_kib,other_anonymous_kib\n";
        for (const Sample &sample : samples)
            out << QString::number(sample.minutes, 'f', 3) << ',' << sample.holdings.residentKiB << ','
                << sample.holdings.files << ',' << sample.holdings.threads << ',' << (sample.minutes < warmUp ? 1 : 0)
                << ',' << qint64(sample.cache.keptBytes / 1024) << ',' << qint64(sample.cache.budgetBytes / 1024) << ','
                << sample.holdings.anonymousKiB << ',' << sample.holdings.fileKiB << ',' << sample.holdings.sharedKiB << ','
                << sample.mappings.mainArenaKiB << ',' << sample.mappings.threadArenasKiB << ','
                << sample.mappings.otherAnonymousKiB << '\n';
    }
    std::vector<double> early, late;
    // The same by how the page was opened: a search's first result is
    // never decoded ahead, so a run with more searches after the warm-up
    // has higher percentiles overall without any page getting slower.
    std::map<QString, std::pair<std::vector<double>, std::vector<double>>> byWay;
    {
        QFile file(openingsFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(QStringLiteral("Could not write %1").arg(openingsFile));
        QTextStream out(&file);
        out << "minutes,open_ms,how,warm_up\n";
        for (const ProductOpening &opening : visitor.openings()) {
            const double at = double(opening.at - start) / 60e9;
            (at < warmUp ? early : late).push_back(opening.seconds * 1000);
            auto &[wayEarly, wayLate] = byWay[opening.how];
            (at < warmUp ? wayEarly : wayLate).push_back(opening.seconds * 1000);
            out << QString::number(at, 'f', 3) << ',' << QString::number(opening.seconds * 1000, 'f', 1) << ','
                << opening.how << ',' << (at < warmUp ? 1 : 0) << '\n';
        }
    }

    // The kiosk's own count beside the visitors': a slideshow the driver
    // took for started but the kiosk never showed is told here.
    const double kioskSlideshows =
        metricsFileValue(metricsFileText(metricsFile), QStringLiteral("vitrana_slideshow_starts_total"));
    say(QStringLiteral("longrun: %1 min (warm-up %2 min), %3 visits, %4 product pages, %5 searches (%10 without a result), "
                       "%6 previews, %12 swipes, %7 language switches, %8 idle returns, %9 slideshows (%11 by the kiosk's count)")
            .arg(ran, 0, 'f', 1)
            .arg(warmUp, 0, 'f', 1)
            .arg(visitor.visits())
            .arg(visitor.openings().size())
            .arg(visitor.searches())
            .arg(visitor.previews())
            .arg(visitor.languageSwitches())
            .arg(visitor.idleReturns())
            .arg(visitor.slideshows())
            .arg(visitor.searchesWithoutResult())
            .arg(kioskSlideshows)
            .arg(visitor.swipes()));
    // The warm-up, held to the targets, and beside it the warm-up
    // that ends when the picture cache is first full: until then resident
    // memory climbs by design, as far as the cache's budget.
    qint64 kioskBuffer = std::numeric_limits<qint64>::max();
    for (const Sample &sample : samples)
        kioskBuffer = std::min(kioskBuffer, sample.holdings.sharedKiB);
    bool met = memoryFigures(samples, warmUp, kioskBuffer, QString(), QString());
    // What grows beside the cache, over the same samples; the cache's figure
    // is the one the kiosk wrote last, up to half a minute old.
    memoryFigures(samples, warmUp, kioskBuffer, QStringLiteral("_less_picture_cache"), QStringLiteral(" (for comparison)"),
                  true);
    // The slope too without the moments a preview was open, whose buffer
    // comes and goes with the visitors.
    {
        std::vector<Sample> kioskWindowOnly;
        std::copy_if(samples.begin(), samples.end(), std::back_inserter(kioskWindowOnly),
                     [&](const Sample &sample) { return !previewOpen(sample, kioskBuffer); });
        memoryFigures(kioskWindowOnly, warmUp, kioskBuffer, QStringLiteral("_without_open_preview"),
                      QStringLiteral(" (for comparison; %1 of %2 samples)").arg(kioskWindowOnly.size()).arg(samples.size()));
    }
    growthByKind(samples, warmUp);
    const auto cacheFull =
        std::find_if(samples.begin(), samples.end(), [](const Sample &sample) { return sample.cache.full(); });
    if (cacheFull == samples.end()) {
        const auto fullest = std::max_element(samples.begin(), samples.end(), [](const Sample &a, const Sample &b) {
            return a.cache.keptBytes < b.cache.keptBytes;
        });
        say(QStringLiteral("longrun.memory_after_cache_full not measured: the picture cache never filled (at most %1 of %2 MB)")
                .arg(fullest == samples.end() ? 0.0 : fullest->cache.keptBytes / 1048576, 0, 'f', 1)
                .arg(fullest == samples.end() ? 0.0 : fullest->cache.budgetBytes / 1048576, 0, 'f', 1));
    } else {
        memoryFigures(samples, cacheFull->minutes, kioskBuffer, QStringLiteral("_after_cache_full"),
                      QStringLiteral(" warm_up_min=%1 (for comparison; the target is held after the %2-minute warm-up)")
                          .arg(cacheFull->minutes, 0, 'f', 1)
                          .arg(warmUp, 0, 'f', 1));
    }
    if (early.empty() || late.empty()) {
        say(QStringLiteral("longrun.open too few product pages (warm-up %1, after %2) MISSED").arg(early.size()).arg(late.size()));
        met = false;
    } else {
        for (const auto &[name, share] : {std::pair{"median", 0.5}, std::pair{"p95", 0.95}, std::pair{"p99", 0.99}}) {
            const double before = percentile(early, share);
            const double after = percentile(late, share);
            say(ratioLine(QStringLiteral("longrun.open_%1_vs_warm_up").arg(QLatin1String(name)), after / before,
                          kOpeningTarget,
                          QStringLiteral("after_ms=%1 warm_up_ms=%2 pages=%3/%4")
                              .arg(after, 0, 'f', 1)
                              .arg(before, 0, 'f', 1)
                              .arg(late.size())
                              .arg(early.size())));
            met = met && after / before <= kOpeningTarget;
        }
        for (const auto &[how, times] : byWay) {
            const auto &[wayEarly, wayLate] = times;
            if (wayEarly.empty() || wayLate.empty())
                continue;
            QStringList figures;
            for (const auto &[name, share] : {std::pair{"median", 0.5}, std::pair{"p95", 0.95}, std::pair{"p99", 0.99}}) {
                figures << QStringLiteral("%1=%2/%3ms")
                               .arg(QLatin1String(name))
                               .arg(percentile(wayLate, share), 0, 'f', 1)
                               .arg(percentile(wayEarly, share), 0, 'f', 1);
            }
            say(QStringLiteral("longrun.open_from_%1 after/warm_up %2 pages=%3/%4 (for comparison)")
                    .arg(how, figures.join(QLatin1Char(' ')))
                    .arg(wayLate.size())
                    .arg(wayEarly.size()));
        }
    }
    if (!afterWarmUp || atEnd.holdings.residentKiB <= 0) {
        say(QStringLiteral("longrun.holdings not read both after the warm-up and at the end MISSED"));
        met = false;
    } else {
        const ProcessHoldings &before = afterWarmUp->holdings;
        for (const auto &[name, then, now] : {std::tuple{"files", before.files, atEnd.holdings.files},
                                              std::tuple{"threads", before.threads, atEnd.holdings.threads}}) {
            say(QStringLiteral("longrun.%1 end=%2 warm_up=%3 target=equal %4")
                    .arg(QLatin1String(name))
                    .arg(now)
                    .arg(then)
                    .arg(now == then ? QStringLiteral("met") : QStringLiteral("MISSED")));
            met = met && now == then;
        }
        // The kiosk's own account, from its paint of both pictures: for
        // comparison, not held to the target (its buckets are coarse).
        const OpenTimeHistogram &warmUpOpened = afterWarmUp->opened;
        const OpenTimeHistogram laterOpened = atEnd.opened.since(warmUpOpened);
        if (warmUpOpened.isEmpty() || laterOpened.isEmpty()) {
            say(QStringLiteral("longrun.kiosk_histogram no product pages in the kiosk's metrics file"));
        } else {
            for (const auto &[name, share] : {std::pair{"median", 0.5}, std::pair{"p95", 0.95}, std::pair{"p99", 0.99}}) {
                const double then = warmUpOpened.quantile(share) * 1000;
                const double now = laterOpened.quantile(share) * 1000;
                say(QStringLiteral("longrun.kiosk_histogram_open_%1_vs_warm_up ratio=%2 after_ms=%3 warm_up_ms=%4 pages=%5/%6 "
                                   "(for comparison)")
                        .arg(QLatin1String(name))
                        .arg(now / then, 0, 'f', 3)
                        .arg(now, 0, 'f', 1)
                        .arg(then, 0, 'f', 1)
                        .arg(laterOpened.count())
                        .arg(warmUpOpened.count()));
            }
        }
    }
    say(QStringLiteral("longrun.firebird_statements not observable: the engine is embedded in the kiosk's process"));
    for (const QString &error : errors)
        say(QStringLiteral("longrun error: ") + error);
    say(QStringLiteral("longrun.errors=%1 target=0 %2 (log warnings, not counted: %3)")
            .arg(errors.size())
            .arg(errors.isEmpty() ? QStringLiteral("met") : QStringLiteral("MISSED"))
            .arg(warnings));
    say(QStringLiteral("longrun: samples in %1, product pages in %2, kiosk log in %3").arg(samplesFile, openingsFile, logFile));
    return (met || options.isSet(QStringLiteral("errors-only"))) && errors.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The driver's own widgets (the pages it aims by) stay off screen;
    // the kiosk gets the virtual display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    initResources();
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("One kiosk visited through its screen for a long while."));
    options.addHelpOption();
    options.addOptions({
        {QStringLiteral("minutes"), QStringLiteral("Minutes to run (60)."), QStringLiteral("M"), QStringLiteral("60")},
        {QStringLiteral("visits"), QStringLiteral("Visits to run at most (no limit)."), QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("catalogue"), QStringLiteral("A catalogue folder to use instead of a new demo."), QStringLiteral("DIR")},
        {QStringLiteral("seed"), QStringLiteral("The visitors' random seed (1)."), QStringLiteral("S"), QStringLiteral("1")},
        {QStringLiteral("errors-only"), QStringLiteral("Exit with failure only for errors, not for missed targets.")},
    });
    options.process(application);
    try {
        return run(options);
    } catch (const Error &failure) {
        say(QStringLiteral("longrun: ") + failure.message());
    } catch (const std::exception &failure) {
        say(QStringLiteral("longrun: ") + QString::fromLocal8Bit(failure.what()));
    }
    return 1;
}
