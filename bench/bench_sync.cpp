// Publishing the 300-document demo and fetching it on kiosks, from the
// nginx of scripts/web-server.sh, against floors measured in the same run:
// the publish against the demo's own build; a first sync against curl
// fetching the same files one after the other from the same server; an
// update of 1% of the pictures, its bytes against the changed files' bytes
// and its time against rsync -a of the same two versions from an rsync
// daemon on the loopback, and against ostree alone pulling it; the rate of
// a sync held to a bandwidth bound, against that bound; and eight kiosks
// taking one update at once.

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "platform/Error.h"
#include "tests/SyncFixture.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {

// 32 Mbit/s: a share of a showroom's link a kiosk may take, and under the
// rate a fetch through trickle can reach at all.
constexpr int kShowroomBoundKb = 4000;

// How many times the update and its rsync are timed.
constexpr int kUpdateRepetitions = 5;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

QString listed(const QList<double> &values)
{
    QStringList texts;
    for (const double value : values)
        texts << QString::number(value, 'f', 3);
    return texts.join(QLatin1Char(' '));
}

// Runs the work once and returns its wall-clock time in seconds, so 1,500,000,000 ns comes back as
// 1.5. An Error thrown by the work passes straight through, and no time is returned for a step
// that failed.
double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Turns a non-zero exit code into an Error carrying the step's name and both output streams;
// main's catch then ends the benchmark. The two streams go into one arg call, so a percent sign in
// the output is not taken for another placeholder.
void require(const ToolRun &run, const QString &what)
{
    if (run.exitCode != 0)
        throw Error(QStringLiteral("%1 failed (exit %2): %3 %4").arg(what).arg(run.exitCode).arg(run.output, run.errors));
}

// Output that is not a JSON object, or has no outcome, gives an empty string. Callers compare with
// "taken", so a sync that died without a report counts as not taken.
QString outcomeName(const ToolRun &run)
{
    return QJsonDocument::fromJson(run.output.trimmed().toUtf8()).object().value(QStringLiteral("outcome")).toString();
}

// The sync's own requests, as the server logged them.
QStringList fetchedUrls(const WebServer &server)
{
    QStringList urls;
    // The second space-separated field is the path and the third the status. Only an exact 200 is
    // kept, so a 304 or 404 is not handed to curl. The log's order and repeats are kept.
    for (const QString &request : server.requests()) {
        if (request.section(QLatin1Char(' '), 2, 2) == QLatin1String("200"))
            urls << server.url + request.section(QLatin1Char(' '), 1, 1);
    }
    return urls;
}

quint16 freePort()
{
    // Port 0 lets the system choose a free port. The probe stops listening when it goes out of
    // scope, which leaves the number for the daemon to bind.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw Error(QStringLiteral("no free port"));
    return probe.serverPort();
}

