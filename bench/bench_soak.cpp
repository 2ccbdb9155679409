// Eight kiosks on one Firebird server for a long while: each is this
// program run again as a kiosk, driving the real main window on the
// offscreen platform like a visitor (languages, groups or sectors, a
// category, a product with its pictures, back, language switches), while a
// writer commits updates to the catalogue. It reports the errors, each
// kiosk's resident memory after warm-up and at the end, the server's
// attachment, transaction and statement counts over time, and whether the
// garbage collection markers move; it fails when a target is missed.
//
// Usage: bench_soak [NAVIGATIONS] [--kiosks N]     (1000 and 8 by default)
// The server comes from the environment (scripts/firebird-server.sh env).

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include "app/BrowsePage.h"
#include "app/DataAwareList.h"
#include "app/HomePage.h"
#include "app/MainWindow.h"
#include "app/PageFlow.h"
#include "app/ProductPage.h"
#include "bench/BenchPictures.h"
#include "bench/BenchSupport.h"
#include "data/DataModule.h"
#include "data/Statement.h"
#include "platform/ErrorBox.h"
#include "resources/Resources.h"
#include "tests/ServerFixture.h"

using namespace vitrana;
using namespace vitrana::bench;

namespace {

constexpr int kLanguages = 3;
constexpr int kGroups = 6;
constexpr int kSectors = 4;
constexpr int kProducts = 240;
constexpr int kDocuments = 8; // products share documents, so warm-up sees every picture
constexpr int kWarmUp = 40;
constexpr double kMemoryGrowthTarget = 0.10;
const char *const kWorkerOption = "--kiosk-worker";

// Flushes after each line because a kiosk's stdout is a pipe to the driver, which the C library
// buffers in blocks. Without the flush the driver would learn of "ready" only when the buffer
// filled or the kiosk ended, and it takes no samples until every kiosk is ready.
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Kiosk ------------------------------------------------------------------

// One scripted visitor on a real main window. Every action is one
// navigation; what goes wrong is counted and told on stdout.
class Visitor
{
public:
    // The seed fixes the sequence of rolls, so kiosks started with different seeds take different
    // walks and a given seed draws the same numbers again.
    Visitor(MainWindow &window, quint32 seed) : m_window(window), m_random(seed) {}

    int errors() const { return m_errors; }
    int productsShown() const { return m_productsShown; }

