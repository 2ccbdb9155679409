// The catalogue browser's entry point.

#include <QApplication>
#include <QCommandLineParser>

#include "app/MainWindow.h"
#include "platform/AppVersion.h"
#include "platform/ProgramFolder.h"
#include "platform/TerminationSignals.h"
#include "resources/Resources.h"

int main(int argc, char *argv[])
{
    vitrana::TerminationSignals::block();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vitrana"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvel Vitrana Programı"));
    QApplication::setApplicationVersion(vitrana::builtVersion());
    vitrana::initResources();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Korvel Vitrana: product catalogue browser"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption catalogue(QStringLiteral("catalogue"),
                                       QStringLiteral("The program folder: catalogue, pictures, layouts."),
                                       QStringLiteral("folder"));
    const QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("The settings file to use."),
                                      QStringLiteral("file"));
    parser.addOption(catalogue);
    parser.addOption(settings);
    parser.process(application);
    if (parser.isSet(catalogue))
        vitrana::ProgramFolder::setPath(parser.value(catalogue));

    vitrana::MainWindow frMain(parser.value(settings));
    frMain.show();
    return QApplication::exec();
}