// An rsync daemon on the loopback serving one folder, for as long as it lives.
class RsyncDaemon
{
public:
    // Returns only once the daemon accepts connections, so a caller can time a transfer without
    // its start. If this throws, the destructor below does not run, and QProcess's own destructor
    // ends the child.
    explicit RsyncDaemon(const QString &folder, const QString &work) : m_port(freePort())
    {
        const QString config = work + QStringLiteral("/rsyncd.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("cannot write ") + config);
        // Started by root, the daemon would read as "nobody", to whom the
        // database file is closed: it reads as whoever runs the benchmark.
        file.write(QStringLiteral("use chroot = no\nread only = yes\nuid = %3\ngid = %4\npid file = %1/rsyncd.pid\n"
                                  "[catalogue]\npath = %2\n")
                       .arg(work, folder)
                       .arg(::getuid())
                       .arg(::getgid())
                       .toUtf8());
        // Closing flushes the settings to disk before the daemon is started to read them.
        file.close();
        // With --no-detach the daemon stays the direct child of m_process, so the destructor's
        // terminate and wait reach the daemon itself.
        m_process.start(QStringLiteral("rsync"), {QStringLiteral("--daemon"), QStringLiteral("--no-detach"),
                                                  QStringLiteral("--address=127.0.0.1"),
                                                  QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--config=") + config});
        if (!m_process.waitForStarted())
            throw Error(QStringLiteral("rsync --daemon did not start"));
        // A started process may not be listening yet, so the port is tried up to 100 times.
        // Refused at once, that is about 5 s of pauses; if each attempt also uses its 100 ms,
        // about 15 s.
        for (int waited = 0; waited < 100; ++waited) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            if (probe.waitForConnected(100))
                return;
            QThread::msleep(50);
        }
        throw Error(QStringLiteral("rsync --daemon does not answer"));
    }
    // Waits until the process has really gone, by force after 5 s. Both daemons in main use the
    // same work folder, hence the same settings and pid file, so the first must have ended before
    // the second starts.
    ~RsyncDaemon()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    QString url() const { return QStringLiteral("rsync://127.0.0.1:%1/catalogue/").arg(m_port); }

private:
    quint16 m_port;
    QProcess m_process;
};

// The target is only text beside the ratio: nothing here compares them, and a missed target does
// not change the exit code. The flush keeps finished results on show if a later step throws.
void print(const char *name, double ratio, const char *target, const QString &detail)
{
    std::printf("sync.%s ratio=%.2f target%s %s\n", name, ratio, target, qPrintable(detail));
    std::fflush(stdout);
}

// The engine's own floor: one pull of the branch, as ostree does it, with
// its signature checks. What the sync takes beyond it is the sync's own.
double ostreePullSeconds(const QString &repository, const QString &remote, const QString &what)
{
    return timed([&] {
        require(runProgram(QStringLiteral("ostree"), {QStringLiteral("--repo=") + repository, QStringLiteral("pull"),
                                                      QStringLiteral("--bareuseronly-files"), remote,
                                                      QStringLiteral("vitrana/catalogue")}),
                what);
    });
}

void printAgainstOstreePull(const char *name, double syncSeconds, double pullSeconds, double otherSeconds,
                            const char *other)
{
    print(name, syncSeconds / pullSeconds, "<=1.2",
          QStringLiteral("(sync %1 s, ostree pull alone %2 s, which is %3 times %4)")
              .arg(syncSeconds, 0, 'f', 2)
              .arg(pullSeconds, 0, 'f', 2)
              .arg(pullSeconds / otherSeconds, 0, 'f', 1)
              .arg(QLatin1String(other)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const WebServer server;
    if (!server.running()) {
        std::fprintf(stderr, "bench_sync: %s\n", WebServer::kMissing);
        return 1;
    }
    try {
        QTemporaryDir work;
        const GpgHome publisher(QStringLiteral("Vitrana publisher"));
        const QString catalogue = work.path() + QStringLiteral("/catalogue");
        const QString name = QStringLiteral("bench-sync-%1").arg(QCoreApplication::applicationPid());
        const QString repository = server.root + QLatin1Char('/') + name;
        const QString source = server.url + QLatin1Char('/') + name;
        struct RemoveRepository
        {
            QString path;
            ~RemoveRepository() { QDir(path).removeRecursively(); }
        } removeRepository{repository};

        // The publish against the build of the same catalogue.
        const double buildSeconds = timed([&] {
            require(runTool({QStringLiteral("demo"), catalogue, QStringLiteral("--products"), QStringLiteral("50")}),
                    QStringLiteral("the demo"));
        });
        const QStringList publish{QStringLiteral("publish"), catalogue, repository, QStringLiteral("--gpg-key"),
                                  publisher.key(), QStringLiteral("--gpg-homedir"), publisher.home()};
        const double publishSeconds = timed([&] { require(runTool(publish), QStringLiteral("the publish")); });
        print("publish_vs_demo_build", publishSeconds / buildSeconds, "<=1.0",
              QStringLiteral("(publish %1 s, build %2 s)").arg(publishSeconds, 0, 'f', 1).arg(buildSeconds, 0, 'f', 1));

        // The first sync against curl fetching the same files in turn.
        const KioskFolder kiosk(source, publisher.publicKeyFile(), work.path());
        server.forgetRequests();
        ToolRun first;
        const double firstSeconds = timed([&] { first = kiosk.sync(); });
        if (outcomeName(first) != QLatin1String("taken"))
            throw Error(QStringLiteral("the first sync: ") + first.output + first.errors);
        const QStringList urls = fetchedUrls(server);
        const qint64 firstBytes = server.bytesSent();
        QStringList curlArguments{QStringLiteral("--silent"), QStringLiteral("--fail")};
        for (const QString &url : urls)
            curlArguments << QStringLiteral("--output") << QStringLiteral("/dev/null") << url;
        const double curlSeconds =
            timed([&] { require(runProgram(QStringLiteral("curl"), curlArguments), QStringLiteral("curl")); });
        print("first_sync_vs_curl_same_files", firstSeconds / curlSeconds, "<=1.2",
              QStringLiteral("(%1 files, %2 MB: sync %3 s, curl %4 s)")
                  .arg(urls.size())
                  .arg(double(firstBytes) / 1e6, 0, 'f', 1)
                  .arg(firstSeconds, 0, 'f', 2)
                  .arg(curlSeconds, 0, 'f', 2));

        // The engine's own floor: ostree alone pulling the same commit into a
        // new repository of the kiosk's kind. What an archive repository
        // costs beyond curl (inflating and checksumming every object) is
        // in it; what is left over it is the sync's own.
        {
            const QString bare = work.path() + QStringLiteral("/ostree-floor");
            const QString repo = QStringLiteral("--repo=") + bare;
            require(runProgram(QStringLiteral("ostree"), {repo, QStringLiteral("init"), QStringLiteral("--mode=bare-user-only")}),
                    QStringLiteral("ostree init"));
            require(runProgram(QStringLiteral("ostree"),
                               {repo, QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("--set=gpg-verify=true"),
                                QStringLiteral("--set=gpg-verify-summary=true"),
                                QStringLiteral("--gpg-import=") + publisher.publicKeyFile(), QStringLiteral("floor"), source}),
                    QStringLiteral("ostree remote add"));
            const double pullSeconds = ostreePullSeconds(bare, QStringLiteral("floor"), QStringLiteral("ostree pull"));
            printAgainstOstreePull("first_sync_vs_ostree_pull", firstSeconds, pullSeconds, curlSeconds, "curl");
            QDir(bare).removeRecursively();
        }

        // The bandwidth bound: another kiosk's first sync held to a rate a
        // showroom's link would set, below what the first one reached
        // unbounded, so the bound, not the sync's own work, sets the pace.
        // trickle counts in kilobytes of 1,024 bytes. A fetch under trickle
        // tops out at about 7 MB/s whatever the bound (7,275 KB/s at a
        // bound of 14,000, 7,618 at 42,000, no option of trickle's raises
        // it), so a bound above that measures trickle, not the sync: the
        // rate reached at a third of the unbounded rate is printed beside,
        // without a target.
        const auto boundedSync = [&](int boundKb) {
            const KioskFolder capped(source, publisher.publicKeyFile(), work.path());
            {
                QSettings settings(capped.settingsFile(), QSettings::IniFormat);
                settings.setValue(QStringLiteral("Sync/MaxKilobytesPerSecond"), boundKb);
            }
            server.forgetRequests();
            ToolRun run;
            const double cappedSeconds = timed([&] { run = capped.sync(); });
            if (outcomeName(run) != QLatin1String("taken"))
                throw Error(QStringLiteral("the bounded sync: ") + run.output + run.errors);
            return std::pair{double(server.bytesSent()), cappedSeconds};
        };
        {
            const int unboundedKb = int(double(firstBytes) / 1024.0 / firstSeconds);
            const int boundKb = std::max(64, std::min(kShowroomBoundKb, unboundedKb / 3));
            const auto [bytes, cappedSeconds] = boundedSync(boundKb);
            const double rateKb = bytes / 1024.0 / cappedSeconds;
            // A bound is a rate the site means to have: held below it, and
            // also not far below.
            print("bounded_sync_rate_reached_of_bound", rateKb / boundKb, ">=0.80",
                  QStringLiteral("(the same sync: %1 KB/s against %2) %3")
                      .arg(rateKb, 0, 'f', 0)
                      .arg(boundKb)
                      .arg(rateKb / boundKb >= 0.8 ? QStringLiteral("met") : QStringLiteral("MISSED")));
            print("bounded_sync_rate_vs_bound", rateKb / boundKb, "<=1.05",
                  QStringLiteral("(%1 KB/s against a bound of %2 KB/s: %3 MB in %4 s; unbounded %5 s)")
                      .arg(rateKb, 0, 'f', 0)
                      .arg(boundKb)
                      .arg(bytes / 1e6, 0, 'f', 1)
                      .arg(cappedSeconds, 0, 'f', 1)
                      .arg(firstSeconds, 0, 'f', 1));
            const int highBoundKb = std::max(64, unboundedKb / 3);
            const auto [highBytes, highSeconds] = boundedSync(highBoundKb);
            const double highRateKb = highBytes / 1024.0 / highSeconds;
            print("bounded_sync_rate_reached_of_high_bound", highRateKb / highBoundKb, "=none",
                  QStringLiteral("(%1 KB/s against a bound of %2 KB/s, a third of the unbounded rate: trickle's "
                                 "ceiling, for comparison)")
                      .arg(highRateKb, 0, 'f', 0)
                      .arg(highBoundKb));
        }

        // Eight more kiosks where the first is now, and rsync's copy of the
        // same version, with the publisher's times as rsync keeps them.
        QStringList kiosks;
        for (int copy = 0; copy < 8; ++copy) {
            kiosks << work.path() + QStringLiteral("/kiosk-%1").arg(copy);
            require(runProgram(QStringLiteral("cp"), {QStringLiteral("-a"), kiosk.path(), kiosks.last()}),
                    QStringLiteral("copying the kiosk"));
        }
        // The update is timed several times, each on a kiosk still at the
        // first version: one sync or one rsync of 0.1-0.2 s swings with the
        // moment's luck by a third.
        QStringList updateKiosks;
        for (int copy = 0; copy < kUpdateRepetitions; ++copy) {
            updateKiosks << work.path() + QStringLiteral("/kiosk-update-%1").arg(copy);
            require(runProgram(QStringLiteral("cp"), {QStringLiteral("-a"), kiosk.path(), updateKiosks.last()}),
                    QStringLiteral("copying the kiosk"));
        }
        // The engine's floor for the update: ostree alone pulling it into a
        // copy of the kiosk's repository, which holds the first version.
        const QString floorKiosk = work.path() + QStringLiteral("/kiosk-floor");
        require(runProgram(QStringLiteral("cp"), {QStringLiteral("-a"), kiosk.path(), floorKiosk}),
                QStringLiteral("copying the kiosk"));
        QStringList rsyncTargets;
        {
            const RsyncDaemon daemon(catalogue, work.path());
            for (int copy = 0; copy < kUpdateRepetitions; ++copy) {
                rsyncTargets << work.path() + QStringLiteral("/rsync-copy-%1/").arg(copy);
                require(runProgram(QStringLiteral("rsync"), {QStringLiteral("-a"), daemon.url(), rsyncTargets.last()}),
                        QStringLiteral("rsync of the first version"));
            }
        }

        // 1% of the documents' pictures changed.
        const QStringList leftOut{QStringLiteral("vitrana.ini"), QStringLiteral(".vitrana-build.json")};
        const QMap<QString, QByteArray> before = snapshot(catalogue, leftOut);
        QStringList pictures;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key().endsWith(QLatin1String(".jpg")) && it.key().startsWith(QLatin1String("Pictures/")))
                pictures << it.key();
        }
        int changedPictures = 0;
        for (int index = 0; index < pictures.size(); index += 100) {
            QImage image(catalogue + QLatin1Char('/') + pictures.at(index));
            image.invertPixels();
            if (!image.save(catalogue + QLatin1Char('/') + pictures.at(index), "JPEG", 85))
                throw Error(QStringLiteral("cannot change ") + pictures.at(index));
            ++changedPictures;
        }
        require(runTool(publish), QStringLiteral("the update's publish"));
        const QMap<QString, QByteArray> after = snapshot(catalogue, leftOut);
        qint64 changedBytes = 0;
        int changedFiles = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) != it.value()) {
                changedBytes += QFileInfo(catalogue + QLatin1Char('/') + it.key()).size();
                ++changedFiles;
            }
        }
        // Alternated, so that neither side has the quieter moments; the
        // bytes are the first sync's.
        QList<double> syncTimes;
        QList<double> rsyncTimes;
        qint64 updateBytes = 0;
        {
            const RsyncDaemon daemon(catalogue, work.path());
            for (int repetition = 0; repetition < kUpdateRepetitions; ++repetition) {
                const QString folder = updateKiosks.at(repetition);
                server.forgetRequests();
                ToolRun update;
                syncTimes << timed([&] {
                    update = runTool({QStringLiteral("sync"), folder + QStringLiteral("/catalogue"),
                                      QStringLiteral("--settings"), folder + QStringLiteral("/kiosk.ini")});
                });
                if (outcomeName(update) != QLatin1String("taken"))
                    throw Error(QStringLiteral("the update's sync: ") + update.output + update.errors);
                if (repetition == 0)
                    updateBytes = server.bytesSent();
                rsyncTimes << timed([&] {
                    require(runProgram(QStringLiteral("rsync"), {QStringLiteral("-a"), daemon.url(), rsyncTargets.at(repetition)}),
                            QStringLiteral("rsync of the update"));
                });
            }
        }
        print("update_bytes_vs_changed_files", double(updateBytes) / double(changedBytes), "<=1.1",
              QStringLiteral("(%1 of %2 pictures and the database: %3 files, %4 bytes changed, %5 bytes sent)")
                  .arg(changedPictures)
                  .arg(pictures.size())
                  .arg(changedFiles)
                  .arg(changedBytes)
                  .arg(updateBytes));
        const double updateSeconds = median(syncTimes);
        const double rsyncSeconds = median(rsyncTimes);
        print("update_vs_rsync_daemon", updateSeconds / rsyncSeconds, "<=1.2",
              QStringLiteral("(medians of %1 alternated: sync %2 s, rsync -a %3 s; sync %4 s, rsync -a %5 s)")
                  .arg(kUpdateRepetitions)
                  .arg(updateSeconds, 0, 'f', 3)
                  .arg(rsyncSeconds, 0, 'f', 3)
                  .arg(listed(syncTimes), listed(rsyncTimes)));
        {
            // One pull, as the engine does it, with the signature checks:
            // what is left over it is the sync's own (its look at the
            // commit before the pull, the checkout, the check and the swap).
            const double pullSeconds = ostreePullSeconds(floorKiosk + QStringLiteral("/catalogue.ostree"),
                                                         QStringLiteral("catalogue"),
                                                         QStringLiteral("ostree pull of the update"));
            printAgainstOstreePull("update_vs_ostree_pull", updateSeconds, pullSeconds, rsyncSeconds, "rsync -a");
        }

