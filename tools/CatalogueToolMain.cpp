// vitrana-catalog: makes and looks after catalogues for the browser.
// "export" writes a catalogue as spreadsheet files, "build" makes a
// complete catalogue folder from them and a folder of PDFs, "check" lists
// what a visitor would find wrong, "seal" makes a catalogue read-only,
// "create" makes an empty database and "demo" a showroom catalogue;
// "set-pin" sets the staff PIN a kiosk asks for; "publish" puts a
// catalogue where kiosks fetch it.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include "data/CatalogueSeal.h"
#include "platform/AppVersion.h"
#include "platform/EngineLockFolder.h"
#include "platform/Error.h"
#include "platform/CatalogueSwap.h"
#include "platform/Settings.h"
#include "platform/StaffPin.h"
#include "platform/SyncSettings.h"
#include "tools/BandwidthBound.h"
#include "tools/CatalogueBuilder.h"
#include "tools/CatalogueOutputFolder.h"
#include "tools/CatalogueCheck.h"
#include "tools/CatalogueDatabase.h"
#include "tools/CatalogueSheets.h"
#include "tools/DemoCatalogue.h"
#include "tools/EmptyCatalogue.h"
#include "tools/CataloguePublisher.h"
#include "tools/PinPrompt.h"
#include "tools/SyncAttempt.h"
#include "tools/UsageStats.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
// Warnings beyond this many are counted, not listed: a catalogue of a
// hundred thousand products can have as many.
constexpr int kListedWarnings = 20;

void printLine(std::FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

int usage(QCommandLineParser &parser, const QString &message)
{
    printLine(stderr, QStringLiteral("vitrana-catalog: ") + message);
    printLine(stderr, parser.helpText());
    return kUsage;
}

void printWarnings(const QStringList &warnings)
{
    for (qsizetype i = 0; i < warnings.size() && i < kListedWarnings; ++i)
        printLine(stdout, QStringLiteral("warning: ") + warnings.at(i));
    if (warnings.size() > kListedWarnings)
        printLine(stdout, QStringLiteral("warning: ... and %1 more").arg(warnings.size() - kListedWarnings));
}

QString seconds(const QElapsedTimer &timer)
{
    return QString::number(double(timer.elapsed()) / 1000.0, 'f', 1);
}

QString databaseIn(const QString &folder)
{
    return QDir(folder).absoluteFilePath(QLatin1String(vitrana::Settings::kDatabaseFile));
}

struct Command
{
    const char *name;
    int paths;
};

const Command kCommands[] = {{"create", 1}, {"demo", 1}, {"export", 2},  {"build", 2},
                             {"check", 1},  {"seal", 1}, {"set-pin", 1}, {"stats", 1},
                            {"publish", 2}, {"sync", 1}, {"rollback", 1}};

} // namespace

