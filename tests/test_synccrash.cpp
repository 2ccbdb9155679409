// The power cut during a kiosk's catalogue update: the sync, with the
// ostree it runs, is killed with SIGKILL at each write, rename, link and
// sync it makes in the kiosk's folder during one update, in turn. After
// each kill the folder shows a whole catalogue, the old or the new, never
// a mix of the two, it opens and passes the check a kiosk runs, and the
// next sync brings the new one.

#include <csignal>

#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "MainWindowFixture.h"
#include "SyncFixture.h"
#include "data/BrowsingBlockers.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
QString described(const ToolRun &run)
{
    return QStringLiteral("exit %1\n%2\n%3").arg(run.exitCode).arg(run.output, run.errors);
}

QString outcomeName(const ToolRun &run)
{
    return QJsonDocument::fromJson(run.output.trimmed().toUtf8()).object().value(QStringLiteral("outcome")).toString();
}

void writePicture(const QString &fileName, QColor colour)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QImage image(200, 280, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(fileName, "JPEG", 90))
        throw Error(QStringLiteral("cannot write ") + fileName);
}

// What makes one version's folder: its files but the database, which
// every attachment writes to, and the kiosk's own settings.
const QStringList kNotCompared = {QStringLiteral("VITRANA.GDB"), QStringLiteral("vitrana.ini"),
                                  QStringLiteral(".vitrana-catalogue.json")};
} // namespace

class SyncCrashTest : public QObject
{
    Q_OBJECT

    WebServer m_server;
    std::unique_ptr<GpgHome> m_publisher;
    std::unique_ptr<Sandbox> m_catalogue;
    QTemporaryDir m_work;
    QString m_repository;
    // A published version: its commit and what its folder holds.
    struct Version
    {
        QString commit;
        QMap<QString, QByteArray> files;
    };
    Version m_old;
    Version m_new;

    QString counterFile() const { return m_work.path() + QStringLiteral("/counter"); }
    QString templateFolder() const { return m_work.path() + QStringLiteral("/template"); }
    QString kioskFolder() const { return m_work.path() + QStringLiteral("/kiosk"); }
    QString catalogue() const { return kioskFolder() + QStringLiteral("/catalogue"); }
    QString settingsFile() const { return kioskFolder() + QStringLiteral("/kiosk.ini"); }

    void publish()
    {
        const ToolRun published =
            runTool({QStringLiteral("publish"), m_catalogue->folder(), m_repository, QStringLiteral("--gpg-key"),
                     m_publisher->key(), QStringLiteral("--gpg-homedir"), m_publisher->home()});
        checked([&] { QVERIFY2(published.exitCode == 0, qPrintable(described(published))); });
    }

    QString head() const
    {
        return runProgram(QStringLiteral("ostree"), {QStringLiteral("--repo=") + m_repository, QStringLiteral("rev-parse"),
                                                     QStringLiteral("vitrana/catalogue")})
            .output.trimmed();
    }

    ToolRun sync() const
    {
        return runTool({QStringLiteral("sync"), catalogue(), QStringLiteral("--settings"), settingsFile()});
    }

    // The kiosk as it was before the update: the old version shown.
    void restoreKiosk() const
    {
        QDir(kioskFolder()).removeRecursively();
        // cp keeps the hard links between the shown files and the repository.
        const ToolRun copied = runProgram(QStringLiteral("cp"), {QStringLiteral("-a"), templateFolder(), kioskFolder()});
        checked([&] { QVERIFY2(copied.exitCode == 0, qPrintable(copied.errors)); });
    }

