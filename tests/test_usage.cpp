// Usage counts: the daily CSV files, what the browser adds to them while a
// visitor browses, a folder that cannot be written, and the catalogue
// tool's stats over a folder of them.

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include "MainWindowFixture.h"
#include "platform/CsvFile.h"
#include "platform/UsageLog.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
// Lines are written on a thread of their own; a test waits this long.
constexpr int kWrittenMs = 10000;
} // namespace

// Each test gets a Sandbox of its own and a clock set back to the same moment, so file names and
// times can be written out as constants. A test records lines, waits until they are written, and
// only then reads the files back, either itself or through the catalogue tool.
class UsageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    // The time the logs are told. Moving it on by a day makes the next line go to the next day's
    // file.
    QDateTime m_now;

    UsageLog::Clock clock()
    {
        // Captures this rather than the value, so a log that is already running sees a later
        // change of m_now.
        return [this] { return m_now; };
    }

    static QList<QStringList> rowsOf(const QString &file)
    {
        QList<QStringList> rows;
        // QVERIFY2 and QCOMPARE leave a failed check with a bare return, which a function
        // returning a list cannot contain. The lambda returns nothing, so they can be used inside
        // it.
        checked([&] {
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
            const CsvTable table = CsvTable::read(file);
            QCOMPARE(table.header(), UsageLog::header());
            for (const CsvTable::Row &row : table.rows())
                rows << row.cells;
        });
        return rows;
    }

    static QByteArray bytesOf(const QString &file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read ") + file, __FILE__, __LINE__);
        return in.readAll();
    }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }
    void init()
    {
        m_sandbox = std::make_unique<Sandbox>();
        m_now = QDateTime(QDate(2026, 12, 15), QTime(10, 30, 5));
    }
    void cleanup() { m_sandbox.reset(); }

    void linesOfTheDay()
    {
        m_sandbox->makeFolder(QStringLiteral("stats"));
        UsageLog log(m_sandbox->path(QStringLiteral("stats")), clock());
        log.recordLanguageChosen(QStringLiteral("English"));
        log.recordProductShown(QStringLiteral("English"), QStringLiteral("TAP"));
        // The comma, the quotes and the letters outside ASCII test the quoting and the UTF-8
        // encoding in one line.
        log.recordSearch(QStringLiteral("Türkçe"), QStringLiteral("lavabo, \"beyaz\" ı"));
        // The clock moves on before anything has been waited for. The first three lines must still
        // carry the 15th, so the time that counts is that of the recording, not of the writing.
        m_now = m_now.addDays(1);
        log.recordProductShown(QStringLiteral("Türkçe"), QStringLiteral("SINK"));
        QVERIFY(log.waitForWritten(kWrittenMs));

        const QString first = m_sandbox->path(QStringLiteral("stats/usage-2026-12-15.csv"));
        QCOMPARE(rowsOf(first), (QList<QStringList>{
                                    {"2026-12-15T10:30:05", "language", "English", ""},
                                    {"2026-12-15T10:30:05", "product", "English", "TAP"},
                                    {"2026-12-15T10:30:05", "search", "Türkçe", "lavabo, \"beyaz\" ı"},
                                }));
        // Quoted as spreadsheet programs read it, one header per file.
        QVERIFY(bytesOf(first).endsWith("\"2026-12-15T10:30:05\",\"search\",\"T\xc3\xbcrk\xc3\xa7"
                                        "e\",\"lavabo, \"\"beyaz\"\" \xc4\xb1\"\r\n"));
        // A single row, with the header checked by rowsOf: the second day starts a file of its
        // own.
        QCOMPARE(rowsOf(m_sandbox->path(QStringLiteral("stats/usage-2026-12-16.csv"))),
                 (QList<QStringList>{{"2026-12-16T10:30:05", "product", "Türkçe", "SINK"}}));
    }

    void nothingWithoutAFolder()
    {
        UsageLog log(QString(), clock());
        // An empty folder name turns counting off. Recording stays allowed and does nothing, so
        // callers need not ask first.
        QVERIFY(!log.enabled());
        log.recordProductShown(QStringLiteral("English"), QStringLiteral("TAP"));
        QCOMPARE(QDir(m_sandbox->folder()).entryList({QStringLiteral("usage-*")}, QDir::Files), QStringList());
    }

    void unwritableFolderIsToldOnce()
    {
        // A file where the folder should be: nothing can be made in it.
        m_sandbox->writeFile(QStringLiteral("stats"), "not a folder");
        UsageLog log(m_sandbox->path(QStringLiteral("stats")), clock());
        // Uses up one such warning, and fails the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Usage counts cannot be written")));
        log.recordProductShown(QStringLiteral("English"), QStringLiteral("TAP"));
        QVERIFY(log.waitForWritten(kWrittenMs));
        // From here on the same warning is a failure. This has to follow the first wait, because
        // the expected warning may come only once the line is tried.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Usage counts")));
        log.recordSearch(QStringLiteral("English"), QStringLiteral("tap"));
        log.recordLanguageChosen(QStringLiteral("English"));
        QVERIFY(log.waitForWritten(kWrittenMs));
    }

    // The folder the settings name is the program's own: made with its
    // parents when missing, not a reason to count nothing.
    void missingFolderIsMade()
    {
        // Four folders are missing here, var, lib, vitrana and stats, so making only the last one
        // would not be enough.
        const QString folder = m_sandbox->path(QStringLiteral("var/lib/vitrana/stats"));
        UsageLog log(folder, clock());
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Usage counts")));
        log.recordProductShown(QStringLiteral("English"), QStringLiteral("TAP"));
        QVERIFY(log.waitForWritten(kWrittenMs));
        QCOMPARE(rowsOf(folder + QStringLiteral("/usage-2026-12-15.csv")),
                 (QList<QStringList>{{"2026-12-15T10:30:05", "product", "English", "TAP"}}));
    }

    // A card that does not answer: here the day's file is a pipe nobody
    // reads yet, where writing waits. Recording returns at once, and the
    // line arrives once the other end reads.
    void aStalledCardDoesNotStallTheCaller()
    {
        m_sandbox->makeFolder(QStringLiteral("stats"));
        const QString pipe = m_sandbox->path(QStringLiteral("stats/usage-2026-12-15.csv"));
        // The pipe must have the very name the log derives from m_now. Opening a pipe for writing
        // waits until somebody opens it for reading, which stands in for the card.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        UsageLog log(m_sandbox->path(QStringLiteral("stats")), clock());
        QElapsedTimer timer;
        timer.start();
        log.recordProductShown(QStringLiteral("English"), QStringLiteral("TAP"));
        log.recordSearch(QStringLiteral("English"), QStringLiteral("tap"));
        // Both calls together get one second, far more than queueing takes, while a caller that
        // waited for the pipe would not come back at all.
        QVERIFY2(timer.elapsed() < 1000, "recording waited for the card");
        // With no time to wait, this must report lines still pending. It shows that the pipe
        // really held the writing up, so the check above was not passed by a quick write.
        QVERIFY(!log.waitForWritten(0));
        QFile reader(pipe);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        QByteArray read;
        // The condition is evaluated again until it holds, and each pass appends to what was read,
        // so a line arriving in pieces is still found.
        QTRY_VERIFY((read += reader.readAll()).contains("\"TAP\""));
        QVERIFY(log.waitForWritten(kWrittenMs));
    }

    void browsingIsCounted()
    {
        Boxes boxes;
        fillCatalogue(*m_sandbox);
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"));
        // Written before the window starts, so that it finds the folder in its settings. The
        // relative name is expected to end up inside the sandbox.
        m_sandbox->writeFile(QStringLiteral("vitrana.ini"), "[Stats]\nFolder=stats\n");
        m_sandbox->makeFolder(QStringLiteral("stats"));
        std::unique_ptr<MainWindow> window;
        startWindow(window, boxes);
        DataAwareList *products = openFirstGroupsProducts(*window);
        // Row 1 is the second product, the SINK expected below.
        products->dataSet()->setCurrentRow(1);
        QTest::keyClick(products, Qt::Key_Return);
        click(window.get(), QStringLiteral("btTS5_Ingilizce"));
        waitForPictures(*window);
        // The test has no log of its own to wait on here, so it ends the window first and expects
        // the lines to be in the file by then.
        window.reset();

        const QStringList files = QDir(m_sandbox->path(QStringLiteral("stats"))).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().startsWith(QStringLiteral("usage-")));
        QList<QStringList> rows = rowsOf(m_sandbox->path(QStringLiteral("stats/") + files.first()));
        for (QStringList &row : rows) {
            // The window runs on the real clock, so the time is only checked for being valid and
            // then removed. What remains can be compared exactly.
            QVERIFY(QDateTime::fromString(row.first(), Qt::ISODate).isValid());
            row.removeFirst();
        }
        // The test clicks only the second language itself; the first choice was made by the
        // helpers on the way to the products.
        QCOMPARE(rows, (QList<QStringList>{{"language", "Language TR", ""},
                                           {"product", "Language TR", "SINK"},
                                           {"language", "Language EN", ""}}));
        QCOMPARE(boxes.errors(), QStringList());
    }

    void statsCommand()
    {
        m_sandbox->makeFolder(QStringLiteral("stats"));
        UsageLog log(m_sandbox->path(QStringLiteral("stats")), clock());
        // Out of order on purpose: TAP three times, SINK twice and LAMP once must come out sorted
        // by count.
        for (const char *code : {"TAP", "SINK", "TAP", "LAMP", "TAP", "SINK"})
            log.recordProductShown(QStringLiteral("English"), QString::fromLatin1(code));
        log.recordSearch(QStringLiteral("English"), QStringLiteral("Gold tap"));
        m_now = m_now.addDays(1);
        // Together with "Gold tap" this gives gold 2 and tap 2, so words are counted without
        // regard to case, commas or quotes, and across both days.
        log.recordSearch(QStringLiteral("English"), QStringLiteral("tap, \"gold\""));
        log.recordSearch(QStringLiteral("English"), QStringLiteral("sink"));
        log.recordProductShown(QStringLiteral("Türkçe"), QStringLiteral("LAMP"));
        // Deutsch has a language choice but no product or search, and the expected text leaves it
        // out.
        log.recordLanguageChosen(QStringLiteral("Deutsch"));
        // The tool is another process that reads the files, so every line must have reached them
        // before it starts.
        QVERIFY(log.waitForWritten(kWrittenMs));

        QProcess tool;
        tool.start(QStringLiteral(VITRANA_CATALOG_TOOL), {QStringLiteral("stats"), m_sandbox->path(QStringLiteral("stats"))});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QString expected = QStringLiteral(
            "Usage counts from 2 daily file(s) in %1\n"
            "\n"
            "English\n"
            "  Most viewed products:\n"
            "         3  TAP\n"
            "         2  SINK\n"
            "         1  LAMP\n"
            "  Most searched words:\n"
            "         2  gold\n"
            "         2  tap\n"
            "         1  sink\n"
            "\n"
            "Türkçe\n"
            "  Most viewed products:\n"
            "         1  LAMP\n"
            "  Most searched words:\n"
            "    (none)\n").arg(QDir::toNativeSeparators(m_sandbox->path(QStringLiteral("stats"))));
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), expected);

        QProcess missing;
        // A folder that does not exist is an error with exit code 1, not an empty report.
        missing.start(QStringLiteral(VITRANA_CATALOG_TOOL), {QStringLiteral("stats"), m_sandbox->path(QStringLiteral("none"))});
        QVERIFY(missing.waitForFinished(60000));
        QCOMPARE(missing.exitCode(), 1);
    }
};

VITRANA_TEST_MAIN(UsageTest)
#include "test_usage.moc"