        // Eight kiosks take the same update at once.
        std::vector<std::unique_ptr<QProcess>> running;
        server.forgetRequests();
        const double eightSeconds = timed([&] {
            for (const QString &folder : kiosks) {
                running.push_back(std::make_unique<QProcess>());
                running.back()->start(QStringLiteral(VITRANA_CATALOG_TOOL),
                                      {QStringLiteral("sync"), folder + QStringLiteral("/catalogue"), QStringLiteral("--settings"),
                                       folder + QStringLiteral("/kiosk.ini")});
            }
            for (auto &process : running)
                process->waitForFinished(10 * 60 * 1000);
        });
        int taken = 0;
        QStringList errors;
        for (auto &process : running) {
            const QString outcome = QJsonDocument::fromJson(process->readAllStandardOutput().trimmed())
                                        .object()
                                        .value(QStringLiteral("outcome"))
                                        .toString();
            if (outcome == QLatin1String("taken"))
                ++taken;
            else
                errors << outcome + QLatin1Char(' ') + QString::fromUtf8(process->readAllStandardError()).trimmed();
        }
        int serverErrors = 0;
        for (const QString &request : server.requests()) {
            const int status = request.section(QLatin1Char(' '), 2, 2).toInt();
            serverErrors += status >= 500 ? 1 : 0;
        }
        std::printf("sync.eight_kiosks_at_once taken=%d/8 errors=%d server_errors=%d target: 8/8, 0 errors (%.1f s, "
                    "update alone %.1f s)%s\n",
                    taken, int(errors.size()), serverErrors, eightSeconds, updateSeconds,
                    errors.isEmpty() ? "" : qPrintable(QStringLiteral(": ") + errors.join(QStringLiteral("; "))));
        return taken == 8 && serverErrors == 0 ? 0 : 1;
    } catch (const Error &error) {
        std::fprintf(stderr, "bench_sync: %s\n", error.what());
        return 1;
    }
}
