#include "app/CatalogueLifecycle.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "app/AfterFirstPaint.h"
#include "app/BrowsingSession.h"
#include "app/CatalogueUpdates.h"
#include "app/LanguageSlots.h"
#include "app/PageFlow.h"
#include "app/ProductPictures.h"
#include "data/AttachAttempt.h"
#include "data/CatalogueLink.h"
#include "data/CatalogueVocabulary.h"
#include "data/DataModule.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "platform/Logging.h"

namespace vitrana {

CatalogueLifecycle::CatalogueLifecycle(const Settings &settings, const QString &checkProgram, const ErrorBox &errors,
                                       BrowsingSession *session, PageFlow *flow, QObject *parent)
    : QObject(parent), m_settings(settings), m_checkProgram(checkProgram), m_errors(errors), m_session(session),
      m_flow(flow)
{
    m_firstAttempt = new AttachAttempt(m_settings.databaseName(),
                                       DataModule::connectionParams(m_settings.userName(), m_settings.password()), this);
    connect(flow, &PageFlow::shown, this, [this](PageFlow::Page page) {
        if (page == PageFlow::Home && m_updates && m_updates->ready())
            takeUpdate();
    });
    connect(session, &BrowsingSession::visitEnded, this, &CatalogueLifecycle::visitEnded);
}

CatalogueLifecycle::~CatalogueLifecycle() = default;

DataModule &CatalogueLifecycle::requireDataModule() const
{
    return DataModule::require(m_dm.get());
}

void CatalogueLifecycle::start()
{
    m_dm = std::make_unique<DataModule>(Transaction::Mode::ReadOnly, m_errors);
    Q_EMIT dataModuleCreated(m_dm.get());
    m_link = new CatalogueLink(m_dm->database(), this);
    connect(m_link, &CatalogueLink::attached, this,
            [this] { m_errors.guard([this] { attached(); }, qobject_cast<QWidget *>(parent())); });
    connect(m_link, &CatalogueLink::unavailable, this, &CatalogueLifecycle::unavailable);
    m_link->start(m_settings.databaseName(),
                  DataModule::connectionParams(m_settings.userName(), m_settings.password()),
                  std::exchange(m_firstAttempt, nullptr));
    // An embedded catalogue can be replaced under a running kiosk; one on
    // a server is the server's business.
    if (!Database::namesServer(m_settings.databaseName())) {
        m_updates = new CatalogueUpdates(m_checkProgram, this);
        connect(m_updates, &CatalogueUpdates::updateReady, this, [this] {
            // Nobody is in the middle of anything on the home page.
            if (m_flow->current() == PageFlow::Home)
                takeUpdate();
        });
        // Not before the home page has shown what the catalogue said: a
        // watch on the folder's parent has the kernel mark every name it
        // keeps of that folder's entries, on this thread and beside the
        // engine's start (6.4 ms for a busy /tmp: the language buttons came
        // 0.9 ms later, the home page 7 ms).
        connect(this, &CatalogueLifecycle::reaching, this, [this] {
            new AfterFirstPaint(m_flow->panel(PageFlow::Home), [updates = QPointer<CatalogueUpdates>(m_updates)] {
                if (updates)
                    updates->startWatching();
            });
        }, Qt::SingleShotConnection);
    }
}

void CatalogueLifecycle::takeUpdate()
{
    qCInfo(lcCatalogue).noquote() << "Taking the new catalogue";
    Q_EMIT going();
    m_updates->takenCurrent();
    Q_EMIT replaced();
    Q_EMIT reaching(true);
    // The embedded engine knows a database by its file name: while the old
    // file is attached, the same name would reach it again.
    try {
        m_dm->database()->disconnect();
    } catch (const Error &error) {
        qCWarning(lcCatalogue).noquote() << "Leaving the old catalogue:" << error.message();
    }
    m_link->start(m_settings.databaseName(),
                  DataModule::connectionParams(m_settings.userName(), m_settings.password()));
}

void CatalogueLifecycle::attached()
{
    if (m_updates && !m_updates->ready())
        m_updates->takenCurrent();
    Q_EMIT reaching(false);
    m_dm->languages()->reopen();
    offerLanguages();
}

void CatalogueLifecycle::offerLanguages()
{
    Dataset *languages = m_dm->languages();
    QList<BrowsingSession::OfferedLanguage> offered;
    // Row k is slot k; a sixth row is never looked at.
    for (int slot = 1; slot <= kLanguageSlots; ++slot) {
        const bool visit = slot == 1 ? languages->recordCount() > 0 : !languages->eof();
        if (!visit)
            break;
        // An empty folder name names no folder, not the program's own.
        const QString stored = languages->fieldAsString(catalogue::kPictureFolderField).trimmed();
        if (!stored.isEmpty() && QFileInfo(pictureFolderFor(stored)).isDir())
            offered.append({slot, languages->fieldAsString(catalogue::kLanguageField),
                            languages->fieldAsString(catalogue::kPictureFolderField)});
        if (slot < kLanguageSlots)
            languages->next();
    }
    m_session->setOfferedLanguages(offered);
}

void CatalogueLifecycle::unavailable(const QString &message, bool wasAttached)
{
    if (wasAttached)
        Q_EMIT lost();
    Q_EMIT going();
    m_flow->show(PageFlow::Home);
    Q_EMIT reaching(true);
    // Shown from the event loop: the link goes on trying meanwhile, and
    // nobody may be there to close the box.
    m_errors.showErrorLater(
        wasAttached ? QStringLiteral("Katalog veritabanıyla bağlantı kesildi; yeniden bağlanılıyor.\n\n%1").arg(message)
                    : message);
}

void CatalogueLifecycle::visitEnded()
{
    if (m_dm)
        m_dm->productSearch()->clear();
    // The next visitor starts on the first language row, as the first did.
    if (m_dm && m_dm->database()->connected()) {
        try {
            m_dm->languages()->reopen();
        } catch (const Error &error) {
            qCWarning(lcCatalogue).noquote() << "Going back home:" << error.message();
        }
    }
}

} // namespace vitrana
