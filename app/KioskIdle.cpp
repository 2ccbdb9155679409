#include "app/KioskIdle.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>

#include "app/AttractLoop.h"
#include "app/BrowsingSession.h"
#include "app/IdleReturn.h"
#include "app/PageFlow.h"
#include "app/ProductPictures.h"
#include "data/CatalogueVocabulary.h"
#include "data/DataModule.h"
#include "platform/ErrorBox.h"
#include "platform/FreedMemory.h"
#include "platform/ProgramFolder.h"
#include "preview/PreviewWindow.h"
#include "reports/ReportWindow.h"

namespace vitrana {

namespace {
constexpr std::chrono::milliseconds kFreedMemoryDelay{1000};
} // namespace

KioskIdle::KioskIdle(QWidget *window, BrowsingSession *session, PageFlow *flow, PictureService &pictures,
                     std::function<DataModule *()> dataModule, Times times, const ErrorBox &errors)
    : QObject(window), m_window(window), m_session(session), m_flow(flow), m_dataModule(std::move(dataModule)),
      m_errors(errors)
{
    m_idle = new IdleReturn(times.idle, this);
    connect(m_idle, &IdleReturn::idle, this, &KioskIdle::returnHome);
    m_attract = new AttractLoop(pictures, window);
    m_idle->setAttractInterval(times.attract);
    connect(m_idle, &IdleReturn::attractDue, this, [this] { m_errors.guard([this] { startSlideshow(); }, m_window); });
    connect(m_idle, &IdleReturn::inputSeen, this, [this] {
        if (m_attract->running()) {
            stopSlideshow();
            m_flow->show(PageFlow::Home);
        }
    });
    // The slideshow's quiet time counts on the home page only.
    connect(flow, &PageFlow::shown, this, [this](PageFlow::Page page) {
        if (page == PageFlow::Home)
            m_idle->restartAttract();
    });
}

void KioskIdle::returnHome()
{
    // A job being fed to the printer is finished: the visitor who walked
    // away may be at the printer, waiting for the page.
    if (PreviewWindow::printing()) {
        m_idle->restart();
        return;
    }
    closeDialogs();
    if (m_flow->current() != PageFlow::Home)
        m_flow->show(PageFlow::Home);
    m_session->reset();
    // Once the closed windows are deleted and home is drawn.
    QTimer::singleShot(kFreedMemoryDelay, this, &returnFreedMemory);
}

void KioskIdle::closeDialogs()
{
    // Innermost first: each dialog's own loop ends as the one over it goes.
    // A dialog that refuses to go is left rather than asked forever.
    for (qsizetype tries = QApplication::topLevelWidgets().size(); tries > 0; --tries) {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            break;
        modal->reject();
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

bool KioskIdle::secondaryWindowShown() const
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != m_window && window->isVisible()
            && (qobject_cast<PreviewWindow *>(window) || qobject_cast<ReportWindow *>(window)))
            return true;
    }
    return false;
}

void KioskIdle::closeSecondaryWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != m_window && window->isVisible()
            && (qobject_cast<PreviewWindow *>(window) || qobject_cast<ReportWindow *>(window)))
            window->close();
    }
}

void KioskIdle::stopSlideshow()
{
    m_idle->setSwallowInput(false);
    m_attract->stop();
}

void KioskIdle::startSlideshow()
{
    // Only a home page left alone invites: not over a dialog, a preview, a
    // report or the notice of a catalogue being reached.
    DataModule *dm = m_dataModule();
    if (m_attract->running() || m_flow->current() != PageFlow::Home || !dm || !dm->database()->connected()
        || QApplication::activeModalWidget() || secondaryWindowShown())
        return;
    constexpr int kSlides = 24;
    const QList<BrowsingSession::OfferedLanguage> &offered = m_session->offeredLanguages();
    Dataset *products = dm->products();
    if (offered.isEmpty())
        return;
    if (!products->isOpen())
        products->open();
    QList<AttractSlide> slides;
    for (int row = 0; row < products->recordCount() && slides.size() < kSlides; ++row) {
        // Each slide in the next language, so every visitor's language comes.
        const BrowsingSession::OfferedLanguage &language = offered.at(slides.size() % offered.size());
        const QString folder = language.pictureFolder.trimmed();
        const QString name =
            products->value(row, products->fieldIndex(catalogue::productNameField(language.slot))).toString();
        const QString document =
            products->value(row, products->fieldIndex(catalogue::productDocumentField(language.slot))).toString();
        if (name.trimmed().isEmpty() || document.trimmed().isEmpty() || ProgramFolder::leadsOut(document)
            || ProgramFolder::leadsOut(folder))
            continue;
        const QString picture = pagePicturePaths(pictureFolderFor(folder), document)[0];
        if (QFileInfo(picture).isFile())
            slides.append({picture, name, AttractLoop::invitationFor(folder), row, language.slot});
    }
    if (slides.isEmpty())
        return;
    m_idle->setSwallowInput(true);
    m_attract->start(slides);
    Q_EMIT slideshowStarted();
}

} // namespace vitrana
