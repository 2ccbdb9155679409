#include "app/KioskMetrics.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include "app/BrowsingSession.h"
#include "app/CatalogueLifecycle.h"
#include "app/KioskIdle.h"
#include "app/KioskSync.h"
#include "app/PageFlow.h"
#include "app/ProductOpenLatency.h"
#include "app/UsageCounting.h"
#include "data/Database.h"
#include "platform/JpegLoader.h"
#include "platform/MetricsFile.h"
#include "platform/PictureCache.h"
#include "platform/ProcessFigures.h"
#include "platform/Settings.h"
#include "platform/SyncOutcome.h"

namespace vitrana {

namespace {
double nowSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The catalogue tool's sync leaves this record of the published version
// it brought in the catalogue folder. Its build leaves the other in every
// catalogue it makes, and only a build writes it: the file's time is when
// the catalogue was made. A synced folder's files carry no times of their
// own, so the sync's record comes first.
constexpr auto kSyncRecord = ".vitrana-catalogue.json";
constexpr auto kBuildRecord = ".vitrana-build.json";

struct CatalogueVersion
{
    QString version;
    QDateTime built;
};

// Which catalogue the kiosk shows, as its folder tells; nothing for one on
// a server or one that neither a sync nor a build of the tool made.
CatalogueVersion shownVersion(const QString &databaseName)
{
    if (Database::namesServer(databaseName))
        return {};
    const QDir folder = QFileInfo(databaseName).dir();
    QFile synced(folder.filePath(QLatin1String(kSyncRecord)));
    if (synced.open(QIODevice::ReadOnly)) {
        const QJsonObject record = QJsonDocument::fromJson(synced.read(64 * 1024)).object();
        return {record.value(QStringLiteral("version")).toString(),
                QDateTime::fromString(record.value(QStringLiteral("time")).toString(), Qt::ISODate)};
    }
    const QFileInfo built(folder.filePath(QLatin1String(kBuildRecord)));
    if (!built.isFile())
        return {};
    const QDateTime time = built.lastModified().toUTC();
    return {time.toString(Qt::ISODate), time};
}

constexpr auto kCatalogueInfo = "vitrana_catalogue_info";
constexpr auto kCatalogueInfoHelp = "The catalogue shown: its version and where it comes from.";
} // namespace

const std::vector<double> &KioskMetrics::openBuckets()
{
    static const std::vector<double> buckets = {0.005, 0.01, 0.02, 0.03, 0.05, 0.075, 0.1, 0.15,
                                                0.2,   0.3,  0.5,  0.75, 1,    2.5,   5};
    return buckets;
}

KioskMetrics::KioskMetrics(const QString &file, const QString &databaseName, const Parts &parts, QObject *parent)
    : QObject(parent),
      m_productPages(m_registry.counter("vitrana_product_pages_total", "Product pages shown to visitors.")),
      m_searches(m_registry.counter("vitrana_searches_total", "Searches, once per visit to the search page.")),
      m_visits(m_registry.counter("vitrana_visits_total", "Visits: a language chosen on the home page.")),
      m_idleReturns(m_registry.counter("vitrana_idle_returns_total",
                                       "Visits ended by the kiosk going back home after a quiet time.")),
      m_slideshows(m_registry.counter("vitrana_slideshow_starts_total", "Slideshows started on the idle home page.")),
      m_connectionLosses(m_registry.counter("vitrana_catalogue_connection_losses_total",
                                            "Times the connection to an attached catalogue was lost.")),
      m_attached(m_registry.gauge("vitrana_catalogue_attached", "1 while the catalogue database is attached, else 0.")),
      m_catalogueTaken(m_registry.gauge("vitrana_catalogue_taken_timestamp_seconds",
                                        "When the catalogue shown was taken; 0 before the first.")),
      m_catalogueBuilt(m_registry.gauge("vitrana_catalogue_built_timestamp_seconds",
                                        "When the catalogue shown was built; 0 when the kiosk cannot tell.")),
      m_lastPaint(m_registry.gauge("vitrana_last_paint_timestamp_seconds", "When the kiosk's window last painted.")),
      m_syncLastSuccess(m_registry.gauge("vitrana_sync_last_success_timestamp_seconds",
                                         "When a catalogue sync last ended taken or already current; 0 before.")),
      m_openSeconds(m_registry.histogram("vitrana_product_page_open_seconds",
                                         "From a visitor's input to the product page painted with both pictures.",
                                         openBuckets())),
      m_databaseName(databaseName), m_window(parts.window)
{
    m_registry.setInfo("vitrana_build_info", "The browser's version.",
                       {{"version", QCoreApplication::applicationVersion()}});
    m_registry.setInfo(kCatalogueInfo, kCatalogueInfoHelp, {{"version", QString()}, {"source", QString()}});
    m_registry.gauge("vitrana_start_time_seconds", "When the browser started.").set(ProcessFigures::startTimeSeconds());
    auto &resident = m_registry.gauge("vitrana_resident_memory_bytes", "The browser's resident memory.");
    auto &failures = m_registry.counter("vitrana_picture_decode_failures_total", "Pictures that could not be decoded.");
    // Resident memory climbs until the cache is full; a climb after that is
    // something else.
    auto &cacheBytes = m_registry.gauge("vitrana_picture_cache_bytes", "Decoded pictures the picture cache keeps.");
    const std::shared_ptr<PictureCache> cache = parts.pictures;
    m_registry.gauge("vitrana_picture_cache_budget_bytes", "The most the picture cache keeps.")
        .set(double(cache->budgetBytes()));
    // Every result is there from the start, at 0, so a rate can be taken
    // of the first one too.
    for (const auto kind : {SyncOutcome::Kind::Taken, SyncOutcome::Kind::Current, SyncOutcome::Kind::Refused,
                            SyncOutcome::Kind::Unreachable})
        m_syncAttempts.at(size_t(kind)) = &m_registry.counter(
            "vitrana_sync_attempts_total", "Catalogue sync attempts, by result.", {{"result", SyncOutcome::kindName(kind)}});

    // A visit begins with a language chosen on the home page (or on a
    // slide shown there); switching languages on the way is the same visit.
    connect(parts.flow, &PageFlow::shown, this, [this](PageFlow::Page page) {
        if (page == PageFlow::Home)
            m_visiting = false;
    });
    connect(parts.session, &BrowsingSession::languageChosen, this, [this] {
        if (std::exchange(m_visiting, true))
            return;
        m_visits.increment();
        writeSoon();
    });
    // Only the idle return ends a visit; one on a home page nobody touched
    // ends nothing.
    connect(parts.session, &BrowsingSession::visitEnded, this, [this] {
        m_idleReturns.increment();
        writeSoon();
    });
    connect(parts.idle, &KioskIdle::slideshowStarted, this, [this] {
        m_slideshows.increment();
        writeSoon();
    });
    // Pages and searches come many to a visit and go out with the next
    // write; none is asked for while a page is being opened.
    connect(parts.session, &BrowsingSession::productOpened, this, [this] { m_productPages.increment(); });
    connect(parts.usage, &UsageCounting::searchCounted, this, [this] { m_searches.increment(); });
    connect(parts.catalogue, &CatalogueLifecycle::reaching, this, [this](bool reaching) {
        if (reaching)
            catalogueGone();
        else
            catalogueAttached();
    });
    connect(parts.catalogue, &CatalogueLifecycle::lost, this, [this] {
        m_connectionLosses.increment();
        writeSoon();
    });
    m_latency = new ProductOpenLatency(parts.flow, this);
    connect(m_latency, &ProductOpenLatency::measured, this, [this](double seconds) { m_openSeconds.observe(seconds); });
    m_window->installEventFilter(this);
    m_heartbeat.setInterval(kPaintHeartbeat);
    connect(&m_heartbeat, &QTimer::timeout, this, [this] {
        if (nowSeconds() - m_lastPaint.value() >= double(kPaintHeartbeat.count()) && m_window->isVisible())
            m_window->update(QRect(0, 0, 1, 1));
    });
    m_heartbeat.start();

    m_file = std::make_unique<MetricsFile>(file, m_registry, [&resident, &failures, &cacheBytes, cache] {
        resident.set(double(ProcessFigures::residentBytes()));
        cacheBytes.set(double(cache->keptBytes()));
        failures.follow(JpegLoader::failureCount());
    });
}

KioskMetrics::~KioskMetrics() = default;

KioskMetrics *KioskMetrics::forSettings(const Settings &settings, const Parts &parts)
{
    const QString file = settings.status().metricsFile;
    return file.isEmpty() ? nullptr : new KioskMetrics(file, settings.databaseName(), parts, parts.window);
}

void KioskMetrics::watchSync(KioskSync *sync)
{
    connect(sync, &KioskSync::attempted, this, &KioskMetrics::syncAttempted);
}

void KioskMetrics::syncAttempted(const SyncOutcome &outcome)
{
    m_syncAttempts.at(size_t(outcome.kind))->increment();
    if (outcome.kind == SyncOutcome::Kind::Taken || outcome.kind == SyncOutcome::Kind::Current)
        m_syncLastSuccess.set(nowSeconds());
    writeSoon();
}

void KioskMetrics::catalogueGone()
{
    m_attached.set(0);
    writeSoon();
}

void KioskMetrics::catalogueAttached()
{
    m_attached.set(1);
    const auto [version, built] = shownVersion(m_databaseName);
    m_catalogueBuilt.set(built.isValid() ? double(built.toMSecsSinceEpoch()) / 1000.0 : 0);
    // Attached again to the same catalogue, nothing new was taken.
    if (m_catalogueTaken.value() == 0 || version != m_catalogueVersion) {
        m_catalogueVersion = version;
        m_registry.setInfo(kCatalogueInfo, kCatalogueInfoHelp, {{"version", version}, {"source", m_databaseName}});
        m_catalogueTaken.set(nowSeconds());
    }
    writeSoon();
}

bool KioskMetrics::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::UpdateRequest)
        m_lastPaint.set(nowSeconds());
    return QObject::eventFilter(watched, event);
}

void KioskMetrics::writeSoon()
{
    m_file->requestWrite();
}

} // namespace vitrana
