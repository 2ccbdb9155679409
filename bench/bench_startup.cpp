// How long the browser takes from being started to its home page on the
// screen, against a minimal Qt program that shows one picture of the home
// page's size; and how long until the language buttons show, against the
// larger of that minimal program and a bare embedded attach of the same
// catalogue. All are this same executable started again with a mode
// argument, timed from the parent's start of the process to the child's
// lines saying what it has done, so loading and linking count alike.
//
// Usage: bench_startup            (the benchmark)
//        bench_startup browser DIR | attach DIR | floor
//                                  (one measured start, used by it)

#include <cstdio>
#include <cstring>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QTimer>

#include "app/CatalogueLifecycle.h"
#include "app/MainWindow.h"
#include "data/CatalogueLink.h"
#include "data/DataModule.h"
#include "bench/BenchSupport.h"
#include "platform/ErrorBox.h"
#include "resources/Resources.h"

using namespace vitrana;
using namespace vitrana::bench;

namespace {

constexpr int kRuns = 9;
constexpr int kLanguages = 5;
const char *const kPainted = "painted";
const char *const kLanguagesShown = "languages";
const char *const kAttached = "attached";

void sayLine(const char *what, const QByteArray &detail)
{
    std::printf("%s %s\n", what, detail.constData());
    std::fflush(stdout);
}

// Once the watched widget has been painted, says so on standard output,
// and ends the program when asked to once the paint has been dealt with.
class FirstPaint : public QObject
{
public:
    enum class Then { GoOn, Quit };

