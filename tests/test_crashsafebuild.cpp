// A catalogue build killed at any moment leaves a complete catalogue where
// the kiosks look, the old one or the new one, and the next build
// finishes. The real tool is killed with SIGKILL by a preloaded library at
// each write, rename and sync of a small build in turn; after each kill
// the folder is opened as a kiosk opens it and compared, file by file and
// row by row, with the two catalogues built whole.

#include <cstring>
#include <optional>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "AuthoringSources.h"
#include "TestSupport.h"
#include "platform/Settings.h"
#include "tools/CatalogueBuilder.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {

// What a kiosk would show from a catalogue folder: every file's content
// but the database's, which differs byte by byte between two builds of
// the same content, and every row of the database read through the data
// module.
struct Shown
{
    QMap<QString, QByteArray> files;
    QStringList rows;
    bool operator==(const Shown &) const = default;
};

Shown shownCatalogue(const QString &folder)
{
    Shown shown;
    shown.files = snapshot(folder);
    shown.files.remove(QLatin1String(Settings::kDatabaseFile));
    shown.rows = catalogueRows(folder + QLatin1Char('/') + QLatin1String(Settings::kDatabaseFile));
    return shown;
}

// Two languages, two products; the old catalogue has one document, the
// new one keeps it, whose pictures are then taken from the old, adds one
// drawn anew and renames a product. Few files, so every moment of the
// build can be killed at in a test's time.
void writeSources(const QString &source, bool next)
{
    CatalogueContent content = smallContent();
    content.products[0].documents = {QStringLiteral("P1.pdf"), QString()};
    content.products[1].documents = {QString(), next ? QStringLiteral("P2.pdf") : QString()};
    if (next)
        content.products[1].names[0] = QStringLiteral("Tile P2, new");
    writeCatalogueSheets(content, source);
    writePdf(source + QStringLiteral("/Pictures/EN/P1.pdf"), 1);
    if (next)
        writePdf(source + QStringLiteral("/Pictures/TR/P2.pdf"), 1, Qt::cyan);
}

// Where the preloaded library kills the build: at the given moment of
// those it counts.
struct Kill
{
    qint64 at = 0; // 0 only counts
    QString ignore;
    QString only;
};

struct ToolRun
{
    bool killed = false;
    int exitCode = -1;
    QString errors;
};

} // namespace

class CrashSafeBuildTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedAtEveryWriteRenameAndSync_data();
    void killedAtEveryWriteRenameAndSync();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // The tool builds `source` into `out`, under the library when a kill
    // is given.
    ToolRun build(const QString &source, const QString &out, const std::optional<Kill> &kill = std::nullopt);
    qint64 counted() const;

    QTemporaryDir m_dir;
    Shown m_old;
    Shown m_new;
};

ToolRun CrashSafeBuildTest::build(const QString &source, const QString &out, const std::optional<Kill> &kill)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (kill) {
        QFile counter(path(QStringLiteral("counter")));
        if (!counter.open(QIODevice::WriteOnly) || counter.write(QByteArray(8, '\0')) != 8)
            throw Error(QStringLiteral("cannot reset the count"));
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VITRANA_CRASH_POINTS));
        environment.insert(QStringLiteral("VITRANA_CRASH_COUNTER"), counter.fileName());
        environment.insert(QStringLiteral("VITRANA_CRASH_AT"), QString::number(kill->at));
        environment.insert(QStringLiteral("VITRANA_CRASH_IGNORE"), kill->ignore);
        environment.insert(QStringLiteral("VITRANA_CRASH_ONLY"), kill->only);
        environment.insert(QStringLiteral("VITRANA_CRASH_LOG"), path(QStringLiteral("points.log")));
        QFile::remove(path(QStringLiteral("points.log")));
        // The address sanitizer wants its runtime loaded first; the
        // preloaded library is built without it and intercepts nothing it
        // needs.
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizer + (sanitizer.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
    }
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(VITRANA_CATALOG_TOOL), {QStringLiteral("build"), source, out});
    ToolRun run;
    if (!tool.waitForFinished(5 * 60 * 1000)) {
        tool.kill();
        tool.waitForFinished();
        run.errors = QStringLiteral("the tool did not finish");
        return run;
    }
    run.killed = tool.exitStatus() == QProcess::CrashExit;
    run.exitCode = run.killed ? -1 : tool.exitCode();
    run.errors = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

