#pragma once

#include <array>
#include <memory>

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include "platform/MetricsRegistry.h"

class QWidget;

namespace vitrana {

class BrowsingSession;
class CatalogueLifecycle;
class KioskIdle;
class KioskSync;
class MetricsFile;
class PageFlow;
class PictureCache;
class ProductOpenLatency;
class Settings;
class UsageCounting;
struct SyncOutcome;

// The kiosk's figures for a fleet's monitor (node_exporter's textfile
// collector): what catalogue it shows and since when, whether the
// catalogue is reachable, what its visitors did, how long they waited for
// a product page, its memory and the time its window last painted. It
// only listens to the rooms that act for the visitor; the file is written
// by a worker every half minute and soon after anything worth a look.
class KioskMetrics : public QObject
{
    Q_OBJECT
public:
    // What it listens to; all belong to the window.
    struct Parts
    {
        QWidget *window;
        BrowsingSession *session;
        PageFlow *flow;
        KioskIdle *idle;
        UsageCounting *usage;
        CatalogueLifecycle *catalogue;
        std::shared_ptr<PictureCache> pictures;
    };

    // Product page latencies, 5 ms to a second and a few beyond.
    static const std::vector<double> &openBuckets();
    // When nothing has painted for this long, a pixel's paint is asked
    // for: the time of the last paint then says the window can still
    // paint, not that nothing moved.
    static constexpr std::chrono::seconds kPaintHeartbeat{10};

    // file is written; databaseName is the catalogue the kiosk attaches.
    KioskMetrics(const QString &file, const QString &databaseName, const Parts &parts, QObject *parent);
    ~KioskMetrics() override;

    // The figures the settings ask for ([Status] MetricsFile), owned by
    // the window; none without the setting.
    static KioskMetrics *forSettings(const Settings &settings, const Parts &parts);
    // Counts each attempt of the catalogue's sync by how it ended.
    void watchSync(KioskSync *sync);
    MetricsRegistry &registry() { return m_registry; }
    MetricsFile &file() { return *m_file; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void catalogueAttached();
    void catalogueGone();
    void syncAttempted(const SyncOutcome &outcome);
    void writeSoon();

    MetricsRegistry m_registry;
    MetricsRegistry::Counter &m_productPages;
    MetricsRegistry::Counter &m_searches;
    MetricsRegistry::Counter &m_visits;
    MetricsRegistry::Counter &m_idleReturns;
    MetricsRegistry::Counter &m_slideshows;
    MetricsRegistry::Counter &m_connectionLosses;
    MetricsRegistry::Gauge &m_attached;
    MetricsRegistry::Gauge &m_catalogueTaken;
    MetricsRegistry::Gauge &m_catalogueBuilt;
    MetricsRegistry::Gauge &m_lastPaint;
    std::array<MetricsRegistry::Counter *, 4> m_syncAttempts{};
    MetricsRegistry::Gauge &m_syncLastSuccess;
    MetricsRegistry::Histogram &m_openSeconds;
    QString m_catalogueVersion;
    QString m_databaseName;
    QWidget *m_window;
    QTimer m_heartbeat;
    bool m_visiting = false;
    ProductOpenLatency *m_latency;
    // Last: its thread reads the figures above until it is joined.
    std::unique_ptr<MetricsFile> m_file;
};

} // namespace vitrana
