/*
 * Sets up the two high-resolution printers behind the preview and hands out one shared pair,
 * created on first request.
 */
#include "preview/PrinterSettings.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPointer>

#include "platform/Error.h"

namespace vitrana {

PrinterSettings::PrinterSettings(QObject *parent)
    : QObject(parent), m_printer(QPrinter::HighResolution), m_pageSetupPrinter(QPrinter::HighResolution)
{
    const QPageLayout pageSetup(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(25, 25, 25, 25),
                                QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
    m_pageSetupPrinter.setPageLayout(pageSetup);
}

PrinterSettings &PrinterSettings::shared()
{
    // Only a weak reference is static: the settings themselves go with the
    // application object.
    static QPointer<PrinterSettings> instance;
    // The weak pointer turns null once the application object has deleted its child, so a later
    // call under a new application makes a fresh pair instead of returning a dangling reference.
    if (!instance) {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            throw Error(QStringLiteral("Printing needs the application object, and there is none yet"));
        instance = new PrinterSettings(application);
    }
    return *instance;
}

} // namespace vitrana
