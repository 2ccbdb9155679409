// vitrana-catalog: makes catalogues for the browser. "create FILE" makes an
// empty one for a site's editors to fill; "demo DIR" makes a complete
// showroom catalogue with documents and page pictures in six languages.

#include <cstdio>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>

#include "platform/AppVersion.h"
#include "platform/Error.h"
#include "tools/CatalogueTool.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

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

} // namespace

int main(int argc, char *argv[])
{
    // The pages are drawn into pictures, never onto a screen: without a
    // display (a server, a build machine) the offscreen platform does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vitrana-catalog"));
    QCoreApplication::setApplicationVersion(vitrana::builtVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes catalogues for the Vitrana browser.\n"
        "  create FILE               a new, empty catalogue database\n"
        "  demo DIR [--products N]   a complete demo catalogue in DIR: VITRANA.GDB,\n"
        "                            picture folders, NoImage.jpg and vitrana.ini"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create or demo"));
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("the database file or the demo folder"));
    const QCommandLineOption productsOption(
        QStringLiteral("products"),
        QStringLiteral("Number of demo products (default 60); documents are drawn for the first 300."),
        QStringLiteral("N"), QStringLiteral("60"));
    parser.addOption(productsOption);
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2)
        return usage(parser, QStringLiteral("expected a command and a path"));
    const QString command = arguments.at(0);
    const QString path = arguments.at(1);

    try {
        QElapsedTimer timer;
        timer.start();
        if (command == QLatin1String("create")) {
            if (parser.isSet(productsOption))
                return usage(parser, QStringLiteral("--products belongs to the demo command"));
            vitrana::createEmptyCatalogue(path);
            printLine(stdout, QStringLiteral("Created the empty catalogue %1").arg(path));
        } else if (command == QLatin1String("demo")) {
            bool ok = false;
            vitrana::DemoOptions options;
            options.products = parser.value(productsOption).toInt(&ok);
            if (!ok || options.products < 1 || options.products > 1000000)
                return usage(parser, QStringLiteral("--products takes a number from 1 to 1000000"));
            const vitrana::DemoSummary summary = vitrana::buildDemoCatalogue(path, options);
            printLine(stdout, QStringLiteral("Created the demo catalogue %1: %2 languages, %3 sectors, %4 groups, "
                                             "%5 products, %6 documents in %7 s")
                                  .arg(summary.databasePath)
                                  .arg(summary.languages)
                                  .arg(summary.sectors)
                                  .arg(summary.groups)
                                  .arg(summary.products)
                                  .arg(summary.documents)
                                  .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
        } else {
            return usage(parser, QStringLiteral("unknown command \"%1\"").arg(command));
        }
    } catch (const vitrana::Error &error) {
        printLine(stderr, QStringLiteral("vitrana-catalog: ") + error.message());
        return kFailed;
    }
    return 0;
}
