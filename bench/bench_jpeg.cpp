/*
 * Draws two document-like pages, times several ways of loading them, then measures what costly
 * JPEG files do to time and memory. With --peak, main acts as a child that loads the named
 * pictures and prints one line; otherwise it is the parent, which runs the comparisons and starts
 * such children through peakInChild. measurePeak and peakInChild share that line's format, so they
 * must change together. Times are medians, set against a floor from the same run. Targets are just
 * text in the output: an error gives exit status 1, a missed target does not.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/PictureService.h"
#include "data/CatalogueTables.h"
#include "platform/Error.h"
#include "platform/JpegLoader.h"
#include "platform/PictureCache.h"
#include "tests/fuzz/JpegBombs.h"

using vitrana::JpegLoader;
using vitrana::PictureCache;
using vitrana::PictureService;

namespace {

// Odd, so that median() returns a true middle value: of nine times, the fifth smallest.
constexpr int kRuns = 9;
const QSize kBox = vitrana::catalogue::kProductPictureBox;

// A catalogue page as scanned: a title bar, lines of words, a product photo
// with soft shading, and some sensor noise that JPEG has to carry.
QImage page(QSize size, double scale)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(250, 248, 242));
    QPainter painter(&image);
    // The seed is the width, so a page of a given size comes out the same on each run and its
    // timings stay comparable.
    QRandomGenerator random(quint32(size.width()));
    // Positions are written for a 1240 pixel wide page and scaled up: px(60) is 60 at scale 1.0
    // and 120 at 2.0. The result is cut to a whole pixel.
    const auto px = [scale](double value) { return int(value * scale); };

    painter.fillRect(px(60), px(60), size.width() - px(120), px(90), QColor(30, 60, 120));
    const QRect photo(px(60), px(200), size.width() - px(120), size.height() / 3);
    QRadialGradient shade(photo.center(), photo.width() / 2.0);
    shade.setColorAt(0, QColor(235, 210, 170));
    shade.setColorAt(1, QColor(70, 50, 40));
    painter.fillRect(photo, shade);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor(random.bounded(256), random.bounded(256), random.bounded(256), 160));
        painter.drawEllipse(QPoint(photo.left() + random.bounded(photo.width()),
                                   photo.top() + random.bounded(photo.height())),
                            px(10 + random.bounded(60)), px(10 + random.bounded(60)));
    }
    // The noise goes straight into the pixels, on every second row and third column. The cast to
    // QRgb relies on the image being Format_RGB32, which stores one 32-bit value per pixel.
    for (int y = photo.top(); y < photo.bottom(); y += 2) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = photo.left(); x < photo.right(); x += 3) {
            // Gives -12 to 12. The clamps below are needed because qRgb keeps just the low eight
            // bits of a channel: 250 + 12 = 262 would turn into 6, a dark speck in a bright area.
            const int noise = random.bounded(25) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) + noise, 0, 255),
                           std::clamp(qBlue(p) + noise, 0, 255));
        }
    }

    const int lineHeight = px(22);
    for (int y = photo.bottom() + px(60); y < size.height() - px(80); y += lineHeight) {
        int x = px(60);
        // A word may start up to px(160) before the right edge and is at most px(81) wide, so it
        // stays inside the margin: on the 1240 pixel page the last start is 1079, and 1079 + 81 =
        // 1160 lies left of the photo's edge at 1180.
        while (x < size.width() - px(160)) {
            const int word = px(12 + random.bounded(70));
            painter.fillRect(x, y, word, px(13), QColor(40, 40, 40));
            x += word + px(8);
        }
    }
    return image;
}

// An exception from the work passes straight through, so a failed run yields no time.
double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Takes a copy because nth_element reorders what it works on. The list must not be empty; with an
// even count the upper of the two middle values is returned.
double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The medians of two ways of doing the same work. Their runs alternate, so
// whatever else the machine is doing weighs on both alike.
std::pair<double, double> medianMs(const std::function<void()> &floor, const std::function<void()> &measured,
                                   int runs = kRuns)
{
    std::vector<double> floorTimes, measuredTimes;
    for (int i = 0; i < runs; ++i) {
        floorTimes.push_back(elapsedMs(floor));
        measuredTimes.push_back(elapsedMs(measured));
    }
    return {median(floorTimes), median(measuredTimes)};
}

// The most memory this process has held, from the kernel's own count for
// its address space (which, unlike getrusage, starts afresh at exec).
double peakMegabytes()
{
    // The -1 returned here and below means that the peak is unknown. It is no valid size, so it
    // stands out in the printed figures.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    // The kernel counts in units of 1024 bytes, so 262144 kB becomes 256.0, the same unit as the
    // printed target of 256.
    return match.hasMatch() ? match.captured(1).toDouble() / 1024 : -1;
}

// The product page's decode of a product's two pictures, both at once,
// into a cache of their own: every call decodes.
vitrana::PlacedPair decodeProduct(const QString &first, const QString &second)
{
    PictureCache cache;
    return PictureService::decodePair(cache, {first, second}, QString(), kBox);
}

// Run as a child: shows the pictures as the product page does (two at once
// when two are named) and prints the peak memory and how it ended.
int measurePeak(const QStringList &paths)
{
    // A refused picture is a result and not a failure of the child: its message replaces "shown"
    // and the exit code stays 0, so the parent still gets the peak reached before the refusal.
    QString outcome = QStringLiteral("shown");
    try {
        // The pair hands its failures back in the result, while load() throws, hence the two ways
        // of filling the outcome. With any other number of paths just the first is loaded.
        if (paths.size() == 2) {
            if (const vitrana::Error *failure = vitrana::firstFailure(decodeProduct(paths[0], paths[1])))
                outcome = failure->message();
        } else {
            JpegLoader::load(paths[0], kBox);
        }
    } catch (const vitrana::Error &error) {
        outcome = error.message();
    }
    std::printf("%.1f %s\n", peakMegabytes(), qPrintable(outcome));
    return 0;
}

struct Peak
{
    double megabytes = -1;
    QString outcome;
};

// A high-water mark does not fall when memory is freed, so each measurement needs a fresh process.
// Measured in this one, an earlier large picture would hide the peak of a later small one.
Peak peakInChild(const QStringList &paths)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--peak")} + paths);
    // The wait also fails if the child could not start or still runs after two minutes; in that
    // case the QProcess destructor kills it as the exception leaves.
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        throw vitrana::Error(QStringLiteral("the measuring child failed on %1").arg(paths.join(QLatin1Char(' '))));
    const QString line = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    // Splits at the first blank: "61.5 shown" gives 61.5 and "shown". The second part runs to the
    // end of the line, so an error message with blanks stays whole.
    return {line.section(QLatin1Char(' '), 0, 0).toDouble(), line.section(QLatin1Char(' '), 1)};
}

QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw vitrana::Error(QStringLiteral("cannot write %1").arg(path));
    return path;
}

// Time and memory that hostile or merely huge pictures may cost: each is
// refused or shown within the loader's limits, however it was made.
void measureLimits(const QTemporaryDir &dir, const QString &page150)
{
    using namespace vitrana::bombs;
    std::printf("jpeg.limits scans<=%d passes<=%d decoder_mb<=%lld (making the pictures takes a minute)\n",
                JpegLoader::kMaxScans, JpegLoader::kMaxScanPasses,
                static_cast<long long>(JpegLoader::kMaxDecoderBytes / (1024 * 1024)));
    // Piped output is held back in a buffer; without the flush the notice about the long wait
    // could appear after the wait.
    std::fflush(stdout);
    const QByteArray scans = manyScans(QSize(8000, 8000), 1, 10);
    const QByteArray fittingScans = manyScans(QSize(7000, 7000), 1, 1);
    // Order and names matter here: the pair measurement at the end picks its file by index 3, and
    // the prefix "704_scans" decides which lines print the 300 ms target.
    const struct
    {
        const char *name;
        QString path;
    } files[] = {
        {"704_scans_8000_grey", writeBytes(dir, QStringLiteral("scans.jpg"), scans)},
        {"704_scans_8000_grey_truncated", writeBytes(dir, QStringLiteral("scans-cut.jpg"), scans.left(scans.size() - 1000))},
        {"128_scans_7000_grey", writeBytes(dir, QStringLiteral("scans7000.jpg"), fittingScans)},
        {"progressive_7000_grey", writeBytes(dir, QStringLiteral("progressive7000.jpg"), progressive(QSize(7000, 7000), 1))},
        {"progressive_10000_colour", writeBytes(dir, QStringLiteral("progressive10000.jpg"), progressive(QSize(10000, 10000), 3))},
        {"baseline_10000_colour", [&] {
             const QString path = dir.filePath(QStringLiteral("baseline10000.jpg"));
             // This image alone takes 10000 x 10000 x 4 = 400,000,000 bytes. It is freed when the
             // lambda returns, and it does not count in the peaks, which are read in child
             // processes.
             QImage big(10000, 10000, QImage::Format_RGB32);
             big.fill(QColor(200, 180, 150));
             if (!big.save(path, "JPG", 85))
                 throw vitrana::Error(QStringLiteral("cannot write %1").arg(path));
             return path;
         }()},
    };

    std::vector<double> pageTimes;
    for (int i = 0; i < kRuns; ++i)
        pageTimes.push_back(elapsedMs([&] { JpegLoader::load(page150, kBox); }));
    const double floor = median(pageTimes);
    std::printf("jpeg.limits_floor page_150dpi_to_box_ms=%.2f\n", floor);
    for (const auto &file : files) {
        QString outcome = QStringLiteral("shown");
        std::vector<double> times;
        // Three runs instead of kRuns, as these files can be slow; the median is then the second
        // of the three.
        for (int i = 0; i < 3; ++i) {
            times.push_back(elapsedMs([&] {
                // Caught inside the timed work, so the time taken to refuse a picture is what gets
                // measured, and the remaining files still have their turn.
                try {
                    JpegLoader::load(file.path, kBox);
                } catch (const vitrana::Error &error) {
                    outcome = error.message();
                }
            }));
        }
        const double time = median(times);
        std::printf("jpeg.time_%s time_ms=%.2f ratio_to_page=%.2f%s outcome=\"%s\"\n", file.name, time,
                    time / floor, QByteArray(file.name).startsWith("704_scans") ? " target<300ms" : "",
                    qPrintable(outcome.replace(dir.path(), QStringLiteral("..."))));
    }

    // The cost of the process itself plus one ordinary page. Subtracting it shows what a picture
    // adds: a peak of 200.0 over a floor of 60.0 prints over_page_mb=140.0.
    const Peak floorPeak = peakInChild({page150});
    double worst = 0;
    const auto report = [&](const QString &name, const QStringList &paths) {
        // Not const, because the replace() below edits the outcome in place to keep the temporary
        // folder's path out of the output.
        Peak peak = peakInChild(paths);
        worst = std::max(worst, peak.megabytes);
        std::printf("jpeg.peak_%s peak_mb=%.1f target<=256 over_page_mb=%.1f outcome=\"%s\"\n", qPrintable(name),
                    peak.megabytes, peak.megabytes - floorPeak.megabytes,
                    qPrintable(peak.outcome.replace(dir.path(), QStringLiteral("..."))));
    };
    std::printf("jpeg.peak_page_150dpi peak_mb=%.1f\n", floorPeak.megabytes);
    for (const auto &file : files)
        report(QString::fromLatin1(file.name), {file.path});
    // The product page decodes its two pictures at once.
    report(QStringLiteral("pair_progressive_7000_grey"), {files[3].path, files[3].path});
    // Covers the peaks that went through report(), the pair included; the ordinary page is not
    // among them.
    std::printf("jpeg.peak_worst peak_mb=%.1f target<=256\n", worst);
}

} // namespace

// Measures the picture loader against plain ways of doing the same work,
// all in one run on this machine, and prints the ratios with their targets.
int main(int argc, char **argv)
{
    // Must come before the application object, which chooses its platform plugin while it is
    // constructed. The measuring children inherit the variable.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // Must stay ahead of the page drawing: the 300 dpi page alone needs about 33 MB of pixels,
    // which would end up in the child's peak. At least three arguments means at least one path,
    // which measurePeak relies on.
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("--peak"))
        return measurePeak(arguments.mid(2));
    // Lives until main returns, and then removes its files, so the paths stay valid for the
    // children too.
    QTemporaryDir dir;
    const QString page150 = dir.filePath(QStringLiteral("page150.jpg"));
    const QString page300 = dir.filePath(QStringLiteral("page300.jpg"));
    if (!dir.isValid() || !page(QSize(1240, 1754), 1.0).save(page150, "JPG", 85)
        || !page(QSize(2480, 3508), 2.0).save(page300, "JPG", 85)) {
        std::fprintf(stderr, "bench_jpeg: cannot write the test pages\n");
        return 1;
    }

    try {
        // Warm the file cache, the decoder's tables and the decode threads.
        decodeProduct(page150, page300);

        std::vector<double> times150, times300;
        const auto [sequential, pair] = medianMs(
            [&] {
                // Recorded inside the sequential run, so that the best possible ratio below comes
                // from the same decodes as the time it is divided by.
                times150.push_back(elapsedMs([&] { JpegLoader::load(page150, kBox); }));
                times300.push_back(elapsedMs([&] { JpegLoader::load(page300, kBox); }));
            },
            [&] {
                // A failed decode does not throw here, and its short time would make the pair look
                // faster than it is.
                if (vitrana::firstFailure(decodeProduct(page150, page300)))
                    throw vitrana::Error(QStringLiteral("the pair was not decoded"));
            });
        // Two threads cannot beat the longer of the two decodes alone.
        const double slower = std::max(median(times150), median(times300));
        std::printf("jpeg.pair_vs_sequential ratio=%.2f target<0.7 best_possible=%.2f sequential_ms=%.2f "
                    "pair_ms=%.2f\n",
                    pair / sequential, slower / sequential, sequential, pair);

        const struct
        {
            const char *name;
            QString path;
            // The lowest speedup wanted, full time divided by scaled time, so higher is better,
            // unlike the pair ratio above.
            double target;
        } pages[] = {{"150dpi", page150, 1.7}, {"300dpi", page300, 2.5}};
        for (const auto &p : pages) {
            const auto [full, scaled] = medianMs(
                [&] {
                    // Without a box the picture is loaded at its full size and shrunk afterwards,
                    // to the size fitSize gives for the same box, so both ways end with equally
                    // large pictures.
                    const QImage image = JpegLoader::load(p.path);
                    const QImage shown = image.scaled(JpegLoader::fitSize(image.size(), kBox), Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation);
                    // scaled() returns a null image when it fails, and its empty size is caught
                    // here.
                    if (shown.size() != JpegLoader::fitSize(image.size(), kBox))
                        throw vitrana::Error(QStringLiteral("smooth scale failed"));
                },
                [&] { JpegLoader::load(p.path, kBox); });
            std::printf("jpeg.scaled_vs_full_%s speedup=%.2f target>=%.1f full_ms=%.2f scaled_ms=%.2f\n", p.name,
                        full / scaled, p.target, full, scaled);
        }

        // A return to a product shown before: the page finds both pictures
        // in the picture service's cache.
        PictureService service;
        const vitrana::PicturePair files{page150, page300};
        // Fills the service's own cache; the lookups below must use the same files and box to find
        // the pair.
        PictureService::decodePair(service.cache(), files, QString(), kBox);
        // Taken after the filling decode, so the difference printed below counts decodes made
        // during the lookups; 0 means that the cache answered them all.
        const std::uint64_t decodes = JpegLoader::decodeCount();
        std::vector<double> hits;
        for (int i = 0; i < 101; ++i)
            hits.push_back(elapsedMs([&] {
                if (!service.decoded(files, kBox))
                    throw vitrana::Error(QStringLiteral("the pair was not kept"));
            }));
        const double hit = median(hits);
        std::printf("jpeg.cache_hit_pair time_ms=%.4f target<1 ratio_to_sequential=%.4f decodes=%llu\n", hit,
                    hit / sequential, static_cast<unsigned long long>(JpegLoader::decodeCount() - decodes));

        measureLimits(dir, page150);
    } catch (const vitrana::Error &error) {
        std::fprintf(stderr, "bench_jpeg: %s\n", error.what());
        return 1;
    }
    return 0;
}
