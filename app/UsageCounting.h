#pragma once

#include <QObject>
#include <QString>

namespace vitrana {

class BrowsingSession;
class PageFlow;
class UsageLog;

// Counts what visitors do, for the staff's usage figures: each language
// chosen, each product shown and each search. It only listens; nothing
// the visitor does waits for it.
class UsageCounting : public QObject
{
    Q_OBJECT
public:
    UsageCounting(BrowsingSession *session, PageFlow *flow, UsageLog &log,
                  QObject *parent = nullptr);

Q_SIGNALS:
    // A search was counted, with the words the visitor settled on.
    void searchCounted();

private:
    void searchPageLeft();

    BrowsingSession *m_session;
    PageFlow *m_flow;
    UsageLog &m_log;
    // The words last counted as a search in this visit.
    QString m_countedSearch;
};

} // namespace vitrana