int main(int argc, char *argv[])
{
    // The pages are drawn into pictures, never onto a screen: without a
    // display (a server, a build machine) the offscreen platform does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // A kiosk runs "sync" on every attempt and it draws nothing: without
    // the window system's platform it starts in half the time.
    const bool draws = argc < 2 || (qstrcmp(argv[1], "sync") != 0 && qstrcmp(argv[1], "rollback") != 0);
    const std::unique_ptr<QCoreApplication> application =
        draws ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("vitrana-catalog"));
    QCoreApplication::setApplicationVersion(vitrana::builtVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes catalogues for the Vitrana browser.\n"
        "  export DIR OUT            the catalogue in DIR as spreadsheet files (CSV) in OUT\n"
        "  build SOURCE OUT          a complete catalogue folder OUT from the spreadsheet\n"
        "                            files and SOURCE/<language folder>/<document>.pdf;\n"
        "                            --encoding CODEPAGE reads sheets not saved as UTF-8\n"
        "  check DIR [--json]        everything a visitor would find wrong in DIR;\n"
        "                            exit status 1 when anything is\n"
        "  seal DIR                  sweep the catalogue and make it read-only\n"
        "  create FILE               a new, empty catalogue database\n"
        "  demo DIR [--products N]   a complete demo catalogue in DIR: VITRANA.GDB,\n"
        "                            picture folders, NoImage.jpg and vitrana.ini\n"
        "  set-pin DIR               the staff PIN of the kiosk whose vitrana.ini is in\n"
        "                            DIR, read without echo (or from a pipe)\n"
        "  stats FOLDER              the most viewed products and the most searched\n"
        "                            words per language in the usage files in FOLDER\n"
        "  publish DIR REPO [--gpg-key ID --gpg-homedir HOME]\n"
        "                            the checked catalogue in DIR as the newest version\n"
        "                            in the OSTree repository REPO, signed with the key\n"
        "  publish --list REPO       the versions published in REPO\n"
        "  sync DIR --settings INI   bring the catalogue folder DIR up to the newest\n"
        "                            version at INI's [Sync] Source; prints the outcome\n"
        "                            as a line of JSON\n"
        "  rollback DIR              DIR and DIR.previous change places"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("export, build, check, seal, create, demo, set-pin, stats, publish, sync or rollback"));
    parser.addPositionalArgument(QStringLiteral("paths"), QStringLiteral("the folders or file the command works on"));
    const QCommandLineOption productsOption(
        QStringLiteral("products"),
        QStringLiteral("Number of demo products (default 60); documents are drawn for the first 300."),
        QStringLiteral("N"), QStringLiteral("60"));
    const QCommandLineOption sourcesOption(
        QStringLiteral("sources"), QStringLiteral("Keep the demo's spreadsheet files and PDFs in SOURCE."),
        QStringLiteral("SOURCE"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("The check's findings as JSON."));
    const QCommandLineOption encodingOption(
        QStringLiteral("encoding"),
        QStringLiteral("The code page the sheet files were saved in (windows-1254, windows-1252...), "
                       "when not UTF-8 or UTF-16."),
        QStringLiteral("CODEPAGE"));
    parser.addOption(productsOption);
    parser.addOption(sourcesOption);
    const QCommandLineOption gpgKeyOption(QStringLiteral("gpg-key"),
                                          QStringLiteral("The GPG key that signs a published catalogue."),
                                          QStringLiteral("ID"));
    const QCommandLineOption gpgHomeOption(QStringLiteral("gpg-homedir"),
                                           QStringLiteral("The GnuPG home that holds the signing key."),
                                           QStringLiteral("HOME"));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("The published versions."));
    parser.addOption(jsonOption);
    parser.addOption(encodingOption);
    parser.addOption(gpgKeyOption);
    parser.addOption(gpgHomeOption);
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
                                            QStringLiteral("The kiosk settings whose [Sync] group the sync follows."),
                                            QStringLiteral("INI"));
    parser.addOption(listOption);
    parser.addOption(settingsOption);
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return usage(parser, QStringLiteral("expected a command"));
    const QString command = arguments.at(0);
    const auto known = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&](const Command &c) { return command == QLatin1String(c.name); });
    if (known == std::end(kCommands))
        return usage(parser, QStringLiteral("unknown command \"%1\"").arg(command));
    const bool listing = command == QLatin1String("publish") && parser.isSet(listOption);
    if (arguments.size() != 1 + known->paths - (listing ? 1 : 0))
        return usage(parser, QStringLiteral("%1 takes %2 path(s)").arg(command).arg(known->paths - (listing ? 1 : 0)));
    if (command != QLatin1String("publish")
        && (parser.isSet(gpgKeyOption) || parser.isSet(gpgHomeOption) || parser.isSet(listOption)))
        return usage(parser, QStringLiteral("--gpg-key, --gpg-homedir and --list belong to the publish command"));
    if ((command == QLatin1String("sync")) != parser.isSet(settingsOption))
        return usage(parser, QStringLiteral("the sync command takes --settings, and only it"));
    if (command != QLatin1String("demo") && (parser.isSet(productsOption) || parser.isSet(sourcesOption)))
        return usage(parser, QStringLiteral("--products and --sources belong to the demo command"));
    if (command != QLatin1String("check") && parser.isSet(jsonOption))
        return usage(parser, QStringLiteral("--json belongs to the check command"));
    if (command != QLatin1String("build") && parser.isSet(encodingOption))
        return usage(parser, QStringLiteral("--encoding belongs to the build command"));
    const QString path = arguments.at(1);

    // The tool opens catalogues with the embedded engine, with the same
    // lock folder as the browser run by the same user; one that cannot be
    // made leaves the engine its default.
    try {
        vitrana::EngineLockFolder::useOwn();
    } catch (const vitrana::Error &error) {
        printLine(stderr, QStringLiteral("vitrana-catalog: warning: ") + error.message());
    }

    try {
        QElapsedTimer timer;
        timer.start();
        if (command == QLatin1String("create")) {
            vitrana::createEmptyCatalogue(path);
            printLine(stdout, QStringLiteral("Created the empty catalogue %1").arg(path));
        } else if (command == QLatin1String("demo")) {
            bool ok = false;
            vitrana::DemoOptions options;
            options.products = parser.value(productsOption).toInt(&ok);
            if (!ok || options.products < 1 || options.products > 1000000)
                return usage(parser, QStringLiteral("--products takes a number from 1 to 1000000"));
            options.sourceFolder = parser.value(sourcesOption);
            options.progress = stdout;
            const vitrana::DemoSummary summary = vitrana::buildDemoCatalogue(path, options);
            printLine(stdout, QStringLiteral("Created the demo catalogue %1: %2 languages, %3 sectors, %4 groups, "
                                             "%5 products, %6 documents in %7 s")
                                  .arg(summary.databasePath)
                                  .arg(summary.languages)
                                  .arg(summary.sectors)
                                  .arg(summary.groups)
                                  .arg(summary.products)
                                  .arg(summary.documents)
                                  .arg(seconds(timer)));
        } else if (command == QLatin1String("export")) {
            QStringList skipped;
            const vitrana::CatalogueContent content = vitrana::readCatalogueDatabase(databaseIn(path), &skipped);
            vitrana::writeCatalogueSheets(content, arguments.at(2));
            printWarnings(skipped);
            printLine(stdout, QStringLiteral("Exported %1 languages, %2 groups, %3 sectors and %4 products to %5")
                                  .arg(content.languages.size())
                                  .arg(content.groups.size())
                                  .arg(content.sectors.size())
                                  .arg(content.products.size())
                                  .arg(arguments.at(2)));
        } else if (command == QLatin1String("build")) {
            vitrana::CatalogueOutputFolder::refuseForeignContent(arguments.at(2));
            vitrana::CatalogueBuilder builder(stdout);
            builder.setSheetEncoding(parser.value(encodingOption));
            const vitrana::BuildReport report = builder.build(path, arguments.at(2));
            printWarnings(report.warnings);
            printLine(stdout, QStringLiteral("Built the catalogue %1: %2 languages, %3 groups, %4 sectors, "
                                             "%5 products, %6 documents (%7 drawn, %8 unchanged), %9 pictures "
                                             "in %10 s")
                                  .arg(report.folder)
                                  .arg(report.languages)
                                  .arg(report.groups)
                                  .arg(report.sectors)
                                  .arg(report.products)
                                  .arg(report.documents)
                                  .arg(report.rendered)
                                  .arg(report.reused)
                                  .arg(report.pictures)
                                  .arg(seconds(timer)));
        } else if (command == QLatin1String("check")) {
            const QList<vitrana::CheckFinding> findings = vitrana::CatalogueCheck(path).run();
            if (parser.isSet(jsonOption))
                std::fputs(vitrana::CatalogueCheck::json(findings).constData(), stdout);
            else
                std::fputs(qPrintable(vitrana::CatalogueCheck::report(findings)), stdout);
            std::fflush(stdout);
            return findings.isEmpty() ? 0 : kFailed;
        } else if (command == QLatin1String("set-pin")) {
            const QString settingsFile = QDir(path).absoluteFilePath(QLatin1String(vitrana::Settings::kFileName));
            const QByteArray hash = vitrana::StaffPin::hash(vitrana::readStaffPin(stdin, stderr));
            vitrana::Settings::storeStaffPinHash(settingsFile, hash);
            printLine(stdout, QStringLiteral("Set the staff PIN in %1").arg(settingsFile));
        } else if (command == QLatin1String("stats")) {
            std::fputs(qPrintable(vitrana::usageReport(path)), stdout);
            std::fflush(stdout);
        } else if (command == QLatin1String("publish") && listing) {
            std::fputs(qPrintable(vitrana::CataloguePublisher::listing(vitrana::CataloguePublisher::published(path))),
                       stdout);
            std::fflush(stdout);
        } else if (command == QLatin1String("publish")) {
            const vitrana::PublishReport report = vitrana::CataloguePublisher().publish(
                {path, arguments.at(2), parser.value(gpgKeyOption), parser.value(gpgHomeOption)});
            if (!report.signedCommit)
                printLine(stdout, QStringLiteral("warning: the commit is not signed; kiosks take signed ones only"));
            printLine(stdout, QStringLiteral("Published the catalogue %1 as version %2 (commit %3): %4 files, "
                                             "%5 bytes in %6 s")
                                  .arg(path, report.version, report.commit)
                                  .arg(report.files)
                                  .arg(report.bytes)
                                  .arg(seconds(timer)));
        } else if (command == QLatin1String("sync")) {
            const vitrana::SyncSettings settings = vitrana::SyncSettings::load(parser.value(settingsOption));
            vitrana::SyncOutcome outcome;
            outcome.kind = vitrana::SyncOutcome::Kind::Refused;
            if (settings.enabled())
                outcome.reason = vitrana::BandwidthBound::holdProcess(settings.maxKilobytesPerSecond,
                                                                      QCoreApplication::applicationFilePath(),
                                                                      QCoreApplication::arguments().mid(1));
            if (outcome.reason.isEmpty()) {
                vitrana::SyncAttempt attempt(settings, path);
                // Nothing is in the catalogue's folder yet while a fetch
                // runs, and the fetch resumes at the next attempt: the
                // process may end there as if it were killed.
                attempt.onStalled([](const vitrana::SyncOutcome &stalled) {
                    std::fputs((stalled.json() + '\n').constData(), stdout);
                    std::fflush(stdout);
                    std::_Exit(kFailed);
                });
                outcome = attempt.run();
            }
            std::fputs((outcome.json() + '\n').constData(), stdout);
            std::fflush(stdout);
            const bool current = outcome.kind == vitrana::SyncOutcome::Kind::Taken
                                 || outcome.kind == vitrana::SyncOutcome::Kind::Current;
            return current ? 0 : kFailed;
        } else if (command == QLatin1String("rollback")) {
            vitrana::CatalogueSwap::rollback(path);
            printLine(stdout, QStringLiteral("%1 and %1%2 changed places").arg(path, QLatin1String(vitrana::CatalogueSwap::kPreviousSuffix)));
        } else if (command == QLatin1String("seal")) {
            vitrana::sealCatalogue(databaseIn(path));
            printLine(stdout, QStringLiteral("Sealed %1: swept and read-only").arg(databaseIn(path)));
        }
    } catch (const vitrana::Error &error) {
        printLine(stderr, QStringLiteral("vitrana-catalog: ") + error.message());
        return kFailed;
    }
    return 0;
}
