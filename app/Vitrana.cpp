// The catalogue browser's entry point.

#include <cstdio>
#include <cstdlib>
#include <variant>

#include <QApplication>
#include <QCommandLineParser>

#include "app/KioskMetrics.h"
#include "app/KioskSync.h"
#include "app/MainWindow.h"
#include "data/AttachAttempt.h"
#include "platform/AppVersion.h"
#include "platform/EngineLockFolder.h"
#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/PictureMemory.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenPicture.h"
#include "platform/ServiceManager.h"
#include "platform/Settings.h"
#include "platform/TerminationSignals.h"
#include "resources/Resources.h"

namespace {

// What the browser starts with when the command line asks for it.
struct BrowserStart
{
    QString catalogueFolder;
    QString settingsFile;
    bool kiosk = false;
};

// QApplication's own options (-platform eglfs, -style fusion, ...) are
// consumed by QApplication only after the command line was read here, so
// they are accepted and left to it.
struct ToolkitOption
{
    const char *name;
    bool takesValue;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"display", true},
    {"geometry", true}, {"style", true}, {"stylesheet", true}, {"session", true},
    {"reverse", false}, {"nograb", false}, {"dograb", false}, {"sync", false}, {"widgetcount", false},
};

void printTo(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Reads the command line on a QCoreApplication, which needs no display:
// --help, --version and a mistyped option are answered from a terminal or a
// script on a kiosk that has no screen. Returns the exit status when the
// command line was answered here.
std::variant<BrowserStart, int> readCommandLine(int &argc, char **argv)
{
    const QCoreApplication commandLine(argc, argv);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Korvel Vitrana: product catalogue browser"));
    // Not addHelpOption(): its --help-all promises Qt's own options, which
    // only a QApplication lists.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption catalogue(QStringLiteral("catalogue"),
                                       QStringLiteral("The program folder: catalogue, pictures, layouts."),
                                       QStringLiteral("folder"));
    const QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("The settings file to use."),
                                      QStringLiteral("file"));
    const QCommandLineOption kiosk(QStringLiteral("kiosk"),
                                   QStringLiteral("Kiosk mode: the whole screen, frameless, as [Kiosk] Enabled=true."));
    parser.addOption(catalogue);
    parser.addOption(settings);
    parser.addOption(kiosk);
    for (const ToolkitOption &toolkit : kToolkitOptions) {
        QCommandLineOption option(QString::fromLatin1(toolkit.name));
        if (toolkit.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    const bool understood = parser.parse(QCoreApplication::arguments());
    if (understood && parser.isSet(help)) {
        printTo(stdout, parser.helpText());
        return 0;
    }
    if (understood && parser.isSet(version)) {
        printTo(stdout, QCoreApplication::applicationName() + QLatin1Char(' ')
                            + QCoreApplication::applicationVersion() + QLatin1Char('\n'));
        return 0;
    }
    QString mistake = parser.errorText();
    if (understood && !parser.positionalArguments().isEmpty())
        mistake = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    if (!mistake.isEmpty()) {
        printTo(stderr, mistake + QStringLiteral("\n\n") + parser.helpText());
        return 1;
    }
    return BrowserStart{parser.value(catalogue), parser.value(settings), parser.isSet(kiosk)};
}

// A folder that cannot be made leaves the engine its default, which works
// wherever the kiosk's user may write it; the log says why.
void useOwnEngineLockFolder()
{
    try {
        const QString folder = vitrana::EngineLockFolder::useOwn();
        qCInfo(lcStartup).noquote() << "Database engine lock folder:" << folder;
    } catch (const vitrana::Error &error) {
        qCWarning(lcStartup).noquote() << error.message();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    vitrana::keepPictureBuffersMapped();
    vitrana::TerminationSignals::block();
    // No application display name: Qt's X11 and Wayland layers would append
    // it to every window's title, and each window shows its own caption.
    QCoreApplication::setApplicationName(QStringLiteral("vitrana"));
    QCoreApplication::setApplicationVersion(vitrana::builtVersion());

    const auto commandLine = readCommandLine(argc, argv);
    if (const int *exitStatus = std::get_if<int>(&commandLine))
        return *exitStatus;
    const auto &start = std::get<BrowserStart>(commandLine);

    QApplication application(argc, argv);
    vitrana::boundStylePixmapCache();
    // Before the window, whose data module loads the client library.
    useOwnEngineLockFolder();
    vitrana::initResources();
    if (!start.catalogueFolder.isEmpty())
        vitrana::ProgramFolder::setPath(start.catalogueFolder);
    vitrana::Settings::forceKiosk(start.kiosk);

    // The program's own services, given to the window and its parts.
    vitrana::Services services;
    services.settingsFile = start.settingsFile;
    vitrana::MainWindow frMain(services);
    // The home page itself: it covers its sheet, which Qt then no longer paints.
    vitrana::ServiceManager::notifyReadyAfterFirstPaint(frMain.findChild<QWidget *>(QStringLiteral("suiImagePanel1")));
    vitrana::ServiceManager::startWatchdog(&frMain);
    // SIGUSR1: a picture of the screen for the staff, only where [Status]
    // names a folder for it.
    if (const QString folder = frMain.settings().status().folder; !folder.isEmpty())
        vitrana::TerminationSignals::setRequestAction(
            [path = folder + QStringLiteral("/screen.png")] { vitrana::ScreenPicture::saveLater(path); });
    frMain.showOnScreen(start.kiosk);
    // [Sync]: the catalogue published for many kiosks, fetched in the background.
    vitrana::KioskSync catalogueSync(start.settingsFile.isEmpty() ? vitrana::Settings::defaultFileName() : start.settingsFile,
                                     vitrana::ProgramFolder::path(), services.catalogueTool);
    if (auto *metrics = frMain.findChild<vitrana::KioskMetrics *>())
        metrics->watchSync(&catalogueSync);
    catalogueSync.start();
    const int status = QApplication::exec();
    // Stopped while it was still attaching (early SIGTERM, a server gone
    // silent): the worker is inside the client library, which the end of
    // the program would tear down under it. It is given a moment; after
    // that the program ends without running the libraries' destructors.
    if (!vitrana::AttachAttempt::waitForWorkers(std::chrono::seconds(3))) {
        qCWarning(lcStartup) << "Ending while the catalogue is still being attached";
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
