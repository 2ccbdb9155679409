#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QObject>

#include "platform/ErrorBox.h"

class QWidget;

namespace vitrana {

class AttractLoop;
class BrowsingSession;
class DataModule;
class IdleReturn;
class PageFlow;
class PictureService;

// What the kiosk does when nobody is there: after the idle time it closes
// every dialog, preview and report window and serves the next visitor on
// the home page; after the home page's quiet time it shows the slideshow,
// which the next touch ends on the home page.
class KioskIdle : public QObject
{
    Q_OBJECT
public:
    struct Times
    {
        std::chrono::seconds idle;
        std::chrono::seconds attract;
    };

    // window is the main window the slideshow covers; dataModule is null
    // until the catalogue is being reached. A slideshow that cannot start
    // is told in errors.
    KioskIdle(QWidget *window, BrowsingSession *session, PageFlow *flow, PictureService &pictures,
              std::function<DataModule *()> dataModule, Times times, const ErrorBox &errors);

    IdleReturn *idleReturn() const { return m_idle; }
    AttractLoop *attractLoop() const { return m_attract; }

    // Closes every dialog, message box, preview and report window and
    // shows the home page with no language chosen, as at start; a print
    // job being fed to the printer is finished first.
    void returnHome();
    void stopSlideshow();
    // Closes the preview and report windows.
    void closeSecondaryWindows();

Q_SIGNALS:
    void slideshowStarted();

private:
    void startSlideshow();
    bool secondaryWindowShown() const;
    void closeDialogs();

    QWidget *m_window;
    BrowsingSession *m_session;
    PageFlow *m_flow;
    std::function<DataModule *()> m_dataModule;
    IdleReturn *m_idle;
    AttractLoop *m_attract;
    ErrorBox m_errors;
};

} // namespace vitrana