qint64 CrashSafeBuildTest::counted() const
{
    QFile counter(path(QStringLiteral("counter")));
    if (!counter.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = counter.read(8);
    qint64 value = 0;
    std::memcpy(&value, bytes.constData(), std::min<qsizetype>(bytes.size(), 8));
    return value;
}

void CrashSafeBuildTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeSources(path(QStringLiteral("old-src")), false);
    writeSources(path(QStringLiteral("new-src")), true);
    for (const auto &[source, out, shown] : {std::tuple{"old-src", "old-whole", &m_old}, {"new-src", "new-whole", &m_new}}) {
        const ToolRun run = build(path(QLatin1String(source)), path(QLatin1String(out)));
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        *shown = shownCatalogue(path(QLatin1String(out)));
    }
    QVERIFY(m_old.files.size() >= 5);
    QVERIFY(m_new.files.size() > m_old.files.size());
    QVERIFY(m_old.rows != m_new.rows);
}

void CrashSafeBuildTest::killedAtEveryWriteRenameAndSync_data()
{
    const QString database = QLatin1String(Settings::kDatabaseFile);
    QTest::addColumn<QString>("ignore");
    QTest::addColumn<QString>("only");
    QTest::addColumn<int>("tried");
    // Every moment but the database engine's page writes, which are over a
    // thousand and all in the folder no kiosk looks at: of them, a few
    // spread from the first to the last.
    QTest::newRow("every file, folder and swap") << database << QString() << 0;
    QTest::newRow("the database engine's writes") << QString() << database << 6;
}

void CrashSafeBuildTest::killedAtEveryWriteRenameAndSync()
{
    QFETCH(QString, ignore);
    QFETCH(QString, only);
    QFETCH(int, tried);
    const QString oldSource = path(QStringLiteral("old-src"));
    const QString newSource = path(QStringLiteral("new-src"));
    const QString out = path(QStringLiteral("shown"));
    ToolRun run = build(oldSource, out);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));

    // How many moments a whole build from the old catalogue to the new has.
    run = build(newSource, out, Kill{0, ignore, only});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const qint64 points = counted();
    QVERIFY(points > 20);
    run = build(oldSource, out);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QList<qint64> chosen;
    for (qint64 point = 1; point <= points; ++point)
        chosen << point;
    if (tried > 1) {
        chosen.clear();
        for (int i = 0; i < tried; ++i)
            chosen << 1 + (points - 1) * i / (tried - 1);
    }

    int killed = 0, shownOld = 0, shownNew = 0;
    QStringList broken;
    for (const qint64 point : chosen) {
        run = build(newSource, out, Kill{point, ignore, only});
        // Threads draw the documents, so a build's count can differ by a
        // call or two from the counted one; a build that ran out of moments
        // before the chosen one finished whole.
        if (run.killed)
            ++killed;
        else
            QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QString killedAt = QString::number(point);
        QFile log(path(QStringLiteral("points.log")));
        if (run.killed && log.open(QIODevice::ReadOnly))
            killedAt = QString::fromUtf8(log.readAll().trimmed().split('\n').constLast());
        try {
            const Shown shown = shownCatalogue(out);
            if (shown == m_old)
                ++shownOld;
            else if (shown == m_new)
                ++shownNew;
            else
                broken << QStringLiteral("killed at %1: neither catalogue").arg(killedAt);
        } catch (const Error &error) {
            broken << QStringLiteral("killed at %1: %2").arg(killedAt, error.message());
        }
        // The next build, by the library the tool runs, to save starting
        // the database engine once more each time.
        try {
            CatalogueBuilder().build(oldSource, out);
        } catch (const Error &error) {
            QFAIL(qPrintable(QStringLiteral("the build after a kill at %1 failed: %2").arg(killedAt, error.message())));
        }
        QVERIFY2(shownCatalogue(out) == m_old, qPrintable(QStringLiteral("after a kill at %1").arg(killedAt)));
    }
    qInfo("%lld moments counted, %d tried, %d killed the build; shown after the kill: %d old, %d new, %d broken",
          static_cast<long long>(points), int(chosen.size()), killed, shownOld, shownNew, int(broken.size()));
    QCOMPARE(broken, QStringList());
    QVERIFY(killed >= chosen.size() - 2);
    // Killed once the new catalogue was swapped in, the new one is shown.
    if (tried == 0)
        QVERIFY(shownNew > 0);
    // The folders left by the killed builds are gone.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".shown.building-*")}, QDir::Dirs | QDir::Hidden),
             QStringList());
}

VITRANA_TEST_MAIN(CrashSafeBuildTest)
#include "test_crashsafebuild.moc"
