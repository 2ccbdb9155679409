// Catalogues published by the catalogue tool into an OSTree repository that
// a real nginx serves on 127.0.0.1, and kiosks that fetch them: signed
// versions taken, an unsigned, foreign, tampered or replayed one refused
// with the shown catalogue untouched, a cut link resumed, a full disk
// refused and cleaned up, and the running kiosk showing what it took.

#include <random>

#include <sys/mount.h>
#include <sys/stat.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryFile>

#include "MainWindowFixture.h"
#include "MetricsSamples.h"
#include "SyncFixture.h"
#include "TcpForwarder.h"
#include "app/KioskMetrics.h"
#include "app/KioskSync.h"
#include "platform/SyncOutcome.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
constexpr int kTakenMs = 60000;
// Pictures of noise: what JPEGs of real pages cost to fetch.
constexpr int kPictures = 24;

QJsonObject outcomeOf(const ToolRun &run)
{
    return QJsonDocument::fromJson(run.output.trimmed().section(QLatin1Char('\n'), -1).toUtf8()).object();
}

QString outcomeName(const ToolRun &run)
{
    return outcomeOf(run).value(QStringLiteral("outcome")).toString();
}

QString described(const ToolRun &run)
{
    return QStringLiteral("exit %1\n%2\n%3").arg(run.exitCode).arg(run.output, run.errors);
}

void writeNoise(const QString &fileName, quint32 seed, int side = 360)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    if (!image.save(fileName, "JPEG", 90))
        throw Error(QStringLiteral("cannot write ") + fileName);
}

int links(const QString &fileName)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 ? int(info.st_nlink) : 0;
}

// The object files a repository holds, by name: those in place and those
// a fetch cut short left staged for the next.
QSet<QString> objectsIn(const QString &repository)
{
    QSet<QString> names;
    static const QRegularExpression object(QStringLiteral("/([0-9a-f]{2})/([0-9a-f]{62})\\.[a-z]+$"));
    QDirIterator it(repository, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QRegularExpressionMatch found = object.match(it.next());
        if (found.hasMatch())
            names.insert(found.captured(1) + found.captured(2));
    }
    return names;
}

// The commits a repository holds, whole or fetched only as metadata.
QSet<QString> commitsIn(const QString &repository)
{
    QSet<QString> names;
    static const QRegularExpression commit(QStringLiteral("/([0-9a-f]{2})/([0-9a-f]{62})\\.commit$"));
    QDirIterator it(repository + QStringLiteral("/objects"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QRegularExpressionMatch found = commit.match(it.next());
        if (found.hasMatch())
            names.insert(found.captured(1) + found.captured(2));
    }
    return names;
}

// The objects a web server was asked for, by the same names.
QSet<QString> objectsRequested(const WebServer &server)
{
    QSet<QString> names;
    static const QRegularExpression object(QStringLiteral("/objects/([0-9a-f]{2})/([0-9a-f]{62})\\.filez"));
    for (const QString &request : server.requests()) {
        const QRegularExpressionMatch found = object.match(request);
        if (found.hasMatch())
            names.insert(found.captured(1) + found.captured(2));
    }
    return names;
}
} // namespace

class SyncTest : public QObject
{
    Q_OBJECT

    WebServer m_server;
    std::unique_ptr<GpgHome> m_publisher;
    std::unique_ptr<GpgHome> m_stranger;
    std::unique_ptr<Sandbox> m_catalogue;
    QString m_repository;
    QString m_source;
    int m_versions = 0;

    // A catalogue in one language, with pictures of noise.
    void makeCatalogue(const QString &language)
    {
        m_catalogue = std::make_unique<Sandbox>();
        fillCatalogue(*m_catalogue, {language});
        m_catalogue->writeJpeg(QStringLiteral("NoImage.jpg"));
        for (int picture = 0; picture < kPictures; ++picture)
            writeNoise(m_catalogue->path(QStringLiteral("Pictures/%1/page-%2.jpg").arg(language).arg(picture)), picture);
    }

    // A new version: one picture changed.
    void changeOnePicture()
    {
        QDirIterator it(m_catalogue->folder() + QStringLiteral("Pictures"), {QStringLiteral("page-0.jpg")}, QDir::Files,
                        QDirIterator::Subdirectories);
        checked([&] { QVERIFY(it.hasNext()); });
        writeNoise(it.next(), 1000 + quint32(++m_versions));
    }

    ToolRun publish(const GpgHome *signer)
    {
        QStringList arguments{QStringLiteral("publish"), m_catalogue->folder(), m_repository};
        if (signer)
            arguments << QStringLiteral("--gpg-key") << signer->key() << QStringLiteral("--gpg-homedir") << signer->home();
        return runTool(arguments);
    }

    void publishSigned()
    {
        const ToolRun published = publish(m_publisher.get());
        checked([&] { QVERIFY2(published.exitCode == 0, qPrintable(described(published))); });
    }

    QString head() const
    {
        return runProgram(QStringLiteral("ostree"), {QStringLiteral("--repo=") + m_repository, QStringLiteral("rev-parse"),
                                                     QStringLiteral("vitrana/catalogue")})
            .output.trimmed();
    }

