// The kiosk's figures for a fleet's monitor: a visitor's visit on the real
// window, the file it leaves checked by Prometheus' own promtool and read
// back through a real node_exporter on the loopback address, and a folder
// that cannot be written.

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "MainWindowFixture.h"
#include "MetricsSamples.h"
#include "app/AttractLoop.h"
#include "app/IdleReturn.h"
#include "app/KioskMetrics.h"
#include "app/PageFlow.h"
#include "data/CatalogueLink.h"
#include "platform/MetricsFile.h"
#include "platform/PictureCache.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {

constexpr int kToolLimit = 20000;
const QString kScript = QStringLiteral(VITRANA_SOURCE_DIR "/scripts/node-exporter.sh");

// The warnings of one logging category, from whichever thread.
class CategoryWarnings
{
public:
    explicit CategoryWarnings(const char *category) : m_category(category)
    {
        instance() = this;
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            CategoryWarnings *self = instance();
            if (type == QtWarningMsg && context.category && qstrcmp(context.category, self->m_category) == 0) {
                const QMutexLocker lock(&self->m_mutex);
                self->m_texts << text;
            }
            if (self->m_previous)
                self->m_previous(type, context, text);
        });
    }
    ~CategoryWarnings()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    QStringList texts()
    {
        const QMutexLocker lock(&m_mutex);
        return m_texts;
    }

private:
    static CategoryWarnings *&instance()
    {
        static CategoryWarnings *current = nullptr;
        return current;
    }
    const char *m_category;
    QtMessageHandler m_previous = nullptr;
    QMutex m_mutex;
    QStringList m_texts;
};

} // namespace

class StatusTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<MainWindow> m_window;

    // A visitor chooses a language, searches, opens the product found and
    // walks away: the kiosk goes back home by itself.
    void visit(Boxes &boxes)
    {
        checked([&] {
            startWindow(m_window, boxes);
            click(m_window.get(), QStringLiteral("btMTurkce"));
            click(m_window.get(), QStringLiteral("btArama"));
            auto *box = child<QLineEdit>(m_window.get(), QStringLiteral("edSearch"));
            for (QChar letter : QStringLiteral("Tap"))
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(letter), Qt::NoModifier);
            QTRY_COMPARE(m_window->dm()->productSearch()->text(), QStringLiteral("Tap"));
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(currentPage(*m_window), int(PageFlow::Product));
            waitForPictures(*m_window);
            m_window->idleReturn()->setInterval(std::chrono::milliseconds(50));
            QTRY_COMPARE(currentPage(*m_window), int(PageFlow::Home));
        });
    }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }
    void init()
    {
        m_sandbox = std::make_unique<Sandbox>();
        fillCatalogue(*m_sandbox);
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"));
        m_sandbox->makeFolder(QStringLiteral("status"));
    }
    void cleanup()
    {
        m_window.reset();
        m_sandbox.reset();
    }

    // What one visit did, as the file says it, as promtool accepts it, and
    // as a fleet's Prometheus reads it from node_exporter.
    void aVisitIsCounted()
    {
        // The product's first page picture is damaged: one failed decode.
        m_sandbox->writeFile(QStringLiteral("Pictures/TR/TAP-10001.jpg"), "\xFF\xD8\xFF\xE0 not a picture");
        m_sandbox->writeFile(QStringLiteral("vitrana.ini"), "[Status]\nMetricsFile=status/vitrana.prom\n"
                                                            "[Kiosk]\nAttractSeconds=0\n");
        Boxes boxes;
        const double started = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        visit(boxes);
        QCOMPARE(boxes.errors().size(), 1);

        const QString file = m_sandbox->path(QStringLiteral("status/vitrana.prom"));
        const QString source = m_window->settings().databaseName();
        const QMap<QString, double> expected = {
            {QStringLiteral("vitrana_visits_total"), 1},
            {QStringLiteral("vitrana_searches_total"), 1},
            {QStringLiteral("vitrana_product_pages_total"), 1},
            {QStringLiteral("vitrana_idle_returns_total"), 1},
            {QStringLiteral("vitrana_slideshow_starts_total"), 0},
            {QStringLiteral("vitrana_picture_decode_failures_total"), 1},
            {QStringLiteral("vitrana_catalogue_attached"), 1},
            {QStringLiteral("vitrana_catalogue_connection_losses_total"), 0},
            {QStringLiteral("vitrana_product_page_open_seconds_count"), 1},
            {QStringLiteral("vitrana_sync_attempts_total{result=\"taken\"}"), 0},
            {QStringLiteral("vitrana_catalogue_info{version=\"\",source=\"%1\"}").arg(source), 1},
        };
        // Within a second or so of the return home.
        QTRY_VERIFY_WITH_TIMEOUT(shows(file, expected), 5000);
        const QMap<QString, double> samples = samplesIn(contentsOf(file));
        for (const char *time : {"vitrana_last_paint_timestamp_seconds", "vitrana_catalogue_taken_timestamp_seconds"})
            QVERIFY2(samples.value(QLatin1String(time)) >= started - 1, time);
        QVERIFY(samples.value(QStringLiteral("vitrana_start_time_seconds")) <= started);
        QVERIFY(samples.value(QStringLiteral("vitrana_resident_memory_bytes")) > 10e6);
        // The visit's pictures are kept, within the cache's budget.
        const double cacheBytes = samples.value(QStringLiteral("vitrana_picture_cache_bytes"));
        QVERIFY2(cacheBytes > 0 && cacheBytes <= samples.value(QStringLiteral("vitrana_picture_cache_budget_bytes")),
                 qPrintable(QString::number(cacheBytes)));
        QCOMPARE(samples.value(QStringLiteral("vitrana_picture_cache_budget_bytes")), double(PictureCache::kDefaultBudgetBytes));
        // The open, from the key to the painted pictures, in one bucket.
        const double open = samples.value(QStringLiteral("vitrana_product_page_open_seconds_sum"));
        QVERIFY2(open > 0 && open < 10, qPrintable(QString::number(open)));
        QCOMPARE(samples.value(QStringLiteral("vitrana_product_page_open_seconds_bucket{le=\"+Inf\"}")), 1.0);

        if (QStandardPaths::findExecutable(QStringLiteral("promtool")).isEmpty())
            QFAIL("promtool is missing: run scripts/install-deps.sh");
        QProcess promtool;
        promtool.start(QStringLiteral("promtool"), {QStringLiteral("check"), QStringLiteral("metrics")});
        promtool.write(contentsOf(file));
        promtool.closeWriteChannel();
        QVERIFY(promtool.waitForFinished(kToolLimit));
        const QByteArray complaints = promtool.readAllStandardOutput() + promtool.readAllStandardError();
        QVERIFY2(promtool.exitCode() == 0 && complaints.trimmed().isEmpty(), complaints.constData());

        // node_exporter reads the folder as on a kiosk, and serves our
        // series beside its own.
        QProcess exporter;
        exporter.setProcessChannelMode(QProcess::SeparateChannels);
        exporter.start(QStringLiteral("bash"), {kScript, QStringLiteral("serve"), m_sandbox->path(QStringLiteral("status"))});
        const auto stop = qScopeGuard([&exporter] {
            exporter.kill();
            exporter.waitForFinished(kToolLimit);
        });
        QTRY_VERIFY_WITH_TIMEOUT(exporter.canReadLine() || exporter.state() == QProcess::NotRunning, kToolLimit);
        const QByteArray listening = exporter.readLine().trimmed();
        QVERIFY2(listening.startsWith("listening 127.0.0.1:"), (listening + exporter.readAllStandardError()).constData());
        const QString address = QString::fromLatin1(listening.mid(10)) + QStringLiteral("/metrics");
        QMap<QString, double> scraped;
        const auto scrape = [&] {
            QProcess curl;
            curl.start(QStringLiteral("curl"), {QStringLiteral("-sf"), address});
            curl.waitForFinished(kToolLimit);
            scraped = samplesIn(curl.readAllStandardOutput());
            return !scraped.isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(scrape(), kToolLimit);
        QCOMPARE(scraped.value(QStringLiteral("node_textfile_scrape_error")), 0.0);
        // node_exporter orders labels by name.
        QCOMPARE(scraped.value(QStringLiteral("vitrana_catalogue_info{source=\"%1\",version=\"\"}").arg(source)), 1.0);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (!it.key().startsWith(QLatin1String("vitrana_catalogue_info")))
                QVERIFY2(scraped.contains(it.key()) && scraped.value(it.key()) == it.value(), qPrintable(it.key()));
        }
    }

    // A visit begins with a language chosen on the home page: one switched
    // to on the way is the same visit; home and a language again is the
    // next. Nobody walked away, so no idle return.
    void aVisitBeginsOnTheHomePage()
    {
        m_sandbox->writeFile(QStringLiteral("vitrana.ini"), "[Status]\nMetricsFile=status/vitrana.prom\n"
                                                            "[Kiosk]\nAttractSeconds=0\n");
        Boxes boxes;
        startWindow(m_window, boxes);
        for (const char *button : {"btMTurkce", "btTS2_Ingilizce", "btTS2AnaSayfa", "btMIngilizce"})
            click(m_window.get(), QLatin1String(button));
        QCOMPARE(currentPage(*m_window), int(PageFlow::Menu));
        QTRY_VERIFY_WITH_TIMEOUT(shows(m_sandbox->path(QStringLiteral("status/vitrana.prom")),
                                       {{QStringLiteral("vitrana_visits_total"), 2},
                                        {QStringLiteral("vitrana_idle_returns_total"), 0}}),
                                 5000);
        QCOMPARE(boxes.errors(), QStringList());
    }

    // The slideshow on a home page left alone is counted when it starts,
    // and is no visit.
    void aSlideshowIsCounted()
    {
        m_sandbox->writeJpeg(QStringLiteral("Pictures/TR/TAP-10001.jpg"));
        m_sandbox->writeFile(QStringLiteral("vitrana.ini"), "[Status]\nMetricsFile=status/vitrana.prom\n"
                                                            "[Kiosk]\nAttractSeconds=1\n");
        Boxes boxes;
        startWindow(m_window, boxes);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->attractLoop()->running(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shows(m_sandbox->path(QStringLiteral("status/vitrana.prom")),
                                       {{QStringLiteral("vitrana_slideshow_starts_total"), 1},
                                        {QStringLiteral("vitrana_visits_total"), 0}}),
                                 5000);
    }

    // Which catalogue is shown, as its folder tells: the version a sync
    // brought (its files' times are all the same in a synced folder), or
    // the time the tool built it, or nothing.
    void theCatalogueShownIsNamed_data()
    {
        QTest::addColumn<QByteArray>("syncRecord");
        QTest::addColumn<QDateTime>("buildTime");
        QTest::addColumn<QString>("version");
        QTest::addColumn<double>("builtSeconds");
        const QDateTime made(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC);
        QTest::newRow("synced") << QByteArray(R"({"commit": "5f2a", "version": "20261215.174500-5f2a0c1d9e3b",)"
                                              R"( "time": "2026-12-15T17:45:00Z"})")
                                << QDateTime::fromSecsSinceEpoch(0, Qt::UTC)
                                << QStringLiteral("20261215.174500-5f2a0c1d9e3b")
                                << double(QDateTime(QDate(2026, 12, 15), QTime(17, 45), Qt::UTC).toSecsSinceEpoch());
        QTest::newRow("built") << QByteArray() << made << QStringLiteral("2026-12-01T09:30:00Z")
                               << double(made.toSecsSinceEpoch());
        QTest::newRow("neither") << QByteArray() << QDateTime() << QString() << 0.0;
    }

    void theCatalogueShownIsNamed()
    {
        QFETCH(QByteArray, syncRecord);
        QFETCH(QDateTime, buildTime);
        QFETCH(QString, version);
        QFETCH(double, builtSeconds);
        if (!syncRecord.isEmpty())
            m_sandbox->writeFile(QStringLiteral(".vitrana-catalogue.json"), syncRecord);
        if (buildTime.isValid()) {
            m_sandbox->writeFile(QStringLiteral(".vitrana-build.json"), "{}");
            QFile record(m_sandbox->path(QStringLiteral(".vitrana-build.json")));
            QVERIFY(record.open(QIODevice::ReadWrite));
            QVERIFY(record.setFileTime(buildTime, QFileDevice::FileModificationTime));
        }
        m_sandbox->writeFile(QStringLiteral("vitrana.ini"), "[Status]\nMetricsFile=status/vitrana.prom\n"
                                                            "[Kiosk]\nAttractSeconds=0\n");
        Boxes boxes;
        startWindow(m_window, boxes);
        const QString info = QStringLiteral("vitrana_catalogue_info{version=\"%1\",source=\"%2\"}")
                                 .arg(version, m_window->settings().databaseName());
        const QString built = QStringLiteral("vitrana_catalogue_built_timestamp_seconds");
        QTRY_VERIFY_WITH_TIMEOUT(
            shows(m_sandbox->path(QStringLiteral("status/vitrana.prom")), {{info, 1}, {built, builtSeconds}}), 5000);
    }

    // The attachment taken away under the kiosk: one loss, and attached
    // again once the kiosk has come back by itself.
    void aLostConnectionIsCounted()
    {
        m_sandbox->writeFile(QStringLiteral("vitrana.ini"), "[Status]\nMetricsFile=status/vitrana.prom\n"
                                                            "[Kiosk]\nAttractSeconds=0\n");
        Boxes boxes;
        startWindow(m_window, boxes);
        m_window->catalogueLink()->setPauseScale(0.05);
        endOtherAttachments(m_sandbox->databasePath());
        click(m_window.get(), QStringLiteral("btMTurkce"));
        QTRY_COMPARE(boxes.errors().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(shows(m_sandbox->path(QStringLiteral("status/vitrana.prom")),
                                       {{QStringLiteral("vitrana_catalogue_connection_losses_total"), 1},
                                        {QStringLiteral("vitrana_catalogue_attached"), 1}}),
                                 15000);
    }

    // A file where the folder should be: the figures cannot be written,
    // which the log says once, and the visitor browses on.
    void anUnwritableFolderIsToldOnce()
    {
        m_sandbox->writeFile(QStringLiteral("blocked"), "not a folder");
        m_sandbox->writeFile(QStringLiteral("vitrana.ini"), "[Status]\nMetricsFile=blocked/vitrana.prom\n"
                                                            "[Kiosk]\nAttractSeconds=0\n");
        CategoryWarnings warnings("vitrana.status");
        Boxes boxes;
        visit(boxes);
        QCOMPARE(boxes.errors(), QStringList());
        auto *metrics = m_window->findChild<KioskMetrics *>();
        QVERIFY(metrics);
        // The start, then the attach, the visit and the return home
        // together, then one more.
        QTRY_VERIFY_WITH_TIMEOUT(metrics->file().attempts() >= 2, 10000);
        metrics->file().requestWrite();
        QTRY_VERIFY_WITH_TIMEOUT(metrics->file().attempts() >= 3, 10000);
        QCOMPARE(metrics->file().written(), std::uint64_t(0));
        QCOMPARE(warnings.texts().size(), 1);
        QVERIFY2(warnings.texts().first().contains(m_sandbox->path(QStringLiteral("blocked/vitrana.prom"))),
                 qPrintable(warnings.texts().first()));
        // Its last write, told nothing more, before the log is let go.
        m_window.reset();
        QCOMPARE(warnings.texts().size(), 1);
    }

    // Without the setting no file is written and nothing is counted.
    void noFileWithoutTheSetting()
    {
        Boxes boxes;
        visit(boxes);
        QVERIFY(!m_window->findChild<KioskMetrics *>());
        QCOMPARE(QDir(m_sandbox->path(QStringLiteral("status"))).entryList(QDir::Files), QStringList());
    }
};

VITRANA_TEST_MAIN(StatusTest)
#include "test_status.moc"
