#pragma once

#include <array>
#include <functional>
#include <future>
#include <memory>

#include <QStackedWidget>
#include <QWidget>

#include "app/BrowsingSession.h"
#include "app/PageFlow.h"
#include "data/CatalogueVocabulary.h"
#include "platform/Settings.h"

namespace vitrana {

class BrowsePage;
class Dataset;
class DataSource;
class AttachAttempt;
class CatalogueLink;
class CatalogueUpdates;
class DesignStage;
class IdleReturn;
class HomePage;
class ListPage;
class MenuPage;
class ProductPage;
class SearchPage;
class StaffCommands;
class UsageLog;
class AttractLoop;
class AccessibilityAids;
class DataModule;

// The main window: six full-window pages in a stack without tabs, the
// browsing state (language slot and whether groups or sectors are browsed)
// and every transition between the pages. Pages only say what the visitor
// asked for; this class decides what happens.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(const QString &settingsFile = QString(), QWidget *parent = nullptr);
    ~MainWindow() override;

    DataModule *dm() const { return m_dm.get(); }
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
    IdleReturn *idleReturn() const { return m_idleReturn; }
    // The slideshow shown on the home page after a quiet while.
    AttractLoop *attractLoop() const { return m_attract; }
    // Large text, high contrast, reading aloud and the keys.
    AccessibilityAids &accessibility() const { return *m_accessibility; }
    // Where product pages, searches and languages are counted.
    UsageLog &usageLog() const { return *m_usage; }
    // Closes every dialog, message box, preview and report window and
    // shows the home page with no language chosen, as at start; a print
    // job being fed to the printer is finished first.
    void returnHomeWhenIdle();

    // Raises Error when the data module could not be created.
    DataModule &requireDataModule() const;
    // Attaches to the catalogue and brings it back when it was lost; null
    // until the window has been shown with a data module.
    CatalogueLink *catalogueLink() const { return m_link; }

    // The visitor's actions, each also reachable from a control.
    void openLanguage(int slot);
    void switchLanguage(int slot);
    void applyLanguage();
    void showGroups();
    void showSectors();
    void openCategory();
    void openProduct();
    void showSearch();
    // Searches the text in the language being read now.
    void runSearch(const QString &text);
    // Opens the product of the search result the visitor chose.
    void openSearchResult();
    // The next or previous product of the list or search the product page
    // came from; nothing at either end.
    void openNeighbour(int step);
    void previewPicture(int place);

    // Tests see which picture would be previewed; by default the preview
    // window opens.
    using PreviewOpener = std::function<void(DataModule *dm, const QString &path, QWidget *parent)>;
    static void setPreviewOpener(PreviewOpener opener);

protected:
    void showEvent(QShowEvent *event) override;

private:
    using BrowseKind = BrowsingSession::BrowseKind;
    struct CategoryKind;
    static const CategoryKind kGroups;
    static const CategoryKind kSectors;
    const CategoryKind &currentKind() const;

    void buildPages();
    void buildStaffShortcuts();
    void connectPage(BrowsePage *page);
    void startUp();
    void catalogueAttached();
    void catalogueUnavailable(const QString &message, bool wasAttached);
    void closeSecondaryWindows();
    void closeDialogs();
    void resetLanguage();
    void visitEnded();
    void takeCatalogueUpdate();
    void enableLanguageButtons();
    void offerLanguages();
    void searchPageLeft();
    void showCategories(const CategoryKind &kind);
    Dataset *currentProducts() const;
    std::array<QString, 2> documentPictures(Dataset &products) const;
    std::array<QString, 2> picturesOfDocument(const QString &document) const;
    // After a language switch: the search shown, or the one the product
    // page came from, runs again in the new language, on the same product.
    void searchAgainInLanguage();
    void showSearchResult(int row);
    void showCurrentProduct();
    void decodeNeighboursAhead(Dataset &products);
    QString currentDocumentAddress(Dataset &products) const;
    void startAttractLoop();
    void stopAttractLoop();
    QList<BrowsePage *> browsePages() const;

    // Workers that prepare what the first paint needs; waited for when the
    // window goes, so none outlives the program.
    std::future<void> m_fontsAhead;
    std::future<void> m_picturesAhead;
    QString m_settingsFile;
    Settings m_settings;
    AttachAttempt *m_firstAttempt = nullptr;
    std::unique_ptr<DataModule> m_dm;
    CatalogueLink *m_link = nullptr;
    CatalogueUpdates *m_updates = nullptr;
    BrowsingSession *m_session = nullptr;
    bool m_shown = false;

    DesignStage *m_stage = nullptr;
    IdleReturn *m_idleReturn = nullptr;
    QStackedWidget *m_pages = nullptr;
    PageFlow *m_flow = nullptr;
    HomePage *m_home = nullptr;
    MenuPage *m_menu = nullptr;
    ListPage *m_categoryPage = nullptr;
    ListPage *m_productListPage = nullptr;
    ProductPage *m_productPage = nullptr;
    SearchPage *m_searchPage = nullptr;
    // The product page shows a product of the search.
    bool m_productFromSearch = false;
    // The product opened from the search.
    int m_searchedProductId = 0;
    // The words last counted as a search in this visit.
    QString m_countedSearch;
    StaffCommands *m_staffCommands = nullptr;
    std::unique_ptr<UsageLog> m_usage;
    AttractLoop *m_attract = nullptr;
    AccessibilityAids *m_accessibility = nullptr;
};

} // namespace vitrana