    // Line breaks become spaces because the driver reads one message per line. The second line of
    // a longer text would otherwise lose its "error" prefix and be dropped.
    void error(const QString &what)
    {
        ++m_errors;
        say(QStringLiteral("error %1").arg(QString(what).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    }

    // Opens every document once in every language, so that the picture
    // cache and the prepared statements are what they will stay.
    void warmUp()
    {
        // Each round starts from the home page and ends there, since openLanguage() is how a visit
        // begins. With three languages and eight products a round, the page is opened 24 times
        // before the first memory figure is taken.
        for (int slot = 1; slot <= kLanguages; ++slot) {
            act([&] { m_window.openLanguage(slot); });
            act([&] { m_window.showGroups(); });
            act([&] { m_window.openCategory(); }); // the first group holds every product
            for (int product = 1; product <= kDocuments; ++product) {
                act([&] {
                    // Record numbers count from 1, hence the loop from 1 to kDocuments.
                    m_window.dm()->groupProducts()->setRecNo(product);
                    m_window.openProduct();
                });
                waitForPictures();
                back();
            }
            home();
        }
    }

    // One step is one call of navigate(), whatever page it starts on; a step back or a language
    // switch counts as much as opening a product.
    void walk(int navigations)
    {
        for (int step = 0; step < navigations; ++step)
            navigate();
    }

private:
    // Gives a number from 0 to below - 1. The argument must be above zero, since it is the
    // divisor.
    int chance(int below) { return int(m_random() % unsigned(below)); }

    // Runs one action as a visitor's press. An exception is counted and the walk goes on from
    // whatever page is then shown, so one failure doesn't end a long run. Events are processed
    // afterwards in either case, so that work the action queued is done before the next step looks
    // at the window.
    template<typename Action>
    void act(Action action)
    {
        try {
            action();
        } catch (const std::exception &failure) {
            error(QString::fromUtf8(failure.what()));
        }
        QCoreApplication::processEvents();
    }

    // Null when the panel on show is not a BrowsePage. Callers must check: back() reports it as an
    // error, home() does nothing.
    BrowsePage *currentBrowsePage() const
    {
        return qobject_cast<BrowsePage *>(m_window.pageFlow()->currentPanel());
    }

    void back()
    {
        BrowsePage *page = currentBrowsePage();
        if (!page)
            return error(QStringLiteral("no back button on page %1").arg(m_window.pageControl()->currentIndex()));
        // Clicks the page's real button instead of calling the window, so the button's own
        // connection is exercised too.
        act([&] { page->backButton()->click(); });
    }

    void home()
    {
        if (BrowsePage *page = currentBrowsePage())
            act([&] { page->homeButton()->click(); });
    }

    // The slot drawn may be the language already chosen; slots run from 1 to kLanguages.
    void switchLanguage()
    {
        const int slot = 1 + chance(kLanguages);
        act([&] { m_window.switchLanguage(slot); });
    }

    // Waits for the page's decodes to end, then counts the product as shown. It is also called
    // after a language switch on the product page, so the total counts finished showings of the
    // page, not distinct products.
    void waitForPictures()
    {
        auto *page = &m_window.pageFlow()->page<ProductPage>(PageFlow::Product);
        if (!bench::waitFor([page] { return !page->picturesPending(); }))
            error(QStringLiteral("the product's pictures never came"));
        else
            ++m_productsShown;
    }

    // Maps any row number from zero up into the list's 1-based record numbers: with 48 rows, 100
    // gives 1 + 100 % 48 = 53 - 48 + 0, that is record 5. An empty list is left alone, which also
    // avoids a division by zero.
    static void pickRow(Dataset *rows, int row)
    {
        if (rows->recordCount() > 0)
            rows->setRecNo(1 + row % rows->recordCount());
    }

    // Catches an action that failed without throwing, where the window simply stayed on, or went
    // to, another page.
    void expectPage(int page)
    {
        if (m_window.pageControl()->currentIndex() != page)
            error(QStringLiteral("page %1 shown where %2 was expected").arg(m_window.pageControl()->currentIndex()).arg(page));
    }

    // Takes one step, chosen by the page really on show and not by a remembered one, so the walk
    // recovers after an action that led elsewhere. The roll from 0 to 99 is drawn once and
    // compared with rising limits, so each limit includes the ones before it: on the category page
    // 0 to 14 switches the language, 15 to 24 goes back and the other 75 open a category.
    void navigate()
    {
        const int roll = chance(100);
        switch (m_window.pageControl()->currentIndex()) {
        case PageFlow::Home:
            act([&] { m_window.openLanguage(1 + chance(kLanguages)); });
            return expectPage(PageFlow::Menu);
        case PageFlow::Menu:
            if (roll < 10)
                return back();
            // Rolls below 10 have already left, so 10 to 54 shows the groups and 55 to 99 the
            // sectors, 45 chances in a hundred each.
            act([&] { roll < 55 ? m_window.showGroups() : m_window.showSectors(); });
            return expectPage(PageFlow::Categories);
        case PageFlow::Categories: {
            if (roll < 15)
                return switchLanguage();
            if (roll < 25)
                return back();
            DataModule *dm = m_window.dm();
            act([&] {
                // The browse kind says which dataset the page is listing. Moving the other one
                // would leave the choice on the page unchanged.
                pickRow(m_window.session()->browseKind() == BrowsingSession::BrowseKind::Groups ? dm->groups() : dm->sectors(),
                        chance(1000));
                m_window.openCategory();
            });
            return expectPage(PageFlow::ProductList);
        }
        case PageFlow::ProductList: {
            if (roll < 15)
                return switchLanguage();
            DataModule *dm = m_window.dm();
            Dataset *products =
                m_window.session()->browseKind() == BrowsingSession::BrowseKind::Groups ? dm->groupProducts() : dm->sectorProducts();
            // An empty list has no product to open, so the only way on is back.
            if (roll < 25 || products->recordCount() == 0)
                return back();
            act([&] {
                pickRow(products, chance(1000));
                m_window.openProduct();
            });
            waitForPictures();
            return expectPage(PageFlow::Product);
        }
        case PageFlow::Product:
            if (roll < 30) {
                switchLanguage();
                // A switch on this page can start new decodes; waiting for them here keeps the
                // next step from leaving while they are pending.
                return waitForPictures();
            }
            if (roll < 35)
                return home();
            return back();
        }
    }

    MainWindow &m_window;
    std::mt19937 m_random;
    int m_errors = 0;
    int m_productsShown = 0;
};

// The kiosk's side of the run: starts the window, warms it up and walks, telling the driver its
// progress in lines on stdout. The "ready", "done" and "error" lines are the whole protocol, and
// readKiosk() parses them, so a change of wording here needs the same change there.
int runKiosk(const QString &folder, int navigations, quint32 seed)
{
    test::ProgramFolderGuard programFolder(folder);
    int boxErrors = 0;
    Services services;
    // Replaces the message box, which nobody could close here, by a count and a line on stdout. It
    // is set before the window is made so that failures during its start are counted as well. The
    // handler refers to boxErrors, which is declared before the window and so outlives it.
    services.errors = ErrorBox([&](ErrorBox::Kind kind, const QString &caption, const QString &text) {
        if (kind != ErrorBox::Kind::Error)
            return;
        ++boxErrors;
        say(QStringLiteral("error box %1: %2").arg(caption, text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    });
    MainWindow window(services);
    window.show();
    auto *home = window.findChild<HomePage *>();
    // An error box ends the wait early, as the buttons may then never come. The second test of
    // boxErrors covers an error that came along with visible buttons.
    if (!bench::waitFor([&] { return boxErrors > 0 || (home && home->languageButton(1)->isVisible()); }) || boxErrors > 0) {
        say(QStringLiteral("error the language buttons never came"));
        // Returns without a "done" line, so the driver's error count for this kiosk stays at -1
        // and it is reported as ended abnormally.
        return 1;
    }
    Visitor scripted(window, seed);
    scripted.warmUp();
    // The baseline for memory growth is taken here, after the warm-up has filled the caches; taken
    // earlier, their filling would look like growth.
    say(QStringLiteral("ready rss=%1").arg(residentKiB()));
    scripted.walk(navigations);
    const int errors = scripted.errors() + boxErrors;
    say(QStringLiteral("done rss=%1 errors=%2 products=%3").arg(residentKiB()).arg(errors).arg(scripted.productsShown()));
    return errors == 0 ? 0 : 1;
}

// Driver ------------------------------------------------------------------

// The catalogue on the server and the program folder all kiosks share.
struct SoakCatalogue
{
    // Declared before the catalogue, so it is destroyed after it: the catalogue was made with a
    // reference to this folder.
    test::Sandbox folder;
    std::unique_ptr<test::ServerCatalogue> catalogue;

    explicit SoakCatalogue(const test::TestServer &server)
    {
        catalogue = std::make_unique<test::ServerCatalogue>(server, folder);
        folder.createCatalogue();
        auto writer = folder.writer();
        const QStringList codes = {QStringLiteral("TR"), QStringLiteral("EN"), QStringLiteral("FR")};
        for (const QString &code : codes) {
            LanguageRow row = test::languageRow(QStringLiteral("Language ") + code, code);
            // Every language shows the same scanned pages, as many sites do.
            row.pictureFolder = QStringLiteral("Pictures\\ALL");
            writer->addLanguage(row);
        }
        QList<int> groups, sectors;
        for (int i = 1; i <= kGroups; ++i)
            groups << writer->addGroup(QStringLiteral("G%1").arg(i), test::namesIn(QStringLiteral("Group %1").arg(i)));
        for (int i = 1; i <= kSectors; ++i)
            sectors << writer->addSector(QStringLiteral("S%1").arg(i), test::namesIn(QStringLiteral("Sector %1").arg(i)));
        for (int i = 0; i < kProducts; ++i) {
            const QString document = QStringLiteral("DOC%1.pdf").arg(i % kDocuments);
            writer->addProduct({QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), 0, 0,
                                test::namesIn(QStringLiteral("Product %1").arg(i)), QStringList(5, document)});
            writer->linkToGroup(groups.first()); // the first group holds them all
            // Spreads the products over the five other groups and, below, the four sectors:
            // product 7 goes to group index 1 + 7 % 5 = 3 and sector index 7 % 4 = 3. Every group
            // but the first gets 48 products and every sector 60. The formula needs at least two
            // groups.
            writer->linkToGroup(groups.at(1 + i % (kGroups - 1)));
            writer->linkToSector(sectors.at(i % kSectors));
        }
        writer->commit();
        for (int document = 0; document < kDocuments; ++document) {
            for (int page = 1; page <= 2; ++page) {
                // File names are the document's name and a four-digit page: document 3, page 2 is
                // DOC30002.jpg. The last argument is then 3 * 2 + 2 = 8; it runs from 1 to 16
                // without repeating over the eight documents.
                writeDocumentPage(folder.path(QStringLiteral("Pictures/ALL/DOC%1%2.jpg")
                                                  .arg(document)
                                                  .arg(page, 4, 10, QLatin1Char('0'))),
                                  QSize(1240, 1754), quint32(document * 2 + page));
            }
        }
        folder.writeJpeg(QStringLiteral("NoImage.jpg"));
    }
};

// One reading of the server. The fields stand in the order of the columns that sample() selects,
// since it fills them by position.
struct Sample
{
    qint64 attachments, transactions, statements, oldestActive, oldestSnapshot, next;
};

Sample sample(DataModule &monitor)
{
    // Firebird keeps the monitoring tables as they were at a transaction's first look at them, so
    // without a new transaction every sample would repeat the first. Ending the old one also keeps
    // the monitor itself from holding back the oldest active transaction it measures.
    monitor.transaction()->commit();
    Statement statement(
        monitor.database(), monitor.transaction(),
        QStringLiteral("select (select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0), "
                       "(select count(*) from MON$TRANSACTIONS), (select count(*) from MON$STATEMENTS), "
                       "MON$OLDEST_ACTIVE, MON$OLDEST_SNAPSHOT, MON$NEXT_TRANSACTION from MON$DATABASE"));
    statement.execute();
    return {statement.outputInteger(0), statement.outputInteger(1), statement.outputInteger(2),
            statement.outputInteger(3), statement.outputInteger(4), statement.outputInteger(5)};
}

// What the driver knows of one kiosk process. A readyRss of 0 means the warm-up isn't finished,
// and errors of -1 that no "done" line has come; the sampling and the final tally rely on both.
// Output that doesn't yet end in a line break waits in pending.
struct Kiosk
{
    std::unique_ptr<QProcess> process;
    qint64 readyRss = 0;
    qint64 doneRss = 0;
    int errors = -1;
    int products = 0;
    QByteArray pending;
    QStringList errorLines;
};

// Takes in what has arrived and handles the complete lines. A pipe may deliver half a line, so the
// rest stays in pending for the next call. Lines with other beginnings are ignored.
void readKiosk(Kiosk &kiosk, int number)
{
    kiosk.pending += kiosk.process->readAllStandardOutput();
    int end;
    while ((end = kiosk.pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(kiosk.pending.left(end));
        kiosk.pending.remove(0, end + 1);
        if (line.startsWith(QLatin1String("ready rss=")))
            kiosk.readyRss = line.section(QLatin1Char('='), 1).toLongLong();
        else if (line.startsWith(QLatin1String("done rss="))) {
            // From "done rss=51200 errors=0 products=312" the first cut leaves "51200 errors=0
            // products=312" and the second, at the space, "51200". The errors are cut out the same
            // way; the products come last and need one cut.
            kiosk.doneRss = line.section(QLatin1String("rss="), 1).section(QLatin1Char(' '), 0, 0).toLongLong();
            kiosk.errors = line.section(QLatin1String("errors="), 1).section(QLatin1Char(' '), 0, 0).toInt();
            kiosk.products = line.section(QLatin1String("products="), 1).toInt();
        } else if (line.startsWith(QLatin1String("error"))) {
            kiosk.errorLines << line;
            say(QStringLiteral("kiosk %1: %2").arg(number).arg(line));
        }
    }
}

// Needs at least one sample, as it starts from the first. The field is given as a pointer to
// member, so one function serves every count.
QString range(const QList<Sample> &samples, qint64 Sample::*field)
{
    qint64 low = samples.first().*field, high = low;
    for (const Sample &s : samples) {
        low = std::min(low, s.*field);
        high = std::max(high, s.*field);
    }
    return QStringLiteral("%1..%2").arg(low).arg(high);
}

// The most of a count over a part of the samples.
qint64 most(const QList<Sample> &samples, qint64 Sample::*field, qsizetype from, qsizetype to)
{
    qint64 high = 0;
    for (qsizetype i = from; i < to; ++i)
        high = std::max(high, samples.at(i).*field);
    return high;
}

// The driver's side: makes the catalogue, starts the kiosks, and lets two timers commit updates
// and take samples while one wait runs the event loop they depend on. Then it judges the results.
// Returns 0 when every target is met, 1 when one is missed and 2 when the environment names no
// server.
int runSoak(const QString &program, int navigations, int kioskCount)
{
    const std::optional<test::TestServer> server = test::TestServer::fromEnvironment();
    if (!server) {
        say(QStringLiteral("soak: %1").arg(QLatin1String(test::TestServer::kMissing)));
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    SoakCatalogue shared(*server);
    // Each call makes a connection of its own, so the writer's commits and the monitor's do not
    // end each other's transactions. Both modules are declared after the catalogue and so are
    // destroyed before it.
    auto connect = [&](Transaction::Mode mode) {
        auto dm = std::make_unique<DataModule>(mode);
        dm->connectDatabase(shared.catalogue->name(), server->userName, server->password);
        return dm;
    };
    auto monitor = connect(Transaction::Mode::ReadWrite);
    auto writer = connect(Transaction::Mode::ReadWrite);
    say(QStringLiteral("soak: %1 kiosks x %2 navigations on %3 (catalogue made in %4 s)")
            .arg(kioskCount)
            .arg(navigations)
            .arg(shared.catalogue->name())
            .arg(double(clock.elapsed()) / 1000, 0, 'f', 1));

    // Made at its full size at once and never resized: the output handlers below keep references
    // to the elements, which a reallocation would leave dangling.
    std::vector<Kiosk> kiosks(static_cast<size_t>(kioskCount));
    for (int i = 0; i < kioskCount; ++i) {
        Kiosk &kiosk = kiosks[size_t(i)];
        kiosk.process = std::make_unique<QProcess>();
        // The kiosk's stderr goes straight to the driver's own, so only its stdout has to be
        // parsed.
        kiosk.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(kiosk.process.get(), &QProcess::readyReadStandardOutput,
                         [&kiosk, i] { readKiosk(kiosk, i + 1); });
        kiosk.process->start(program, {QLatin1String(kWorkerOption), shared.folder.folder(),
                                       QString::number(navigations), QString::number(1000 + i)});
    }

    // The writer commits an update every so often, as the editors would.
    int commits = 0;
    int writerErrors = 0;
    QTimer writing;
    QObject::connect(&writing, &QTimer::timeout, [&] {
        try {
            // The commit count picks the product and marks the new name: count 250 writes 'Product
            // 10 (250)' to P0010. Products are taken in turn, and the count rises only after a
            // commit, so a failed update is tried again at the next tick.
            Statement update(writer->database(), writer->transaction(),
                             QStringLiteral("update DATA set PRODUCT_NAME_02 = 'Product %1 (%2)' where PRODUCT_CODE "
                                            "= 'P%3'")
                                 .arg(commits % kProducts)
                                 .arg(commits)
                                 .arg(commits % kProducts, 4, 10, QLatin1Char('0')));
            update.execute();
            writer->transaction()->commit();
            ++commits;
        } catch (const Error &failure) {
            ++writerErrors;
            say(QStringLiteral("writer: ") + failure.message());
        }
    });
    writing.start(100);

    // The server's counts, sampled while every kiosk walks.
    QList<Sample> samples;
    int monitorErrors = 0;
    const auto allReady = [&] {
        return std::all_of(kiosks.begin(), kiosks.end(), [](const Kiosk &k) { return k.readyRss > 0; });
    };
    // A kiosk that died without a "done" line counts as done too. Its attachment is gone, and
    // samples taken after that would make the server's counts look lower.
    const auto anyDone = [&] {
        return std::any_of(kiosks.begin(), kiosks.end(),
                           [](const Kiosk &k) { return k.process->state() == QProcess::NotRunning || k.errors >= 0; });
    };
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout, [&] {
        // Samples only the stretch in which every kiosk walks. Warm-ups at the start and kiosks
        // leaving at the end would change the counts for reasons that have nothing to do with a
        // leak.
        if (!allReady() || anyDone())
            return;
        try {
            samples << sample(*monitor);
        } catch (const Error &failure) {
            ++monitorErrors;
            say(QStringLiteral("monitor: ") + failure.message());
        }
    });
    sampling.start(100);

    // False when the time limit runs out with a kiosk still running; the loop below then kills the
    // kiosks, and a killed one doesn't count as ended normally.
    const bool ended = bench::waitFor(
        [&] {
            return std::all_of(kiosks.begin(), kiosks.end(),
                               [](const Kiosk &k) { return k.process->state() == QProcess::NotRunning; });
        },
        3600 * 1000);
    writing.stop();
    sampling.stop();

    int failures = writerErrors + monitorErrors;
    int kioskErrors = 0;
    double worstGrowth = 0;
    for (int i = 0; i < kioskCount; ++i) {
        Kiosk &kiosk = kiosks[size_t(i)];
        if (!ended)
            kiosk.process->kill();
        kiosk.process->waitForFinished(5000);
        // Reads once more after the process has ended, for output that came after the last signal
        // was handled; the "done" line may be in it.
        readKiosk(kiosk, i + 1);
        const bool clean = kiosk.process->exitStatus() == QProcess::NormalExit && kiosk.errors >= 0;
        // A kiosk that crashed, was killed or never started counts as at least one error even if
        // it reported none, so it can't pass unnoticed.
        kioskErrors += clean ? kiosk.errors : std::max(1, int(kiosk.errorLines.size()));
        // From 50000 to 53000 KiB is 0.06, printed as 6.0%. A kiosk that never got ready is given
        // 1, or 100%, which misses the target.
        const double growth = kiosk.readyRss > 0 ? double(kiosk.doneRss - kiosk.readyRss) / double(kiosk.readyRss) : 1;
        worstGrowth = std::max(worstGrowth, growth);
        say(QStringLiteral("soak.kiosk%1 products_shown=%7 rss_after_warmup=%2KiB rss_end=%3KiB growth=%4% errors=%5%6")
                .arg(i + 1)
                .arg(kiosk.readyRss)
                .arg(kiosk.doneRss)
                .arg(growth * 100, 0, 'f', 1)
                .arg(clean ? kiosk.errors : -1)
                .arg(clean ? QString() : QStringLiteral(" (ended abnormally)"))
                .arg(kiosk.products));
    }
    say(QStringLiteral("soak.errors=%1 target=0").arg(kioskErrors + failures));
    say(QStringLiteral("soak.rss_growth_worst=%1% target<%2%")
            .arg(worstGrowth * 100, 0, 'f', 1)
            .arg(kMemoryGrowthTarget * 100, 0, 'f', 0));
    bool met = kioskErrors + failures == 0 && worstGrowth < kMemoryGrowthTarget;

    // Each third needs a sample to compare, and the thirds are empty below three.
    if (samples.size() < 4) {
        say(QStringLiteral("soak.server too few samples (%1) while all kiosks walked").arg(samples.size()));
        met = false;
    } else {
        // Flat: the last third of the run needs no more than the first
        // third had, give or take what the kiosks' pages open and close at
        // the moment of a sample (a tenth, at least two); a leak of one
        // per navigation would be thousands.
        const qsizetype third = samples.size() / 3;
        const auto flat = [&](const char *name, qint64 Sample::*field) {
            const qint64 early = most(samples, field, 0, third);
            const qint64 late = most(samples, field, samples.size() - third, samples.size());
            // An early maximum of 40 allows 4 more, so up to 44 later; an early maximum of 8
            // allows the least slack of 2, so up to 10.
            const qint64 slack = std::max<qint64>(2, early / 10);
            say(QStringLiteral("soak.server.%1 range=%2 first_third_max=%3 last_third_max=%4 target<=%5")
                    .arg(QLatin1String(name), range(samples, field))
                    .arg(early)
                    .arg(late)
                    .arg(early + slack));
            return late <= early + slack;
        };
        // The check stands before "&& met" so that it runs, and prints its line, even when an
        // earlier target was missed.
        met = flat("attachments", &Sample::attachments) && met;
        met = flat("transactions", &Sample::transactions) && met;
        met = flat("statements", &Sample::statements) && met;
        const Sample &first = samples.first(), &last = samples.last();
        // The marker must end higher than it began. Firebird can clear old record versions only up
        // to these markers, and one transaction left open in a kiosk would hold them still while
        // the writer's commits drive the next number on.
        const auto advances = [&](const char *name, qint64 Sample::*field) {
            say(QStringLiteral("soak.server.%1 %2 -> %3 (next transaction %4 -> %5) target=advances")
                    .arg(QLatin1String(name))
                    .arg(first.*field)
                    .arg(last.*field)
                    .arg(first.next)
                    .arg(last.next));
            return last.*field > first.*field;
        };
        met = advances("oldest_active", &Sample::oldestActive) && met;
        met = advances("oldest_snapshot", &Sample::oldestSnapshot) && met;
    }
    say(QStringLiteral("soak: %1 samples, %2 writer commits, %3 s in all: %4")
            .arg(samples.size())
            .arg(commits)
            .arg(double(clock.elapsed()) / 1000, 0, 'f', 1)
            .arg(met ? QStringLiteral("targets met") : QStringLiteral("TARGET MISSED")));
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform when it is made. The kiosk
    // processes inherit the variable.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    initResources();
    const QStringList arguments = QCoreApplication::arguments();
    try {
        // The program name, the option, the folder, the navigations and the seed make five, in the
        // order runSoak() passes them.
        if (arguments.size() == 5 && arguments.at(1) == QLatin1String(kWorkerOption))
            return runKiosk(arguments.at(2), arguments.at(3).toInt(), arguments.at(4).toUInt());
        int navigations = 1000;
        int kiosks = 8;
        for (int i = 1; i < arguments.size(); ++i) {
            // Given last without a number, the option falls to the other branch, where toInt()
            // turns it into 0 and the check below prints the usage.
            if (arguments.at(i) == QLatin1String("--kiosks") && i + 1 < arguments.size())
                kiosks = arguments.at(++i).toInt();
            else
                navigations = arguments.at(i).toInt();
        }
        if (navigations <= 0 || kiosks <= 0) {
            say(QStringLiteral("usage: bench_soak [NAVIGATIONS] [--kiosks N]"));
            return 2;
        }
        return runSoak(QCoreApplication::applicationFilePath(), navigations, kiosks);
    } catch (const std::exception &failure) {
        say(QStringLiteral("soak: %1").arg(QString::fromUtf8(failure.what())));
        return 1;
    }
}
