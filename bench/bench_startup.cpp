// How long the browser takes from being started to its home page on the
// screen, the catalogue's embedded attach included, against a minimal Qt
// program that shows one picture of the home page's size. Both are this
// same executable started again with a mode argument, timed from the
// parent's start of the process to the child's line saying it has painted,
// so loading and linking count alike for both.
//
// Usage: bench_startup            (the benchmark)
//        bench_startup browser DIR | floor   (one measured start, used by it)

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

#include "app/MainWindow.h"
#include "bench/BenchSupport.h"
#include "platform/ErrorBox.h"
#include "resources/Resources.h"

using namespace vitrana;
using namespace vitrana::bench;

namespace {

constexpr int kRuns = 9;
constexpr int kLanguages = 5;
const char *const kPainted = "painted";

// Once the watched widget has been painted, says so on standard output and
// ends the program when the paint has been dealt with.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *watched, std::function<QByteArray()> detail) : m_detail(std::move(detail))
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
                std::printf("%s %s\n", kPainted, m_detail().constData());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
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
    const test::PresenterGuard presenter(
        [&errors](ErrorBox::Kind, const QString &, const QString &text) { errors << text; });

    MainWindow frMain;
    const QString windowStage = stage("window");
    QString shownStage;
    auto *home = frMain.findChild<QWidget *>(QStringLiteral("suiImagePanel1"));
    if (!home) {
        std::fprintf(stderr, "bench_startup: the home page has no suiImagePanel1\n");
        return 1;
    }
    // The page is painted once the first showing has attached the catalogue
    // and put it in front; the languages it offers show that it was read.
    FirstPaint watcher(home, [&] {
        int languages = 0;
        for (auto *button : home->findChildren<QAbstractButton *>())
            languages += button->objectName().startsWith(QLatin1String("btM")) && button->isVisible();
        return QStringList({applicationStage, windowStage, shownStage, stage("painted"),
                            QStringLiteral("languages=%1 errors=%2").arg(languages).arg(errors.join(QLatin1Char('|')))})
            .join(QLatin1Char(' '))
            .toUtf8();
    });
    frMain.show();
    shownStage = stage("shown");
    return QApplication::exec();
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
    FirstPaint watcher(&label, [&] {
        return QStringList({applicationStage, stage("painted"),
                            QStringLiteral("picture=%1x%2").arg(picture.width()).arg(picture.height())})
            .join(QLatin1Char(' '))
            .toUtf8();
    });
    label.show();
    return QApplication::exec();
}

// Starts this executable in a mode and returns the milliseconds until it
// said it had painted; the detail it gave goes to detail.
double timedStart(const QStringList &arguments, QByteArray &detail)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray output;
    double painted = -1;
    while (painted < 0 && child.waitForReadyRead(30000)) {
        output += child.readAllStandardOutput();
        if (output.contains('\n'))
            painted = double(timer.nsecsElapsed()) / 1e6;
    }
    child.waitForFinished(30000);
    output += child.readAllStandardOutput();
    if (painted < 0 || !output.startsWith(kPainted) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        throw Error(QStringLiteral("%1 did not paint: %2 %3")
                        .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(output),
                             QString::fromLocal8Bit(child.readAllStandardError())));
    detail = output.mid(int(std::strlen(kPainted))).trimmed();
    return painted;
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
    const QStringList floor = {QStringLiteral("floor")};
    QByteArray browserDetail, floorDetail;
    // The first starts bring the executable and Qt's libraries into memory.
    timedStart(floor, floorDetail);
    timedStart(browser, browserDetail);
    const auto [floorMs, browserMs] = alternatingMedians([&] { return timedStart(floor, floorDetail); },
                                                         [&] { return timedStart(browser, browserDetail); }, kRuns);
    std::printf("startup.home_vs_minimal ratio=%.2f target<1.5 browser_ms=%.1f floor_ms=%.1f runs=%d\n",
                browserMs / floorMs, browserMs, floorMs, kRuns);
    // Where the last start of each spent its time, from inside the child.
    std::printf("startup.last_browser %s\nstartup.last_floor %s\n", browserDetail.constData(), floorDetail.constData());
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
        if (argc >= 2 && std::strcmp(argv[1], "floor") == 0)
            return runFloor(argc, argv);
        return runBenchmark(argc, argv);
    } catch (const Error &error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
}
