#pragma once

#include <functional>
#include <future>
#include <memory>

#include <QStackedWidget>
#include <QWidget>

#include "app/BrowsingSession.h"
#include "app/CatalogueLifecycle.h"
#include "app/CategoryBrowsing.h"
#include "app/KioskIdle.h"
#include "app/PageFlow.h"
#include "app/ProductViewer.h"
#include "app/SearchBrowsing.h"
#include "platform/Settings.h"
#include "preview/Services.h"

namespace vitrana {

class AccessibilityAids;
class AttractLoop;
class CatalogueLink;
class DataModule;
class DesignStage;
class HomePage;
class IdleReturn;
class ListPage;
class MenuPage;
class ProductPage;
class SearchPage;
class StaffCommands;
class UsageCounting;
class UsageLog;
class PictureService;

// The main window: it gives the page flow its pages (the home page built
// now, the others when first shown) and builds the parts that act for the
// visitor, and connects them; the PageWiring connects each page as it is
// built. What the visitor chose lives in the BrowsingSession, where Back
// leads in the PageFlow, the catalogue's life in the CatalogueLifecycle
// and the kiosk's quiet times in KioskIdle; the pages only say what the
// visitor asked for. What reaches beyond the
// program (the desktop's opener, the preview, the catalogue tool) comes in
// the Services it is given, and each part gets what it uses.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(const Services &services = Services(), QWidget *parent = nullptr);
    ~MainWindow() override;

    DataModule *dm() const { return m_catalogue->dataModule(); }
    // Raises Error when the data module could not be created.
    DataModule &requireDataModule() const { return m_catalogue->requireDataModule(); }
    // Attaches to the catalogue and brings it back when it was lost; null
    // until the window has been shown.
    CatalogueLink *catalogueLink() const { return m_catalogue->link(); }
    // What this visitor chose, and where Back leads.
    BrowsingSession *session() const { return m_session; }
    PageFlow *pageFlow() const { return m_flow; }
    QStackedWidget *pageControl() const { return m_pages; }
    const Settings &settings() const { return m_settings; }

    // Shows the window: in kiosk mode (asked for here or in the settings)
    // over the whole of the kiosk's screen with the design scaled to fill
    // it, otherwise as a normal window at design size.
    void showOnScreen(bool kioskRequested);
    bool kioskMode() const;
    DesignStage *designStage() const { return m_stage; }
    // Brings the window back home when the visitor has walked away.
    IdleReturn *idleReturn() const { return m_idle->idleReturn(); }
    // The slideshow shown on the home page after a quiet while.
    AttractLoop *attractLoop() const { return m_idle->attractLoop(); }
    // Large text, high contrast, reading aloud and the keys.
    AccessibilityAids &accessibility() const { return *m_accessibility; }
    // Where product pages, searches and languages are counted.
    UsageLog &usageLog() const { return *m_usage; }
    void returnHomeWhenIdle() { m_idle->returnHome(); }

    // The visitor's actions, each also reachable from a control.
    void openLanguage(int slot);
    void switchLanguage(int slot);
    void showGroups() { m_categories->showCategories(BrowsingSession::BrowseKind::Groups); }
    void showSectors() { m_categories->showCategories(BrowsingSession::BrowseKind::Sectors); }
    void openCategory() { m_categories->openCategory(); }
    void openProduct() { m_categories->openProduct(); }
    void showSearch() { m_search->showSearch(); }
    void runSearch(const QString &text) { m_search->search(text); }
    void openSearchResult() { m_search->openResult(); }
    // The next or previous product of the sequence the product page shows;
    // nothing at either end.
    void openNeighbour(int step) { m_viewer->step(step); }
    void previewPicture(int place);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildPages();
    void buildParts();
    void buildStaffShortcuts();
    void connectPages();
    // A visitor's action that meets its errors in a box.
    template <class Action>
    auto guarded(Action action)
    {
        return m_services.errors.guarded(action, this);
    }
    void startUp();

    // Workers that prepare what the first paint needs (the other pages'
    // pictures after it); waited for when the window goes, so none outlives
    // the program.
    std::future<void> m_fontsAhead;
    std::future<void> m_picturesAhead;
    Services m_services;
    QString m_settingsFile;
    Settings m_settings;
    bool m_shown = false;

    DesignStage *m_stage = nullptr;
    QStackedWidget *m_pages = nullptr;
    PageFlow *m_flow = nullptr;
    BrowsingSession *m_session = nullptr;
    CatalogueLifecycle *m_catalogue = nullptr;
    HomePage *m_home = nullptr;
    PictureService *m_pictures = nullptr;
    ProductViewer *m_viewer = nullptr;
    CategoryBrowsing *m_categories = nullptr;
    SearchBrowsing *m_search = nullptr;
    KioskIdle *m_idle = nullptr;
    StaffCommands *m_staffCommands = nullptr;
    std::unique_ptr<UsageLog> m_usage;
    UsageCounting *m_usageCounting = nullptr;
    AccessibilityAids *m_accessibility = nullptr;
};

} // namespace vitrana