    // The catalogue folder committed to a branch and signed by the
    // publisher, as it stands, without a publish's checks; the commit. A
    // minute ahead: newer than the version shown, whatever second that
    // was published in.
    QString commitAsItStands(const QString &branch)
    {
        const ToolRun committed = runProgram(
            QStringLiteral("ostree"),
            {QStringLiteral("--repo=") + m_repository, QStringLiteral("commit"), QStringLiteral("--branch=") + branch,
             QStringLiteral("--tree=dir=") + m_catalogue->folder(), QStringLiteral("--owner-uid=0"),
             QStringLiteral("--owner-gid=0"), QStringLiteral("--canonical-permissions"),
             QStringLiteral("--timestamp=") + QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::ISODate),
             QStringLiteral("--gpg-sign=") + m_publisher->key(), QStringLiteral("--gpg-homedir=") + m_publisher->home()});
        checked([&] { QVERIFY2(committed.exitCode == 0, qPrintable(committed.errors)); });
        return committed.output.trimmed();
    }

    // Signs the summary anew, as a publish does.
    void resign()
    {
        const ToolRun summary = runProgram(QStringLiteral("ostree"),
                                           {QStringLiteral("--repo=") + m_repository, QStringLiteral("summary"),
                                            QStringLiteral("--update"), QStringLiteral("--gpg-sign=") + m_publisher->key(),
                                            QStringLiteral("--gpg-homedir=") + m_publisher->home()});
        checked([&] { QVERIFY2(summary.exitCode == 0, qPrintable(summary.errors)); });
    }

    void takeFirstVersion(const KioskFolder &kiosk)
    {
        publishSigned();
        const ToolRun synced = kiosk.sync();
        checked([&] {
            QVERIFY2(synced.exitCode == 0 && outcomeName(synced) == QLatin1String("taken"), qPrintable(described(synced)));
        });
    }

    QMap<QString, QByteArray> published() const
    {
        return snapshot(m_catalogue->folder(), {QStringLiteral("vitrana.ini"), QStringLiteral("VITRANA.GDB")});
    }
    static QMap<QString, QByteArray> shown(const KioskFolder &kiosk)
    {
        return snapshot(kiosk.catalogue(), {QStringLiteral("vitrana.ini"), QStringLiteral("VITRANA.GDB"),
                                            QStringLiteral(".vitrana-catalogue.json")});
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_server.running())
            QSKIP(WebServer::kMissing);
        setUpApplication();
        m_publisher = std::make_unique<GpgHome>(QStringLiteral("Vitrana publisher"));
        m_stranger = std::make_unique<GpgHome>(QStringLiteral("Someone else"));
    }

    void init()
    {
        static int number = 0;
        const QString name = QStringLiteral("sync-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++number);
        m_repository = m_server.root + QLatin1Char('/') + name;
        m_source = m_server.url + QLatin1Char('/') + name;
        makeCatalogue(QStringLiteral("TR"));
    }

    void cleanup()
    {
        QDir(m_repository).removeRecursively();
        m_catalogue.reset();
    }

    void cleanupTestCase()
    {
        m_publisher.reset();
        m_stranger.reset();
    }

    void publishListsSignedVersions()
    {
        const ToolRun none = runTool({QStringLiteral("publish"), QStringLiteral("--list"), m_repository});
        QCOMPARE(none.exitCode, 1);
        publishSigned();
        changeOnePicture();
        publishSigned();
        const ToolRun listed = runTool({QStringLiteral("publish"), QStringLiteral("--list"), m_repository});
        QVERIFY2(listed.exitCode == 0, qPrintable(described(listed)));
        const QStringList lines = listed.output.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        // Newest first; a version is its time and its content's checksum.
        static const QRegularExpression version(QStringLiteral("^(\\d{8}\\.\\d{6})-([0-9a-f]{12})  "));
        const QRegularExpressionMatch newest = version.match(lines.at(0));
        const QRegularExpressionMatch oldest = version.match(lines.at(1));
        QVERIFY2(newest.hasMatch() && oldest.hasMatch(), qPrintable(listed.output));
        QVERIFY(newest.captured(1) > oldest.captured(1));
        QVERIFY(newest.captured(2) != oldest.captured(2));
        QVERIFY(lines.at(0).contains(QStringLiteral("tool ") + QCoreApplication::applicationVersion())
                || lines.at(0).contains(QStringLiteral("tool 1.")));
        // Signed by the publisher's key; the site's settings stay home.
        const ToolRun shownCommit = runProgram(
            QStringLiteral("ostree"), {QStringLiteral("--repo=") + m_repository, QStringLiteral("show"), head()});
        QVERIFY2(shownCommit.output.contains(QStringLiteral("Found 1 signature")), qPrintable(shownCommit.output));
        QVERIFY2(shownCommit.output.contains(m_publisher->key().right(16)), qPrintable(shownCommit.output));
        const ToolRun files = runProgram(QStringLiteral("ostree"), {QStringLiteral("--repo=") + m_repository,
                                                                    QStringLiteral("ls"), head(), QStringLiteral("/")});
        QVERIFY(files.output.contains(QStringLiteral("VITRANA.GDB")));
        QVERIFY(!files.output.contains(QStringLiteral("vitrana.ini")));
        // The archive's objects are plain files a web server serves.
        QVERIFY(QFileInfo(m_repository + QStringLiteral("/summary.sig")).isFile());
    }

    void publishRefusesWhatBreaksBrowsing()
    {
        {
            auto writer = m_catalogue->writer();
            writer->addProduct({QStringLiteral("TAP"), 0, 0, namesIn(QStringLiteral("Second tap")), {}});
            writer->commit();
        }
        const ToolRun refused = publish(m_publisher.get());
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.errors.contains(QStringLiteral("duplicate-code")), qPrintable(described(refused)));
        QVERIFY(!QFileInfo::exists(m_repository + QStringLiteral("/refs/heads/vitrana/catalogue")));
    }

    void takesNewVersionsAndRollsBack()
    {
        KioskFolder kiosk(m_source, m_publisher->publicKeyFile());
        takeFirstVersion(kiosk);
        QCOMPARE(shown(kiosk), published());
        const QMap<QString, QByteArray> first = shown(kiosk);
        const ToolRun again = kiosk.sync();
        QVERIFY2(outcomeName(again) == QLatin1String("current"), qPrintable(described(again)));

        changeOnePicture();
        publishSigned();
        m_server.forgetRequests();
        const ToolRun taken = kiosk.sync();
        QVERIFY2(outcomeName(taken) == QLatin1String("taken"), qPrintable(described(taken)));
        QCOMPARE(shown(kiosk), published());
        QCOMPARE(snapshot(kiosk.previous(), {QStringLiteral("vitrana.ini"), QStringLiteral("VITRANA.GDB"),
                                             QStringLiteral(".vitrana-catalogue.json")}),
                 first);
        // Only what changed came over the network: one picture of 24 and
        // the database.
        const qint64 picture = QFileInfo(m_catalogue->folder() + QStringLiteral("Pictures/TR/page-0.jpg")).size();
        const qint64 database = QFileInfo(m_catalogue->databasePath()).size();
        QVERIFY2(m_server.bytesSent() < picture + database + 64 * 1024,
                 qPrintable(QStringLiteral("%1 bytes sent").arg(m_server.bytesSent())));
        // An unchanged picture is a hard link, not a copy.
        QVERIFY(links(kiosk.catalogue() + QStringLiteral("/Pictures/TR/page-5.jpg")) >= 2);
        // The database is a file of its own: every attachment writes to it.
        QCOMPARE(links(kiosk.catalogue() + QStringLiteral("/VITRANA.GDB")), 1);
        QCOMPARE(kiosk.entries(), (QStringList{QStringLiteral("catalogue"), QStringLiteral("catalogue.ostree"),
                                               QStringLiteral("catalogue.previous"), QStringLiteral("kiosk.ini")}));

        const ToolRun rolledBack = runTool({QStringLiteral("rollback"), kiosk.catalogue()});
        QVERIFY2(rolledBack.exitCode == 0, qPrintable(described(rolledBack)));
        QCOMPARE(shown(kiosk), first);
        // A rollback stands until a newer version is published.
        const ToolRun afterRollback = kiosk.sync();
        QVERIFY2(outcomeName(afterRollback) == QLatin1String("current"), qPrintable(described(afterRollback)));
        QCOMPARE(shown(kiosk), first);
    }

    // The engine is started for the check by attaching a copy of the shown
    // database meanwhile: the shown one is only read, its copy goes with
    // the attempt, and the check still finds what it found.
    void anUpdateOnlyReadsTheShownDatabase()
    {
        KioskFolder kiosk(m_source, m_publisher->publicKeyFile());
        takeFirstVersion(kiosk);
        QFile shownDatabase(kiosk.catalogue() + QStringLiteral("/VITRANA.GDB"));
        QVERIFY(shownDatabase.open(QIODevice::ReadOnly));
        const QByteArray before = shownDatabase.readAll();
        shownDatabase.close();

        changeOnePicture();
        publishSigned();
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QVERIFY(QDir().mkpath(scratch.filePath(QStringLiteral("engine"))));
        QVERIFY(QDir().mkpath(scratch.filePath(QStringLiteral("tmp"))));
        ToolRun taken;
        {
            // Where the sync's engine and its temporary files go, to look
            // at afterwards.
            const EnvironmentGuard engine("FIREBIRD_LOCK", QFile::encodeName(scratch.filePath(QStringLiteral("engine"))));
            const EnvironmentGuard temporary("TMPDIR", QFile::encodeName(scratch.filePath(QStringLiteral("tmp"))));
            taken = kiosk.sync();
        }
        QVERIFY2(outcomeName(taken) == QLatin1String("taken"), qPrintable(described(taken)));
        QCOMPARE(shown(kiosk), published());
        QFile replaced(kiosk.previous() + QStringLiteral("/VITRANA.GDB"));
        QVERIFY(replaced.open(QIODevice::ReadOnly));
        QVERIFY2(replaced.readAll() == before, "the database shown was written to");
        QCOMPARE(QDir(scratch.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A take leaves the version it replaced for the next attempt to prune,
    // which mostly finds the catalogue current; the second of two takes in
    // a row prunes. Never more than the one version behind is kept.
    void theRepositoryKeepsOneVersionBehindAtMost()
    {
        KioskFolder kiosk(m_source, m_publisher->publicKeyFile());
        const auto sync = [&](const char *expected) {
            const ToolRun run = kiosk.sync();
            checked([&] { QVERIFY2(outcomeName(run) == QLatin1String(expected), qPrintable(described(run))); });
        };
        takeFirstVersion(kiosk);
        const QString first = head();
        QCOMPARE(commitsIn(kiosk.repository()), QSet<QString>{first});
        const qsizetype oneVersion = objectsIn(kiosk.repository() + QStringLiteral("/objects")).size();

        changeOnePicture();
        publishSigned();
        sync("taken");
        const QString second = head();
        QCOMPARE(commitsIn(kiosk.repository()), (QSet<QString>{first, second}));
        sync("current");
        QCOMPARE(commitsIn(kiosk.repository()), QSet<QString>{second});
        QCOMPARE(objectsIn(kiosk.repository() + QStringLiteral("/objects")).size(), oneVersion);

        changeOnePicture();
        publishSigned();
        sync("taken");
        QCOMPARE(commitsIn(kiosk.repository()), (QSet<QString>{second, head()}));
        changeOnePicture();
        publishSigned();
        sync("taken");
        QCOMPARE(commitsIn(kiosk.repository()), QSet<QString>{head()});
        QCOMPARE(objectsIn(kiosk.repository() + QStringLiteral("/objects")).size(), oneVersion);
        QCOMPARE(shown(kiosk), published());
    }

    // A kiosk asks whether the summary changed by its time in whole
    // seconds; a new summary no later than the one it replaced (written
    // within the same second, or after the publisher's clock went back)
    // looked unchanged and the kiosk kept the old version.
    void eachSummaryIsLaterThanTheLast()
    {
        KioskFolder kiosk(m_source, m_publisher->publicKeyFile());
        takeFirstVersion(kiosk);
        const QDateTime ahead = QDateTime::currentDateTimeUtc().addSecs(5);
        for (const QString &name : {QStringLiteral("summary"), QStringLiteral("summary.sig")}) {
            QFile file(m_repository + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(ahead, QFileDevice::FileModificationTime));
        }
        changeOnePicture();
        publishSigned();
        for (const QString &name : {QStringLiteral("summary"), QStringLiteral("summary.sig")}) {
            const QDateTime written = QFileInfo(m_repository + QLatin1Char('/') + name).lastModified().toUTC();
            QVERIFY2(written.toSecsSinceEpoch() > ahead.toSecsSinceEpoch(),
                     qPrintable(QStringLiteral("%1 written at %2, the last at %3")
                                    .arg(name, written.toString(Qt::ISODate), ahead.toString(Qt::ISODate))));
        }
        const ToolRun taken = kiosk.sync();
        QVERIFY2(outcomeName(taken) == QLatin1String("taken"), qPrintable(described(taken)));
        QCOMPARE(shown(kiosk), published());
    }

    // Whatever rewrites the summary (another tool, a hand-run "ostree
    // summary -u") may do it within the second a kiosk read it: the same
    // time and size, which the web server takes for the same file.
    void summaryRewrittenWithinTheSecondIsRead()
    {
        KioskFolder kiosk(m_source, m_publisher->publicKeyFile());
        takeFirstVersion(kiosk);
        QMap<QString, QDateTime> read;
        for (const QString &name : {QStringLiteral("summary"), QStringLiteral("summary.sig")})
            read.insert(name, QFileInfo(m_repository + QLatin1Char('/') + name).lastModified());
        changeOnePicture();
        publishSigned();
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            QFile file(m_repository + QLatin1Char('/') + it.key());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(it.value(), QFileDevice::FileModificationTime));
        }
        const ToolRun taken = kiosk.sync();
        QVERIFY2(outcomeName(taken) == QLatin1String("taken"), qPrintable(described(taken)));
        QCOMPARE(shown(kiosk), published());
    }

    // The kiosk's key file is read at each attempt: a key added to it is
    // trusted from the next one, and nothing before then.
    void aKeyAddedToTheFileIsTrusted()
    {
        const QTemporaryDir keys;
        QVERIFY(keys.isValid());
        const QString keyFile = keys.filePath(QStringLiteral("publishers.gpg"));
        QVERIFY(QFile::copy(m_publisher->publicKeyFile(), keyFile));
        KioskFolder kiosk(m_source, keyFile);
        takeFirstVersion(kiosk);
        changeOnePicture();
        const ToolRun foreign = publish(m_stranger.get());
        QVERIFY2(foreign.exitCode == 0, qPrintable(described(foreign)));
        const ToolRun refused = kiosk.sync();
        QVERIFY2(outcomeName(refused) == QLatin1String("refused"), qPrintable(described(refused)));
        QFile file(keyFile);
        QFile stranger(m_stranger->publicKeyFile());
        QVERIFY(file.open(QIODevice::Append) && stranger.open(QIODevice::ReadOnly));
        QVERIFY(file.write(stranger.readAll()) > 0);
        file.close();
        const ToolRun taken = kiosk.sync();
        QVERIFY2(outcomeName(taken) == QLatin1String("taken"), qPrintable(described(taken)));
        QCOMPARE(shown(kiosk), published());
    }

    // The keys are imported into the kiosk's repository when the file
    // changes: a key taken out of the file is trusted no more.
    void aKeyTakenOutOfTheFileIsNoLongerTrusted()
    {
        const QTemporaryDir keys;
        QVERIFY(keys.isValid());
        const QString keyFile = keys.filePath(QStringLiteral("publishers.gpg"));
        QFile file(keyFile);
        QFile publisher(m_publisher->publicKeyFile());
        QFile stranger(m_stranger->publicKeyFile());
        QVERIFY(file.open(QIODevice::WriteOnly) && publisher.open(QIODevice::ReadOnly) && stranger.open(QIODevice::ReadOnly));
        const QByteArray publisherKey = publisher.readAll();
        QVERIFY(file.write(publisherKey + stranger.readAll()) > 0);
        file.close();
        KioskFolder kiosk(m_source, keyFile);
        takeFirstVersion(kiosk);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(publisherKey) > 0);
        file.close();
        changeOnePicture();
        const ToolRun foreign = publish(m_stranger.get());
        QVERIFY2(foreign.exitCode == 0, qPrintable(described(foreign)));
        const QMap<QString, QByteArray> before = snapshot(kiosk.catalogue());
        const ToolRun refused = kiosk.sync();
        QVERIFY2(outcomeName(refused) == QLatin1String("refused"), qPrintable(described(refused)));
        QCOMPARE(snapshot(kiosk.catalogue()), before);
    }

    // The publisher's key as gpg --armor writes it, read through gpg; a
    // commit of another key is still refused.
    void anArmouredKeyFileIsRead()
    {
        const QTemporaryDir keys;
        QVERIFY(keys.isValid());
        const QString keyFile = keys.filePath(QStringLiteral("publisher.asc"));
        const ToolRun exported =
            runProgram(QStringLiteral("gpg"), {QStringLiteral("--homedir"), m_publisher->home(), QStringLiteral("--batch"),
                                               QStringLiteral("--armor"), QStringLiteral("--output"), keyFile,
                                               QStringLiteral("--export"), m_publisher->key()});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.errors));
        KioskFolder kiosk(m_source, keyFile);
        takeFirstVersion(kiosk);
        QCOMPARE(shown(kiosk), published());
        changeOnePicture();
        const ToolRun foreign = publish(m_stranger.get());
        QVERIFY2(foreign.exitCode == 0, qPrintable(described(foreign)));
        const ToolRun refused = kiosk.sync();
        QVERIFY2(outcomeName(refused) == QLatin1String("refused"), qPrintable(described(refused)));
    }

    // A kiosk whose remote reads the key file at every check, as kiosks
    // once did, gets the remote with the keyring at its next attempt.
    void anOlderKiosksRemoteIsMadeAgain()
    {
        KioskFolder kiosk(m_source, m_publisher->publicKeyFile());
        takeFirstVersion(kiosk);
        const QString repo = QStringLiteral("--repo=") + kiosk.repository();
        QVERIFY(runProgram(QStringLiteral("ostree"), {repo, QStringLiteral("remote"), QStringLiteral("delete"),
                                                      QStringLiteral("catalogue")})
                    .exitCode
                == 0);
        const ToolRun added = runProgram(
            QStringLiteral("ostree"),
            {repo, QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("--set=gpg-verify=true"),
             QStringLiteral("--set=gpg-verify-summary=true"), QStringLiteral("--set=gpgkeypath=") + m_publisher->publicKeyFile(),
             QStringLiteral("catalogue"), m_source});
        QVERIFY2(added.exitCode == 0, qPrintable(added.errors));
        changeOnePicture();
        publishSigned();
        const ToolRun taken = kiosk.sync();
        QVERIFY2(outcomeName(taken) == QLatin1String("taken"), qPrintable(described(taken)));
        QCOMPARE(shown(kiosk), published());
        QFile config(kiosk.repository() + QStringLiteral("/config"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY(!config.readAll().contains("gpgkeypath"));
    }

    // A publish between an attempt's look at the signed commit and its
    // fetch: the fetch took the branch's new head, which no check had
    // looked at, and the checkout of the commit that was checked found its
    // files missing. The link holds the attempt's requests back once the
    // summary has come, while the folder's next version is published.
    void fullFetchTakesTheCommitItChecked()
    {
        TcpForwarder forwarder(QStringLiteral("127.0.0.1"), quint16(QUrl(m_server.url).port()));
        const QString name = QFileInfo(m_repository).fileName();
        KioskFolder kiosk(QStringLiteral("http://127.0.0.1:%1/%2").arg(forwarder.port()).arg(name),
                          m_publisher->publicKeyFile());
        takeFirstVersion(kiosk);
        changeOnePicture();
        publishSigned();
        const QString checked = head();
        const QMap<QString, QByteArray> checkedFiles = published();
        changeOnePicture();

        // The summary and its signature with their headers, and less than
        // the signed commit that comes next.
        qint64 summaryBytes = 1024;
        for (const QString &file : {QStringLiteral("summary"), QStringLiteral("summary.sig")})
            summaryBytes += QFileInfo(m_repository + QLatin1Char('/') + file).size();
        forwarder.switchAfter(summaryBytes, TcpForwarder::Mode::Swallow);
        QProcess sync;
        sync.start(QStringLiteral(VITRANA_CATALOG_TOOL),
                   {QStringLiteral("sync"), kiosk.catalogue(), QStringLiteral("--settings"), kiosk.settingsFile()});
        QTRY_VERIFY_WITH_TIMEOUT(forwarder.mode() == TcpForwarder::Mode::Swallow, 60000);
        publishSigned();
        forwarder.setMode(TcpForwarder::Mode::Pass);
        QVERIFY(sync.waitForFinished(120000));
        const ToolRun synced{sync.exitCode(), QString::fromUtf8(sync.readAllStandardOutput()),
                             QString::fromUtf8(sync.readAllStandardError())};

        QVERIFY(head() != checked);
        QVERIFY2(outcomeName(synced) == QLatin1String("taken"), qPrintable(described(synced)));
        QCOMPARE(outcomeOf(synced).value(QStringLiteral("commit")).toString(), checked);
        QCOMPARE(shown(kiosk), checkedFiles);
        // The next attempt looks at the newer one, and takes it.
        const ToolRun next = kiosk.sync();
        QVERIFY2(outcomeName(next) == QLatin1String("taken"), qPrintable(described(next)));
        QCOMPARE(outcomeOf(next).value(QStringLiteral("commit")).toString(), head());
        QCOMPARE(shown(kiosk), published());
    }

    // The publish commits shares of the files at once and then their
    // union: the same tree one commit of the folder makes, with the size
    // of every file for the kiosks' disk check.
    void publishInPartsStoresTheTreeOfOneCommit()
    {
        publishSigned();
        const QString repo = QStringLiteral("--repo=") + m_repository;
        const ToolRun published = runProgram(QStringLiteral("ostree"), {repo, QStringLiteral("show"), head()});
        QStringList arguments{repo,
                              QStringLiteral("commit"),
                              QStringLiteral("--orphan"),
                              QStringLiteral("--tree=dir=") + m_catalogue->folder(),
                              QStringLiteral("--owner-uid=0"),
                              QStringLiteral("--owner-gid=0"),
                              QStringLiteral("--canonical-permissions"),
                              QStringLiteral("--no-xattrs")};
        // The site's settings stay home, when there are any.
        QTemporaryFile skipList;
        if (QFileInfo::exists(m_catalogue->folder() + QStringLiteral("/vitrana.ini"))) {
            QVERIFY(skipList.open());
            skipList.write("/vitrana.ini\n");
            skipList.close();
            arguments << QStringLiteral("--skip-list=") + skipList.fileName();
        }
        const ToolRun single = runProgram(QStringLiteral("ostree"), arguments);
        QVERIFY2(single.exitCode == 0, qPrintable(single.errors));
        const ToolRun shownSingle =
            runProgram(QStringLiteral("ostree"), {repo, QStringLiteral("show"), single.output.trimmed()});
        static const QRegularExpression content(QStringLiteral("ContentChecksum:\\s*([0-9a-f]{64})"));
        const QString parts = content.match(published.output).captured(1);
        QVERIFY2(!parts.isEmpty(), qPrintable(published.output));
        QCOMPARE(parts, content.match(shownSingle.output).captured(1));
        int files = 0;
        for (QDirIterator it(m_catalogue->folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files += it.next().endsWith(QLatin1String("/vitrana.ini")) ? 0 : 1;
        const ToolRun sizes =
            runProgram(QStringLiteral("ostree"), {repo, QStringLiteral("show"), QStringLiteral("--print-sizes"), head()});
        QVERIFY2(sizes.output.contains(QStringLiteral("Number of objects (needed/total): 0/%1").arg(files)),
                 qPrintable(sizes.output));
    }

    // The check of a publish attached the folder's own database, and every
    // attachment writes its header: the same catalogue published again was
    // a new database, which every kiosk fetched again.
    void publishingTheSameFolderAgainStoresNothingNew()
    {
        const QMap<QString, QByteArray> built = snapshot(m_catalogue->folder());
        publishSigned();
        const QSet<QString> first = objectsIn(m_repository + QStringLiteral("/objects"));
        QCOMPARE(snapshot(m_catalogue->folder()), built);
        publishSigned();
        QCOMPARE(snapshot(m_catalogue->folder()), built);
        // The second publish's commits are new objects; no file is.
        const QSet<QString> added = objectsIn(m_repository + QStringLiteral("/objects")) - first;
        QDirIterator it(m_repository + QStringLiteral("/objects"), {QStringLiteral("*.filez")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileInfo().dir().dirName() + it.fileInfo().completeBaseName();
            QVERIFY2(!added.contains(name), qPrintable(QStringLiteral("a new file object %1").arg(name)));
        }
        const ToolRun listed = runTool({QStringLiteral("publish"), QStringLiteral("--list"), m_repository});
        const QStringList lines = listed.output.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), 1),
                 lines.at(1).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), 1));
    }

    void refusedUpdatesLeaveTheCatalogue_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unsigned commit") << QStringLiteral("unsigned") << QStringLiteral("GPG");
        QTest::newRow("unknown key") << QStringLiteral("stranger") << QStringLiteral("signature");
        QTest::newRow("tampered object") << QStringLiteral("tampered") << QStringLiteral("hecksum");
        QTest::newRow("older commit as the head") << QStringLiteral("replay") << QStringLiteral("older");
        // Signed by the publisher too, but bound to a branch of its own.
        QTest::newRow("another branch's commit as the head") << QStringLiteral("elsewhere") << QStringLiteral("binding");
        // The kiosk's own check, with the engine started beside the fetch.
        QTest::newRow("a catalogue that breaks browsing") << QStringLiteral("breaks browsing")
                                                          << QStringLiteral("duplicate-code");
    }

    void refusedUpdatesLeaveTheCatalogue()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        KioskFolder kiosk(m_source, m_publisher->publicKeyFile());
        takeFirstVersion(kiosk);
        const QString first = head();
        changeOnePicture();
        if (fault == QLatin1String("unsigned")) {
            const ToolRun published = publish(nullptr);
            QVERIFY2(published.exitCode == 0, qPrintable(described(published)));
        } else if (fault == QLatin1String("stranger")) {
            const ToolRun published = publish(m_stranger.get());
            QVERIFY2(published.exitCode == 0, qPrintable(described(published)));
        } else if (fault == QLatin1String("tampered")) {
            const QSet<QString> before = objectsIn(m_repository);
            publishSigned();
            // The changed picture's object: the largest new one.
            QString largest;
            QDirIterator it(m_repository + QStringLiteral("/objects"), {QStringLiteral("*.filez")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                const QString name = it.fileInfo().dir().dirName() + it.fileInfo().completeBaseName();
                if (!before.contains(name) && (largest.isEmpty() || it.fileInfo().size() > QFileInfo(largest).size()))
                    largest = it.filePath();
            }
            QVERIFY(!largest.isEmpty());
            QFile object(largest);
            QVERIFY(object.open(QIODevice::ReadWrite));
            object.seek(object.size() / 2);
            QByteArray bytes = object.read(16);
            for (char &byte : bytes)
                byte = char(~byte);
            object.seek(object.size() / 2);
            object.write(bytes);
        } else if (fault == QLatin1String("elsewhere")) {
            const QString commit = commitAsItStands(QStringLiteral("vitrana/elsewhere"));
            QVERIFY(!commit.isEmpty());
            QFile ref(m_repository + QStringLiteral("/refs/heads/vitrana/catalogue"));
            QVERIFY(ref.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ref.write(commit.toUtf8() + '\n');
            ref.close();
            resign();
        } else if (fault == QLatin1String("breaks browsing")) {
            // What a publish refuses, committed and signed past it.
            auto writer = m_catalogue->writer();
            writer->addProduct({QStringLiteral("TAP"), 0, 0, namesIn(QStringLiteral("Second tap")), {}});
            writer->commit();
            writer.reset();
            QVERIFY(!commitAsItStands(QStringLiteral("vitrana/catalogue")).isEmpty());
            resign();
        } else if (fault == QLatin1String("replay")) {
            publishSigned();
            const ToolRun second = kiosk.sync();
            QVERIFY2(outcomeName(second) == QLatin1String("taken"), qPrintable(described(second)));
            // The first version put back as the branch's head, signed anew.
            const ToolRun reset = runProgram(QStringLiteral("ostree"), {QStringLiteral("--repo=") + m_repository,
                                                                        QStringLiteral("reset"),
                                                                        QStringLiteral("vitrana/catalogue"), first});
            QVERIFY2(reset.exitCode == 0, qPrintable(reset.errors));
            resign();
        }
        const QMap<QString, QByteArray> before = snapshot(kiosk.catalogue());
        const QStringList entriesBefore = kiosk.entries();
        const ToolRun refused = kiosk.sync();
        // What the kiosk said, not only its exit code: the replay row once
        // ended 0, and nothing told why.
        QVERIFY2(refused.exitCode == 1, qPrintable(described(refused)));
        QVERIFY2(outcomeName(refused) == QLatin1String("refused"), qPrintable(described(refused)));
        QVERIFY2(outcomeOf(refused).value(QStringLiteral("reason")).toString().contains(reason),
                 qPrintable(described(refused)));
        QCOMPARE(snapshot(kiosk.catalogue()), before);
        QCOMPARE(kiosk.entries(), entriesBefore);
    }

    void bandwidthBound_data()
    {
        QTest::addColumn<bool>("trickleThere");
        QTest::newRow("under trickle") << true;
        QTest::newRow("trickle missing") << false;
    }

    // A bound on the fetch's bandwidth holds the whole sync process, whose
    // fetches run inside it: the pictures take at least what the bound
    // allows; without trickle to keep it the attempt is refused, and says
    // why.
    void bandwidthBound()
    {
        QFETCH(bool, trickleThere);
        publishSigned();
        qint64 pictures = 0;
        QDirIterator it(m_catalogue->folder() + QStringLiteral("Pictures"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            pictures += it.nextFileInfo().size();
        // About three seconds' worth; unbounded, a fraction of one.
        const int boundKb = int(pictures / 1024 / 3);
        KioskFolder kiosk(m_source, m_publisher->publicKeyFile());
        QSettings(kiosk.settingsFile(), QSettings::IniFormat).setValue(QStringLiteral("Sync/MaxKilobytesPerSecond"), boundKb);
        const QTemporaryDir emptyBin;
        QVERIFY(emptyBin.isValid());
        const QByteArray path = qgetenv("PATH");
        if (!trickleThere)
            qputenv("PATH", QFile::encodeName(emptyBin.path()));
        QElapsedTimer timer;
        timer.start();
        const ToolRun run = kiosk.sync();
        const qint64 elapsedMs = timer.elapsed();
        qputenv("PATH", path);
        if (!trickleThere) {
            QVERIFY2(outcomeName(run) == QLatin1String("refused"), qPrintable(described(run)));
            QVERIFY2(outcomeOf(run).value(QStringLiteral("reason")).toString().contains(QLatin1String("trickle")),
                     qPrintable(described(run)));
            QVERIFY(!QFileInfo::exists(kiosk.catalogue()));
            return;
        }
        QVERIFY2(outcomeName(run) == QLatin1String("taken"), qPrintable(described(run)));
        QCOMPARE(shown(kiosk), published());
        QVERIFY2(elapsedMs >= 1500, qPrintable(QStringLiteral("%1 bytes at %2 KB/s in %3 ms").arg(pictures).arg(boundKb).arg(elapsedMs)));
    }

    // A source that takes the connection and answers nothing: the fetch is
    // given up at the time limit, the attempt says so, and the next one
    // over a working link takes the version.
    void stalledFetchEndsAtItsTimeLimit()
    {
        TcpForwarder forwarder(QStringLiteral("127.0.0.1"), quint16(QUrl(m_server.url).port()), TcpForwarder::Mode::Swallow);
        const QString name = QFileInfo(m_repository).fileName();
        KioskFolder kiosk(QStringLiteral("http://127.0.0.1:%1/%2").arg(forwarder.port()).arg(name),
                          m_publisher->publicKeyFile());
        QSettings(kiosk.settingsFile(), QSettings::IniFormat).setValue(QStringLiteral("Sync/TimeoutSeconds"), 10);
        publishSigned();
        const ToolRun stalled = kiosk.sync();
        QVERIFY2(outcomeName(stalled) == QLatin1String("unreachable"), qPrintable(described(stalled)));
        QVERIFY2(outcomeOf(stalled).value(QStringLiteral("reason")).toString().contains(QLatin1String("no answer within 10 s")),
                 qPrintable(described(stalled)));
        QVERIFY(!QFileInfo::exists(kiosk.catalogue()));
        forwarder.setMode(TcpForwarder::Mode::Pass);
        const ToolRun taken = kiosk.sync();
        QVERIFY2(outcomeName(taken) == QLatin1String("taken"), qPrintable(described(taken)));
        QCOMPARE(shown(kiosk), published());
    }

    // The link is cut in the middle of the fetch: the next attempt fetches
    // only the objects the first did not finish.
    void interruptedFetchResumes()
    {
        KioskFolder kiosk(QString(), m_publisher->publicKeyFile());
        TcpForwarder forwarder(QStringLiteral("127.0.0.1"), quint16(QUrl(m_server.url).port()));
        const QString name = QFileInfo(m_repository).fileName();
        QSettings(kiosk.settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Sync/Source"), QStringLiteral("http://127.0.0.1:%1/%2").arg(forwarder.port()).arg(name));
        publishSigned();
        qint64 pictures = 0;
        QDirIterator it(m_catalogue->folder() + QStringLiteral("Pictures"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            pictures += it.nextFileInfo().size();
        // Half of the pictures' bytes, then nothing.
        forwarder.switchAfter(pictures / 2, TcpForwarder::Mode::Refuse);
        const ToolRun cut = kiosk.sync();
        QVERIFY2(outcomeName(cut) == QLatin1String("unreachable"), qPrintable(described(cut)));
        QVERIFY(!QFileInfo::exists(kiosk.catalogue()));
        const QSet<QString> kept = objectsIn(kiosk.repository());
        QVERIFY2(kept.size() > 3, qPrintable(QString::number(kept.size())));

        forwarder.setMode(TcpForwarder::Mode::Pass);
        m_server.forgetRequests();
        const ToolRun resumed = kiosk.sync();
        QVERIFY2(outcomeName(resumed) == QLatin1String("taken"), qPrintable(described(resumed)));
        const QSet<QString> fetchedAgain = objectsRequested(m_server) & kept;
        QVERIFY2(fetchedAgain.isEmpty(), qPrintable(QStringList(fetchedAgain.begin(), fetchedAgain.end()).join(QLatin1Char(' '))));
        QVERIFY(!objectsRequested(m_server).isEmpty());
        QCOMPARE(shown(kiosk), published());
    }

    // Something else fills the disk while the fetch waits on the network:
    // refused, the shown catalogue as it was, the partial fetch gone.
    void fullDiskIsRefused()
    {
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        if (::mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0, "size=48m") != 0)
            QSKIP("Mounting a small tmpfs needs root (CI runs as root): the full-disk case is not tried here");
        struct Unmount
        {
            QString path;
            ~Unmount() { ::umount2(QFile::encodeName(path).constData(), MNT_DETACH); }
        } unmount{mountPoint.path()};

        TcpForwarder forwarder(QStringLiteral("127.0.0.1"), quint16(QUrl(m_server.url).port()));
        const QString name = QFileInfo(m_repository).fileName();
        const QString source = QStringLiteral("http://127.0.0.1:%1/%2").arg(forwarder.port()).arg(name);
        {
            KioskFolder kiosk(source, m_publisher->publicKeyFile(), mountPoint.path());
            takeFirstVersion(kiosk);
            const QMap<QString, QByteArray> before = snapshot(kiosk.catalogue());
            // The next version: every picture new.
            for (int picture = 0; picture < kPictures; ++picture)
                writeNoise(m_catalogue->path(QStringLiteral("Pictures/TR/page-%1.jpg").arg(picture)), 5000 + picture);
            publishSigned();

            // The commit passes, then the link holds the objects back while
            // the disk fills.
            forwarder.switchAfter(8 * 1024, TcpForwarder::Mode::Swallow);
            QProcess sync;
            sync.start(QStringLiteral(VITRANA_CATALOG_TOOL),
                       {QStringLiteral("sync"), kiosk.catalogue(), QStringLiteral("--settings"), kiosk.settingsFile()});
            QTRY_VERIFY_WITH_TIMEOUT(forwarder.mode() == TcpForwarder::Mode::Swallow && forwarder.heldBytes() > 0, 60000);
            QFile filler(mountPoint.path() + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(1024 * 1024, 'x');
            while (filler.write(block) == block.size()) {
            }
            filler.resize(filler.size() - 512 * 1024);
            filler.close();
            forwarder.setMode(TcpForwarder::Mode::Pass);
            QVERIFY(sync.waitForFinished(120000));
            const ToolRun refused{sync.exitCode(), QString::fromUtf8(sync.readAllStandardOutput()),
                                  QString::fromUtf8(sync.readAllStandardError())};
            QVERIFY2(outcomeName(refused) == QLatin1String("refused"), qPrintable(described(refused)));
            QCOMPARE(snapshot(kiosk.catalogue()), before);
            // Nothing of the partial fetch is left: the disk has its space back.
            QCOMPARE(QDir(kiosk.repository() + QStringLiteral("/tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                         .filter(QStringLiteral("staging")),
                     QStringList());
            QCOMPARE(kiosk.entries(), (QStringList{QStringLiteral("catalogue"), QStringLiteral("catalogue.ostree"),
                                                   QStringLiteral("kiosk.ini")}));
            // With the space back, the next attempt takes it.
            QFile::remove(filler.fileName());
            const ToolRun taken = kiosk.sync();
            QVERIFY2(outcomeName(taken) == QLatin1String("taken"), qPrintable(described(taken)));
        }
    }

    // The running kiosk: the sync takes the published catalogue on its
    // worker, the window shows it at home; an unreachable source changes
    // nothing and tells the visitor nothing.
    void kioskShowsWhatItTook()
    {
        Sandbox shownFolder;
        fillCatalogue(shownFolder, {QStringLiteral("TR")});
        shownFolder.writeJpeg(QStringLiteral("NoImage.jpg"));
        makeCatalogue(QStringLiteral("DE"));
        publishSigned();
        QTemporaryDir settingsFolder;
        const QString metricsFile = settingsFolder.filePath(QStringLiteral("vitrana.prom"));
        const QString settingsFile = settingsFolder.path() + QStringLiteral("/kiosk.ini");
        {
            QSettings settings(settingsFile, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Sync/Source"), m_source);
            settings.setValue(QStringLiteral("Sync/GpgKeyFile"), m_publisher->publicKeyFile());
            settings.setValue(QStringLiteral("Status/MetricsFile"), metricsFile);
        }
        ProgramFolder::setPath(shownFolder.folder());
        Services services;
        services.settingsFile = settingsFile;
        services.catalogueTool = QStringLiteral(VITRANA_CATALOG_TOOL);
        Boxes boxes;
        MainWindow window(boxes.services(services));
        showAndSettle(window);
        const auto language = [&] { return child<QAbstractButton>(&window, QStringLiteral("btMTurkce"))->text(); };
        QCOMPARE(language(), QStringLiteral("Language TR"));

        KioskSync sync(settingsFile, shownFolder.folder(), services.catalogueTool);
        QVERIFY(sync.enabled());
        QSignalSpy attempts(&sync, &KioskSync::attempted);
        // The fleet's monitor hears of each attempt, as in the browser.
        auto *metrics = window.findChild<KioskMetrics *>();
        QVERIFY(metrics);
        metrics->watchSync(&sync);
        sync.attemptNow();
        // The window goes on while the worker fetches.
        QVERIFY(sync.attempting());
        QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 1, kTakenMs);
        QCOMPARE(attempts.at(0).at(0).value<SyncOutcome>().kind, SyncOutcome::Kind::Taken);
        QCOMPARE(sync.count(SyncOutcome::Kind::Taken), 1);
        QVERIFY(sync.lastSuccess().isValid());
        QTRY_COMPARE_WITH_TIMEOUT(language(), QStringLiteral("Language DE"), kTakenMs);
        const QString taken = QStringLiteral("vitrana_sync_attempts_total{result=\"taken\"}");
        const QString unreachable = QStringLiteral("vitrana_sync_attempts_total{result=\"unreachable\"}");
        // The version the sync brought is the catalogue the kiosk shows.
        const QString version = attempts.at(0).at(0).value<SyncOutcome>().version;
        const QString shown = QStringLiteral("vitrana_catalogue_info{version=\"%1\",source=\"%2\"}")
                                  .arg(version, window.settings().databaseName());
        QTRY_VERIFY_WITH_TIMEOUT(shows(metricsFile, {{taken, 1}, {unreachable, 0}, {shown, 1}}), 5000);
        const QMap<QString, double> samples = samplesIn(contentsOf(metricsFile));
        QVERIFY(samples.value(QStringLiteral("vitrana_sync_last_success_timestamp_seconds")) > 0);

        // The source gone: the catalogue stays, nothing is shown.
        QDir(m_repository).removeRecursively();
        sync.attemptNow();
        QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 2, kTakenMs);
        QCOMPARE(attempts.at(1).at(0).value<SyncOutcome>().kind, SyncOutcome::Kind::Unreachable);
        QTRY_VERIFY_WITH_TIMEOUT(shows(metricsFile, {{taken, 1}, {unreachable, 1}}), 5000);
        QCOMPARE(language(), QStringLiteral("Language DE"));
        QCOMPARE(boxes.errors(), QStringList());

        // Without [Sync] nothing is fetched.
        const QString plain = settingsFolder.path() + QStringLiteral("/plain.ini");
        QSettings(plain, QSettings::IniFormat).setValue(QStringLiteral("Kiosk/IdleSeconds"), 60);
        KioskSync none(plain, shownFolder.folder(), services.catalogueTool);
        QVERIFY(!none.enabled());
        none.attemptNow();
        QVERIFY(!none.attempting());
        QDir(QDir::cleanPath(shownFolder.folder()) + QStringLiteral(".previous")).removeRecursively();
        QDir(QDir::cleanPath(shownFolder.folder()) + QStringLiteral(".ostree")).removeRecursively();
    }
};

VITRANA_TEST_MAIN(SyncTest)
#include "test_sync.moc"
