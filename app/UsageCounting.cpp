#include "app/UsageCounting.h"

#include "app/BrowsingSession.h"
#include "app/PageFlow.h"
#include "app/SearchPage.h"
#include "platform/UsageLog.h"

namespace vitrana {

UsageCounting::UsageCounting(BrowsingSession *session, PageFlow *flow, UsageLog &log, QObject *parent)
    : QObject(parent), m_session(session), m_flow(flow), m_log(log)
{
    connect(session, &BrowsingSession::languageChosen, this,
            [this] { m_log.recordLanguageChosen(m_session->captions().language); });
    connect(session, &BrowsingSession::productOpened, this, [this](const SequenceProduct &product) {
        m_log.recordProductShown(m_session->captions().language, product.code);
    });
    connect(flow, &PageFlow::leaving, this, [this](PageFlow::Page from, PageFlow::Page to) {
        if (from == PageFlow::Search && to != PageFlow::Search)
            searchPageLeft();
    });
    connect(flow, &PageFlow::shown, this, [this](PageFlow::Page page) {
        if (page == PageFlow::Home)
            m_countedSearch.clear();
    });
}

void UsageCounting::searchPageLeft()
{
    // A search counts once, with the words the visitor settled on, when
    // the search page is left: not once per letter typed, nor again on
    // coming back to the same words from a product.
    // Only a page that was shown is left, so it is built.
    const QString words = m_flow->page<SearchPage>(PageFlow::Search).searchBox()->text().simplified();
    if (!words.isEmpty() && words != m_countedSearch) {
        m_log.recordSearch(m_session->captions().language, words);
        Q_EMIT searchCounted();
    }
    m_countedSearch = words;
}

} // namespace vitrana
