#include "reports/StaffCommands.h"

#include <QWidget>

#include "data/CatalogueWriter.h"
#include "data/DMU.h"
#include "platform/DocumentOpener.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "reports/DocumentPath.h"
#include "reports/ReportWindow.h"

namespace vitrana {

StaffCommands::StaffCommands(TDM *dm, QWidget *mainWindow, LanguageSlotSource languageSlot, QObject *parent)
    : QObject(parent), m_dm(dm), m_mainWindow(mainWindow), m_languageSlot(std::move(languageSlot))
{
}

TDM *StaffCommands::dataModule() const
{
    if (!m_dm)
        throw Error(QStringLiteral("Veritabanı kullanılamıyor: Firebird istemci kitaplığı yüklenemedi"));
    return m_dm;
}

void StaffCommands::dxBarButton1Click()
{
    ErrorBox::guard(
        [this] {
            TfrRSector frRSector(dataModule(), m_mainWindow);
            frRSector.exec();
        },
        m_mainWindow);
}

void StaffCommands::dxBarButton2Click()
{
    ErrorBox::guard(
        [this] {
            TfrRGroup frRGroup(dataModule(), m_mainWindow);
            frRGroup.exec();
        },
        m_mainWindow);
}

void StaffCommands::k2Click()
{
    ErrorBox::guard(
        [this] {
            TDM *dm = dataModule();
            if (dm->trData()->active())
                dm->trData()->commitRetaining();
            // Disconnecting ends the still active transaction with a commit.
            dm->dbData()->disconnect();
            if (m_mainWindow)
                m_mainWindow->close();
        },
        m_mainWindow);
}

void StaffCommands::cxGrid2DBTableView1Column1PropertiesButtonClick()
{
    ErrorBox::guard(
        [this] {
            TDM *dm = dataModule();
            const int slot = m_languageSlot ? m_languageSlot() : 0;
            if (slot != 1 && slot != 2)
                return;
            dm->dtsLanguage()->setRecNo(slot);
            const QString document =
                dm->dtsRaporSector()->fieldAsString(QStringLiteral("PRODUCT_PICTURE_") + languageSuffix(slot));
            if (document.isEmpty()) {
                ErrorBox::showMessage(QStringLiteral("PDF dosyası bulunamadı."), QString(), m_mainWindow);
                return;
            }
            DocumentOpener::openFile(
                documentPath(dm->dtsLanguage()->fieldAsString(QStringLiteral("PICTURE_FOLDER")), document));
        },
        m_mainWindow);
}

} // namespace vitrana
