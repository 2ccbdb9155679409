#pragma once

#include <memory>

#include <QObject>

#include "platform/ErrorBox.h"
#include "platform/Settings.h"

namespace vitrana {

class AttachAttempt;
class BrowsingSession;
class CatalogueLink;
class CatalogueUpdates;
class DataModule;
class PageFlow;

// The catalogue's life under a running kiosk: the first attach (begun
// while the window is built), the languages it offers, its loss and
// return, and a new catalogue put in its place, taken when the visitor is
// on the home page. Whoever shows something about it listens.
class CatalogueLifecycle : public QObject
{
    Q_OBJECT
public:
    // The first attach starts now, so the engine starts while the window
    // is built. checkProgram is the catalogue tool that checks an update;
    // the catalogue's failures, and its datasets', are shown in errors.
    CatalogueLifecycle(const Settings &settings, const QString &checkProgram, const ErrorBox &errors,
                       BrowsingSession *session, PageFlow *flow, QObject *parent = nullptr);
    ~CatalogueLifecycle() override;

    // Null until start().
    DataModule *dataModule() const { return m_dm.get(); }
    // Raises Error when the data module could not be created.
    DataModule &requireDataModule() const;
    CatalogueLink *link() const { return m_link; }

    // Creates the data module and goes on attaching; the home page paints
    // meanwhile.
    void start();

Q_SIGNALS:
    void dataModuleCreated(DataModule *dm);
    // The catalogue is being reached (or reached again): nothing of it is
    // to be shown meanwhile.
    void reaching(bool reaching);
    // The catalogue is going away (lost or replaced): what shows its
    // contents outside the pages closes.
    void going();
    // A new catalogue is taken: pictures decoded from the old one go.
    void replaced();
    // The connection to the attached catalogue broke; it is being reached
    // again.
    void lost();

private:
    void attached();
    void unavailable(const QString &message, bool wasAttached);
    void takeUpdate();
    void offerLanguages();
    void visitEnded();

    Settings m_settings;
    QString m_checkProgram;
    ErrorBox m_errors;
    BrowsingSession *m_session;
    PageFlow *m_flow;
    AttachAttempt *m_firstAttempt = nullptr;
    std::unique_ptr<DataModule> m_dm;
    CatalogueLink *m_link = nullptr;
    CatalogueUpdates *m_updates = nullptr;
};

} // namespace vitrana