    FirstPaint(QWidget *watched, const char *line, Then then, std::function<QByteArray()> detail)
        : m_line(line), m_then(then), m_detail(std::move(detail))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [this] {
                sayLine(m_line, m_detail());
                if (m_then == Then::Quit)
                    QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    const char *m_line;
    Then m_then;
    std::function<QByteArray()> m_detail;
    bool m_seen = false;
};

// Milliseconds since main began, for the stages a child reports.
QElapsedTimer g_sinceMain;

QString stage(const char *name)
{
    return QStringLiteral("%1_ms=%2").arg(QLatin1String(name)).arg(double(g_sinceMain.nsecsElapsed()) / 1e6, 0, 'f', 1);
}

int runBrowser(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString applicationStage = stage("app");
    QApplication::setApplicationName(QStringLiteral("vitrana"));
    initResources();
    const test::ProgramFolderGuard programFolder(QString::fromLocal8Bit(argv[2]));
    QStringList errors;
    Services services;
    services.errors = ErrorBox([&errors](ErrorBox::Kind, const QString &, const QString &text) { errors << text; });

    MainWindow frMain(services);
    const QString windowStage = stage("window");
    QString shownStage;
    auto *home = frMain.findChild<QWidget *>(QStringLiteral("suiImagePanel1"));
    if (!home) {
        std::fprintf(stderr, "bench_startup: the home page has no suiImagePanel1\n");
        return 1;
    }
    auto *firstLanguage = frMain.findChild<QWidget *>(QStringLiteral("btMTurkce"));
    if (!firstLanguage) {
        std::fprintf(stderr, "bench_startup: the home page has no btMTurkce\n");
        return 1;
    }
    // The page paints before the catalogue is attached; its language
    // buttons follow once the catalogue's languages were read.
    FirstPaint pageWatcher(home, kPainted, FirstPaint::Then::GoOn, [&] {
        return QStringList({applicationStage, windowStage, shownStage, stage("painted")}).join(QLatin1Char(' ')).toUtf8();
    });
    QString attachedStage, readStage;
    FirstPaint buttonWatcher(firstLanguage, kLanguagesShown, FirstPaint::Then::Quit, [&] {
        int languages = 0;
        for (auto *button : home->findChildren<QAbstractButton *>())
            languages += button->objectName().startsWith(QLatin1String("btM")) && button->isVisible();
        return QStringList({attachedStage, readStage, stage("languages"), QStringLiteral("languages=%1 errors=%2").arg(languages).arg(errors.join(QLatin1Char('|')))})
            .join(QLatin1Char(' '))
            .toUtf8();
    });
    frMain.show();
    shownStage = stage("shown");
    // Where the language buttons' wait goes: the attach handed over (the
    // catalogue is no longer being reached), then the languages read once
    // the link's own listeners are done, then their paint.
    if (auto *catalogue = frMain.findChild<CatalogueLifecycle *>())
        QObject::connect(catalogue, &CatalogueLifecycle::reaching, &frMain, [&](bool reaching) {
            if (!reaching)
                attachedStage = stage("attached");
        });
    if (CatalogueLink *link = frMain.catalogueLink())
        QObject::connect(link, &CatalogueLink::attached, &frMain, [&] { readStage = stage("read"); });
    return QApplication::exec();
}

// The catalogue's embedded attach and nothing else: the engine's start,
// which no window can do without.
int runAttach(char **argv)
{
    Database database;
    database.setDatabaseName(QString::fromLocal8Bit(argv[2]) + QLatin1String("VITRANA.GDB"));
    database.params() = DataModule::connectionParams(QStringLiteral("SYSDBA"), QString());
    database.connect();
    sayLine(kAttached, stage("attached").toUtf8());
    return 0;
}

int runFloor(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString applicationStage = stage("app");
    initResources();
    QLabel label;
    const QPixmap picture(QStringLiteral(":/images/home.png"));
    label.setPixmap(picture);
    label.resize(picture.size());
    FirstPaint watcher(&label, kPainted, FirstPaint::Then::Quit, [&] {
        return QStringList({applicationStage, stage("painted"),
                            QStringLiteral("picture=%1x%2").arg(picture.width()).arg(picture.height())})
            .join(QLatin1Char(' '))
            .toUtf8();
    });
    label.show();
    return QApplication::exec();
}

// Starts this executable in a mode and returns the milliseconds until each
// of its lines (as many as expected) came; what they said goes to detail.
std::vector<double> timedStart(const QStringList &arguments, int lines, QByteArray &detail)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray output;
    std::vector<double> times;
    while (int(times.size()) < lines && child.waitForReadyRead(30000)) {
        output += child.readAllStandardOutput();
        const double now = double(timer.nsecsElapsed()) / 1e6;
        while (int(times.size()) < output.count('\n'))
            times.push_back(now);
    }
    child.waitForFinished(30000);
    output += child.readAllStandardOutput();
    if (int(times.size()) < lines || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw Error(QStringLiteral("%1 did not finish its start: %2 %3")
                        .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(output),
                             QString::fromLocal8Bit(child.readAllStandardError())));
    detail = output.trimmed();
    times.resize(size_t(lines));
    return times;
}

void makeCatalogue(const test::Sandbox &folder)
{
    CatalogueWriter writer(folder.databasePath());
    const char *const codes[kLanguages] = {"TR", "EN", "DE", "FR", "RU"};
    for (const char *code : codes) {
        writer.addLanguage(test::languageRow(QStringLiteral("Language ") + QLatin1String(code), QLatin1String(code)));
        folder.makeFolder(QStringLiteral("Pictures/") + QLatin1String(code));
    }
    QList<int> groups;
    for (int g = 1; g <= 4; ++g)
        groups << writer.addGroup(QStringLiteral("G%1").arg(g), QStringList(kLanguages, QStringLiteral("Group %1").arg(g)));
    const int sector = writer.addSector(QStringLiteral("S1"), QStringList(kLanguages, QStringLiteral("Sector")));
    for (int p = 1; p <= 20; ++p) {
        writer.addProduct({QStringLiteral("P%1").arg(p), 0, 0, QStringList(kLanguages, QStringLiteral("Product %1").arg(p)),
                           QStringList(kLanguages, QStringLiteral("P%1.pdf").arg(p))});
        writer.linkToGroup(groups.at(p % groups.size()));
        writer.linkToSector(sector);
    }
    writer.commit();
}

int runBenchmark(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    test::Sandbox folder;
    folder.createCatalogue();
    makeCatalogue(folder);

    const QStringList browser = {QStringLiteral("browser"), folder.folder()};
    const QStringList attach = {QStringLiteral("attach"), folder.folder()};
    const QStringList floor = {QStringLiteral("floor")};
    QByteArray browserDetail, attachDetail, floorDetail;
    // The first starts bring the executable, Qt's libraries and the engine
    // into memory.
    timedStart(floor, 1, floorDetail);
    timedStart(attach, 1, attachDetail);
    timedStart(browser, 2, browserDetail);
    std::vector<double> floorTimes, attachTimes, paintedTimes, languageTimes;
    for (int run = 0; run < kRuns; ++run) {
        floorTimes.push_back(timedStart(floor, 1, floorDetail).front());
        attachTimes.push_back(timedStart(attach, 1, attachDetail).front());
        const std::vector<double> browserTimes = timedStart(browser, 2, browserDetail);
        paintedTimes.push_back(browserTimes.at(0));
        languageTimes.push_back(browserTimes.at(1));
    }
    const double floorMs = median(floorTimes);
    const double attachMs = median(attachTimes);
    const double paintedMs = median(paintedTimes);
    const double languagesMs = median(languageTimes);
    std::printf("startup.home_painted_vs_minimal ratio=%.2f target<1.2 browser_ms=%.1f floor_ms=%.1f runs=%d\n",
                paintedMs / floorMs, paintedMs, floorMs, kRuns);
    std::printf("startup.languages_vs_floor_or_attach ratio=%.2f target<1.2 browser_ms=%.1f floor_ms=%.1f "
                "attach_ms=%.1f runs=%d\n",
                languagesMs / std::max(floorMs, attachMs), languagesMs, floorMs, attachMs, kRuns);
    // Where the last start of each spent its time, from inside the child.
    std::printf("startup.last_browser %s\nstartup.last_attach %s\nstartup.last_floor %s\n",
                QByteArray(browserDetail).replace('\n', ' ').constData(), attachDetail.constData(),
                floorDetail.constData());
    if (!browserDetail.contains("languages=" + QByteArray::number(kLanguages) + " errors=")
        || !browserDetail.endsWith("errors=")) {
        std::fprintf(stderr, "bench_startup: the home page did not offer the catalogue's languages: %s\n",
                     browserDetail.constData());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    g_sinceMain.start();
    useOffscreenWithoutDisplay();
    try {
        if (argc >= 3 && std::strcmp(argv[1], "browser") == 0)
            return runBrowser(argc, argv);
        if (argc >= 3 && std::strcmp(argv[1], "attach") == 0)
            return runAttach(argv);
        if (argc >= 2 && std::strcmp(argv[1], "floor") == 0)
            return runFloor(argc, argv);
        return runBenchmark(argc, argv);
    } catch (const Error &error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
}
