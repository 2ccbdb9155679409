#pragma once

#include <functional>

#include <QObject>

#include "app/BrowsingSession.h"

namespace vitrana {

namespace catalogue {
struct CategoryFamily;
}
class DataModule;
class ListPage;
class PageFlow;
class ProductViewer;

// Browsing by product group or by sector: the categories of the kind the
// visitor chose, then the products of the category they open. Opening a
// category makes its product list the session's product sequence.
class CategoryBrowsing : public QObject
{
    Q_OBJECT
public:
    using BrowseKind = BrowsingSession::BrowseKind;

    // dataModule raises Error when there is none.
    // The category and product list pages are the flow's, built when first
    // shown.
    CategoryBrowsing(BrowsingSession *session, PageFlow *flow, ProductViewer *viewer,
                     std::function<DataModule &()> dataModule, QObject *parent = nullptr);

    // The categories of a kind (groups or sectors), in the language read.
    void showCategories(BrowseKind kind);
    // The products of the category the list is on.
    void openCategory();
    // The product the product list is on.
    void openProduct();

private:
    static const catalogue::CategoryFamily &familyOf(BrowseKind kind);
    // The lists and the header name things in the language read now.
    void followLanguage();

    BrowsingSession *m_session;
    PageFlow *m_flow;
    ProductViewer *m_viewer;
    std::function<DataModule &()> m_dataModule;
};

} // namespace vitrana
