/*
 * Runs the staff commands bound to the main window's shortcuts. Each command first asks
 * StaffGate::admit and returns at once when refused. The two reports and the product document then
 * run inside the error box's guard, which also covers fetching the data module. Quitting handles
 * catalogue errors itself, so a failed commit or disconnect does not keep it from closing the main
 * window.
 */
#include "reports/StaffCommands.h"

#include <algorithm>

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "data/DataModule.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "platform/KioskLockdown.h"
#include "platform/Logging.h"
#include "reports/DocumentPath.h"
#include "reports/ReportWindow.h"

namespace vitrana {

StaffCommands::StaffCommands(DataModule *dm, QWidget *mainWindow, LanguageSlotSource languageSlot,
                             const DocumentOpener &documents, const ErrorBox &errors, QObject *parent)
    : QObject(parent), m_dm(dm), m_mainWindow(mainWindow), m_languageSlot(std::move(languageSlot)),
      m_documents(documents), m_errors(errors)
{
}

DataModule *StaffCommands::dataModule() const
{
    return &DataModule::require(m_dm);
}

void StaffCommands::openSectorReport()
{
    if (!StaffGate::admit(m_errors, m_mainWindow))
        return;
    m_errors.guard(
        [this] {
            // The dialog lives on the stack: exec() blocks until it closes, and it is destroyed
            // before the guarded call ends, even when something throws.
            SectorReportWindow frRSector(dataModule(), m_documents, m_errors, m_mainWindow);
            frRSector.exec();
        },
        m_mainWindow);
}

void StaffCommands::openGroupReport()
{
    if (!StaffGate::admit(m_errors, m_mainWindow))
        return;
    m_errors.guard(
        [this] {
            GroupReportWindow frRGroup(dataModule(), m_documents, m_errors, m_mainWindow);
            frRGroup.exec();
        },
        m_mainWindow);
}

void StaffCommands::quitFromCatalogue()
{
    if (!StaffGate::admit(m_errors, m_mainWindow))
        return;
    // Leaving must work exactly when the catalogue is gone: the catalogue
    // is given a short while to end its transaction, a failure is logged,
    // and the window closes in any case.
    if (m_dm) {
        Database *database = m_dm->database();
        // min() keeps a limit that is already shorter. It is set first so that both the commit and
        // the disconnect run under it.
        database->setCallLimit(std::min(database->callLimit(), Database::kLeaveLimit));
        try {
            if (m_dm->transaction()->active())
                m_dm->transaction()->commitRetaining();
            // Disconnecting ends the still active transaction with a commit.
            database->disconnect();
        } catch (const Error &error) {
            qCWarning(lcConnection).noquote() << "Leaving the catalogue:" << error.message();
            try {
                // A commit that threw skipped the disconnect above, so it is done here; if the
                // disconnect itself threw, this is a second try.
                database->disconnect();
            } catch (const Error &) {
                // Released all the same; nothing more to do on the way out.
            }
        }
    }
    if (m_mainWindow)
        m_mainWindow->close();
}

void StaffCommands::openSectorProductDocument()
{
    if (!StaffGate::admit(m_errors, m_mainWindow))
        return;
    m_errors.guard(
        [this] {
            DataModule *dm = dataModule();
            // Calling an empty source would throw, so it counts as slot 0, which the check below
            // turns away.
            const int slot = m_languageSlot ? m_languageSlot() : 0;
            if (slot != 1 && slot != 2)
                return;
            openProductDocument(*dm, *dm->sectorProducts(), slot, {QStringLiteral("PDF dosyası bulunamadı."), QString()},
                                m_documents, m_errors, m_mainWindow);
        },
        m_mainWindow);
}

void StaffCommands::addShortcuts()
{
    const struct
    {
        const char *keys;
        void (StaffCommands::*command)();
    } shortcuts[] = {
        {"Ctrl+Alt+S", &StaffCommands::openSectorReport},
        {"Ctrl+Alt+G", &StaffCommands::openGroupReport},
        {"Ctrl+Alt+Q", &StaffCommands::quitFromCatalogue},
        {"Ctrl+Alt+D", &StaffCommands::openSectorProductDocument},
    };
    for (const auto &shortcut : shortcuts) {
        // The main window owns the shortcuts. Call this once: with a key sequence bound twice, Qt
        // signals an ambiguous activation instead of activated(), and no command runs.
        auto *key = new QShortcut(QKeySequence(QString::fromLatin1(shortcut.keys)), m_mainWindow);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, shortcut.command);
    }
}

} // namespace vitrana
