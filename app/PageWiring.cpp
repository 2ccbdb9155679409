/*
 * Ties the kiosk's pages to the parts that act for the visitor. The constructor subscribes to the
 * page flow, the session and the stage; from then on each page the flow builds passes once through
 * wirePage, which connects its controls and gives it the languages, captions, address and scale
 * that hold at that moment. Later session changes reach only the pages already built, found
 * through browsePages(), because the rest catch up when they are built. The order matters: pages
 * must be in the flow's stack before this object is made, and one built earlier gets no wirePage
 * call.
 */
#include "app/PageWiring.h"

#include <QStackedWidget>

#include "app/BrowsingSession.h"
#include "app/CatalogueLifecycle.h"
#include "app/DesignStage.h"
#include "app/HomePage.h"
#include "app/LinkLabel.h"
#include "app/ListPage.h"
#include "app/MainWindow.h"
#include "app/MenuPage.h"
#include "app/ProductPage.h"
#include "app/SearchPage.h"

namespace vitrana {

// The return type is deduced, so this definition has to stand above its first use in the file.
template <class Action>
auto PageWiring::guarded(Action action) const
{
    return m_errors.guarded(action, &m_parts.window);
}

PageWiring::PageWiring(const Parts &parts, const QString &webAddress, const DocumentOpener &documents,
                       const ErrorBox &errors, QObject *parent)
    : QObject(parent), m_parts(parts), m_webAddress(webAddress), m_documents(documents),
      m_errors(errors)
{
    connect(&m_parts.flow, &PageFlow::pageBuilt, this, &PageWiring::wirePage);
    // The pages built from the start (home) are wired here, the others as
    // they are built.
    giveAddress(&m_parts.pages);
    // Qt calls slots in the order they were connected, so connecting here before other listeners
    // gives the pages the new language first.
    connect(&m_parts.session, &BrowsingSession::languageChosen, this, &PageWiring::applyLanguage);
    connect(&m_parts.session, &BrowsingSession::offeredLanguagesChanged, this, [this] {
        if (auto *home = m_parts.flow.built<HomePage>(PageFlow::Home))
            home->offerLanguages(m_parts.session.offeredLanguages());
        for (BrowsePage *page : browsePages())
            offerLanguages(page);
    });
    connect(&m_parts.session, &BrowsingSession::visitEnded, this, [this] {
        // What one visitor searched is not shown to the next.
        if (auto *search = m_parts.flow.built<SearchPage>(PageFlow::Search))
            search->clear();
        // Only the marked button is reset. The captions stay, and m_languageGiven stays true.
        for (BrowsePage *page : browsePages())
            page->markLanguage(0);
    });
    // The pages' pictures and right-anchored buttons follow the scale.
    connect(&m_parts.stage, &DesignStage::scaleChanged, this, [this](qreal scale) {
        // The panels are looked up at each change, not kept in a list, so pages built since the
        // last one are included.
        for (PicturePanel *panel : m_parts.pages.findChildren<PicturePanel *>())
            panel->setDesignScale(scale);
    });
}

// Runs inside PageFlow::build(), before turnTo() changes the stack's index, so a page is fully
// dressed before it is first shown.
void PageWiring::wirePage(PageFlow::Page kind, QWidget *panel)
{
    connectActions(kind, panel);
    if (auto *page = qobject_cast<BrowsePage *>(panel)) {
        connect(page, &BrowsePage::homeRequested, this, [this] { m_parts.flow.show(PageFlow::Home); });
        connect(page, &BrowsePage::languageSwitchRequested, this,
                guarded([this](int slot) { m_parts.window.switchLanguage(slot); }));
        connect(page, &BrowsePage::backRequested, &m_parts.flow, &PageFlow::back);
        // A page built after a language was chosen shows it as if it had
        // been there when it was.
        offerLanguages(page);
        if (m_languageGiven)
            giveLanguage(page);
    }
    giveAddress(panel);
    // findChildren() returns descendants only, so a panel that is itself a picture panel needs its
    // own check.
    if (auto *picturePanel = qobject_cast<PicturePanel *>(panel))
        picturePanel->setDesignScale(m_parts.stage.scale());
    for (PicturePanel *picturePanel : panel->findChildren<PicturePanel *>())
        picturePanel->setDesignScale(m_parts.stage.scale());
    m_parts.stage.adopt(panel);
}

// The kind decides which type the panel is cast to, so the page registered under a kind must be of
// the type named in its case.
void PageWiring::connectActions(PageFlow::Page kind, QWidget *panel)
{
    MainWindow &window = m_parts.window;
    switch (kind) {
    case PageFlow::Menu: {
        auto *menu = qobject_cast<MenuPage *>(panel);
        connect(menu, &MenuPage::groupsChosen, this, guarded([&window] { window.showGroups(); }));
        connect(menu, &MenuPage::sectorsChosen, this, guarded([&window] { window.showSectors(); }));
        connect(menu, &MenuPage::searchChosen, this, guarded([&window] { window.showSearch(); }));
        break;
    }
    case PageFlow::Categories:
        connect(qobject_cast<ListPage *>(panel), &ListPage::goOnRequested, this,
                guarded([&window] { window.openCategory(); }));
        break;
    case PageFlow::ProductList:
        connect(qobject_cast<ListPage *>(panel), &ListPage::goOnRequested, this,
                guarded([&window] { window.openProduct(); }));
        break;
    case PageFlow::Product: {
        auto *product = qobject_cast<ProductPage *>(panel);
        connect(product, &ProductPage::pictureClicked, this,
                guarded([&window](int place) { window.previewPicture(place); }));
        connect(product, &ProductPage::nextRequested, this, guarded([&window] { window.openNeighbour(1); }));
        connect(product, &ProductPage::previousRequested, this, guarded([&window] { window.openNeighbour(-1); }));
        // The product page is the receiver, so Qt drops this connection when the page is
        // destroyed.
        connect(&m_parts.catalogue, &CatalogueLifecycle::replaced, product, &ProductPage::dropPictures);
        break;
    }
    case PageFlow::Search: {
        auto *search = qobject_cast<SearchPage *>(panel);
        connect(search, &SearchPage::searchRequested, this,
                guarded([&window](const QString &text) { window.runSearch(text); }));
        connect(search, &ListPage::goOnRequested, this, guarded([&window] { window.openSearchResult(); }));
        break;
    }
    case PageFlow::Home:
        break;
    }
}

void PageWiring::giveAddress(QWidget *within)
{
    for (LinkLabel *link : within->findChildren<LinkLabel *>())
        link->setAddress(m_webAddress, m_documents, m_errors);
}

void PageWiring::offerLanguages(BrowsePage *page)
{
    for (const BrowsingSession::OfferedLanguage &language : m_parts.session.offeredLanguages())
        page->offerLanguage(language.slot, language.caption);
}

// The flag is set even when no browse page exists yet. With a language chosen at home,
// browsePages() is empty and nothing is given here; when Menu is first opened, wirePage() sees the
// flag and gives it the captions.
void PageWiring::applyLanguage()
{
    m_languageGiven = true;
    for (BrowsePage *page : browsePages())
        giveLanguage(page);
}

void PageWiring::giveLanguage(BrowsePage *page)
{
    page->setCaptions(m_parts.session.captions());
    page->markLanguage(m_parts.session.languageSlot());
}

// Pages not built yet come back null from built() and are skipped, so asking never causes a build.
// Home is left out and is handled separately where needed.
QList<BrowsePage *> PageWiring::browsePages() const
{
    QList<BrowsePage *> built;
    for (const PageFlow::Page page :
         {PageFlow::Menu, PageFlow::Categories, PageFlow::ProductList, PageFlow::Product, PageFlow::Search}) {
        if (auto *browsePage = m_parts.flow.built<BrowsePage>(page))
            built.append(browsePage);
    }
    return built;
}

} // namespace vitrana
