#pragma once

#include <functional>

#include <QObject>

namespace vitrana {

class BrowsingSession;
class DataModule;
class PageFlow;
class ProductViewer;
class SearchPage;

// The product search: its page, the words searched in the language read,
// and the result the visitor opens. The results are the session's product
// sequence from the moment the search page shows.
class SearchBrowsing : public QObject
{
    Q_OBJECT
public:
    // dataModule raises Error when there is none. The search page is the
    // flow's, built when first shown.
    SearchBrowsing(BrowsingSession *session, PageFlow *flow, ProductViewer *viewer,
                   std::function<DataModule &()> dataModule, QObject *parent = nullptr);

    void showSearch();
    // Searches the text in the language being read now.
    void search(const QString &text);
    // Opens the product of the result the visitor chose.
    void openResult();

private:
    void startSequence(int row);

    BrowsingSession *m_session;
    PageFlow *m_flow;
    ProductViewer *m_viewer;
    std::function<DataModule &()> m_dataModule;
};

} // namespace vitrana
