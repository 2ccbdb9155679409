/*
 * Joins the search page, the product search and the session's product sequence: showing the page
 * starts a sequence with no product chosen, and opening a result replaces it with one standing on
 * that row before the viewer opens.
 */
#include "app/SearchBrowsing.h"

#include "app/BrowsingSession.h"
#include "app/PageFlow.h"
#include "app/ProductViewer.h"
#include "app/SearchPage.h"
#include "app/SearchResults.h"
#include "data/DataModule.h"
#include "data/ProductSearch.h"

namespace vitrana {

SearchBrowsing::SearchBrowsing(BrowsingSession *session, PageFlow *flow, ProductViewer *viewer,
                               std::function<DataModule &()> dataModule, QObject *parent)
    : QObject(parent), m_session(session), m_flow(flow), m_viewer(viewer), m_dataModule(std::move(dataModule))
{
}

void SearchBrowsing::startSequence(int row)
{
    // The sequence keeps this reference for searching again, so the page must outlive it.
    auto &page = m_flow->page<SearchPage>(PageFlow::Search);
    m_session->setSequence(std::make_unique<SearchResults>(m_dataModule().productSearch(), page.list(),
                                                           [&page] { page.searchNow(); }, row));
}

void SearchBrowsing::showSearch()
{
    // Fetched before the page changes: without a data module this raises Error and the visitor
    // stays on the page shown.
    ProductSearch *search = m_dataModule().productSearch();
    m_flow->show(PageFlow::Search);
    auto &page = m_flow->page<SearchPage>(PageFlow::Search);
    page.setResults(search);
    startSequence(-1);
    // A text left from before this language was chosen is searched now.
    page.searchNow();
    page.searchBox()->setFocus();
}

void SearchBrowsing::search(const QString &text)
{
    m_dataModule().productSearch()->search(text, m_session->languageSlot());
}

void SearchBrowsing::openResult()
{
    DataModule &dm = m_dataModule();
    // The row is -1 when nothing is chosen; with 5 results only 0 to 4 pass.
    const int row = m_flow->page<SearchPage>(PageFlow::Search).list()->currentIndex().row();
    if (row < 0 || row >= dm.productSearch()->rowCount())
        return;
    m_session->refreshCaptions(LanguageCaptions::fromCurrentRow(*dm.languages()));
    startSequence(row);
    m_viewer->open();
}

} // namespace vitrana