    // The sync in a process group of its own, with the crash points
    // preloaded; at == 0 only counts. Returns the points counted.
    qint64 syncWithCrashPoint(qint64 at) const
    {
        QFile counter(counterFile());
        checked([&] {
            QVERIFY(counter.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(counter.write(QByteArray(8, '\0')), qint64(8));
        });
        counter.close();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VITRANA_CRASH_POINTS));
        environment.insert(QStringLiteral("VITRANA_CRASH_COUNTER"), counterFile());
        environment.insert(QStringLiteral("VITRANA_CRASH_AT"), QString::number(at));
        environment.insert(QStringLiteral("VITRANA_CRASH_GROUP"), QStringLiteral("1"));
        // The update's own moments: what it does in the kiosk's folder.
        environment.insert(QStringLiteral("VITRANA_CRASH_ONLY"), kioskFolder());
        process.setProcessEnvironment(environment);
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(QStringLiteral(VITRANA_CATALOG_TOOL),
                      {QStringLiteral("sync"), catalogue(), QStringLiteral("--settings"), settingsFile()});
        checked([&] { QVERIFY2(process.waitForFinished(120000), "the sync did not end"); });
        checked([&] { QVERIFY(counter.open(QIODevice::ReadOnly)); });
        const QByteArray count = counter.readAll();
        qint64 points = 0;
        std::memcpy(&points, count.constData(), sizeof points);
        if (at == 0)
            checked([&] {
                QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                         qPrintable(QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())));
            });
        return points;
    }

    // "old" or "new" when the folder holds that version whole; with the
    // check, the database opens and nothing in it would break browsing.
    // Otherwise what is wrong with it.
    QString wholeVersion(bool check = true) const
    {
        if (!QFileInfo(catalogue()).isDir())
            return QStringLiteral("no catalogue folder");
        QFile record(catalogue() + QStringLiteral("/.vitrana-catalogue.json"));
        if (!record.open(QIODevice::ReadOnly))
            return QStringLiteral("no version record");
        const QString commit = QJsonDocument::fromJson(record.readAll()).object().value(QStringLiteral("commit")).toString();
        const QMap<QString, QByteArray> files = snapshot(catalogue(), kNotCompared);
        const auto named = [](bool old, bool isNew) { return old ? "old" : isNew ? "new" : "neither"; };
        const char *byRecord = named(commit == m_old.commit, commit == m_new.commit);
        const char *byFiles = named(files == m_old.files, files == m_new.files);
        if (qstrcmp(byRecord, byFiles) != 0 || qstrcmp(byRecord, "neither") == 0)
            return QStringLiteral("the record says %1 but the files are %2").arg(byRecord, byFiles);
        const QString version = QLatin1String(byRecord);
        if (!check)
            return version;
        const ToolRun checkRun = runTool({QStringLiteral("check"), QStringLiteral("--json"), catalogue()});
        const QJsonDocument findings = QJsonDocument::fromJson(checkRun.output.toUtf8());
        if ((checkRun.exitCode != 0 && checkRun.exitCode != 1) || !findings.isArray())
            return QStringLiteral("the check failed: ") + described(checkRun);
        for (const QJsonValue &finding : findings.array())
            if (blocksBrowsing(finding.toObject().value(QStringLiteral("kind")).toString()))
                return QStringLiteral("the check finds: ") + described(checkRun);
        return version;
    }

    static bool whole(const QString &shown) { return shown == QLatin1String("old") || shown == QLatin1String("new"); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_server.running())
            QSKIP(WebServer::kMissing);
        QVERIFY(m_work.isValid());
        m_publisher = std::make_unique<GpgHome>(QStringLiteral("Vitrana publisher"));
        m_repository = m_server.root + QStringLiteral("/sync-crash-%1").arg(QCoreApplication::applicationPid());
        m_catalogue = std::make_unique<Sandbox>();
        fillCatalogue(*m_catalogue, {QStringLiteral("TR")});
        m_catalogue->writeJpeg(QStringLiteral("NoImage.jpg"));
        for (int picture = 0; picture < 4; ++picture)
            writePicture(m_catalogue->path(QStringLiteral("Pictures/TR/page-%1.jpg").arg(picture)), QColor(40 * picture, 90, 160));
        publish();
        m_old = {head(), snapshot(m_catalogue->folder(), kNotCompared)};

        QDir().mkpath(templateFolder());
        {
            QSettings settings(templateFolder() + QStringLiteral("/kiosk.ini"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Sync/Source"), m_server.url + QLatin1Char('/') + QFileInfo(m_repository).fileName());
            settings.setValue(QStringLiteral("Sync/GpgKeyFile"), m_publisher->publicKeyFile());
        }
        const ToolRun first = runTool({QStringLiteral("sync"), templateFolder() + QStringLiteral("/catalogue"),
                                       QStringLiteral("--settings"), templateFolder() + QStringLiteral("/kiosk.ini")});
        QVERIFY2(outcomeName(first) == QLatin1String("taken"), qPrintable(described(first)));

        // The update: one picture changed, one added, and the database.
        writePicture(m_catalogue->path(QStringLiteral("Pictures/TR/page-1.jpg")), Qt::darkGreen);
        writePicture(m_catalogue->path(QStringLiteral("Pictures/TR/page-9.jpg")), Qt::darkRed);
        publish();
        m_new = {head(), snapshot(m_catalogue->folder(), kNotCompared)};
        QVERIFY(m_old.files != m_new.files);
    }

    void cleanupTestCase()
    {
        if (!m_repository.isEmpty())
            QDir(m_repository).removeRecursively();
        m_publisher.reset();
    }

    // Every moment takes about half a second (a restored kiosk, a killed
    // sync and the next one): the full check tries a spread of them and
    // every one of the last, where the check, the swap and the clean-up
    // are; VITRANA_SYNC_CRASH_POINTS=all tries them all.
    static QList<qint64> chosenPoints(qint64 points)
    {
        constexpr qint64 kSpread = 16;
        constexpr qint64 kLast = 8;
        QList<qint64> chosen;
        const bool all = qEnvironmentVariable("VITRANA_SYNC_CRASH_POINTS") == QLatin1String("all");
        for (qint64 at = 1; at <= points; ++at) {
            const bool spread = (at - 1) * (kSpread - 1) % (points - 1) < kSpread - 1;
            if (all || spread || at > points - kLast)
                chosen << at;
        }
        return chosen;
    }

    void everyCrashPointLeavesAWholeCatalogue()
    {
        restoreKiosk();
        const qint64 points = syncWithCrashPoint(0);
        QCOMPARE(wholeVersion(), QStringLiteral("new"));
        QVERIFY2(points > 10, qPrintable(QString::number(points)));

        QStringList broken;
        int oldShown = 0;
        int newShown = 0;
        const QList<qint64> chosen = chosenPoints(points);
        for (const qint64 at : chosen) {
            restoreKiosk();
            syncWithCrashPoint(at);
            const QString shown = wholeVersion();
            if (!whole(shown))
                broken << QStringLiteral("crash point %1: %2").arg(at).arg(shown);
            else
                (shown == QLatin1String("old") ? oldShown : newShown) += 1;
            const ToolRun next = sync();
            const QString after = wholeVersion(false);
            if (next.exitCode != 0 || after != QLatin1String("new"))
                broken << QStringLiteral("crash point %1: the next sync left %2: %3").arg(at).arg(after, described(next));
            qInfo("Crash point %lld of %lld: the %s catalogue shown, the next sync took %s", static_cast<long long>(at),
                  static_cast<long long>(points), qPrintable(shown), qPrintable(after));
        }
        qInfo("Crash points tried: %d of %lld; broken catalogues: %d (old shown after %d, new after %d)",
              int(chosen.size()), static_cast<long long>(points), int(broken.size()), oldShown, newShown);
        QCOMPARE(broken, QStringList());
    }
};

VITRANA_TEST_MAIN(SyncCrashTest)
#include "test_synccrash.moc"
