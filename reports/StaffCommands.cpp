#include "reports/StaffCommands.h"

#include <QWidget>

#include "data/DataModule.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "reports/DocumentPath.h"
#include "reports/ReportWindow.h"

namespace vitrana {

StaffCommands::StaffCommands(DataModule *dm, QWidget *mainWindow, LanguageSlotSource languageSlot, QObject *parent)
    : QObject(parent), m_dm(dm), m_mainWindow(mainWindow), m_languageSlot(std::move(languageSlot))
{
}

DataModule *StaffCommands::dataModule() const
{
    return &DataModule::require(m_dm);
}

void StaffCommands::openSectorReport()
{
    ErrorBox::guard(
        [this] {
            SectorReportWindow frRSector(dataModule(), m_mainWindow);
            frRSector.exec();
        },
        m_mainWindow);
}

void StaffCommands::openGroupReport()
{
    ErrorBox::guard(
        [this] {
            GroupReportWindow frRGroup(dataModule(), m_mainWindow);
            frRGroup.exec();
        },
        m_mainWindow);
}

void StaffCommands::quitFromCatalogue()
{
    ErrorBox::guard(
        [this] {
            DataModule *dm = dataModule();
            if (dm->transaction()->active())
                dm->transaction()->commitRetaining();
            // Disconnecting ends the still active transaction with a commit.
            dm->database()->disconnect();
            if (m_mainWindow)
                m_mainWindow->close();
        },
        m_mainWindow);
}

void StaffCommands::openSectorProductDocument()
{
    ErrorBox::guard(
        [this] {
            DataModule *dm = dataModule();
            const int slot = m_languageSlot ? m_languageSlot() : 0;
            if (slot != 1 && slot != 2)
                return;
            openProductDocument(*dm, *dm->sectorProducts(), slot, {QStringLiteral("PDF dosyası bulunamadı."), QString()},
                                m_mainWindow);
        },
        m_mainWindow);
}

} // namespace vitrana
