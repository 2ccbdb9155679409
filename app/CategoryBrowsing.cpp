/*
 * Drives browsing from a category list to its products and on to the viewer. The session's browse
 * kind picks a CategoryFamily, whose member pointers select the datasets and sources, so one code
 * path serves groups and sectors. showCategories must run first: it stores the kind and binds both
 * lists, which openCategory and openProduct rely on.
 */
#include "app/CategoryBrowsing.h"

#include "app/CategoryProducts.h"
#include "app/DataAwareList.h"
#include "app/ListPage.h"
#include "app/PageFlow.h"
#include "app/ProductViewer.h"
#include "data/CatalogueTables.h"
#include "data/DataModule.h"

namespace vitrana {

// Any kind other than Groups gets the sector family.
const catalogue::CategoryFamily &CategoryBrowsing::familyOf(BrowseKind kind)
{
    return kind == BrowseKind::Groups ? catalogue::groupFamily() : catalogue::sectorFamily();
}

CategoryBrowsing::CategoryBrowsing(BrowsingSession *session, PageFlow *flow, ProductViewer *viewer,
                                   std::function<DataModule &()> dataModule, QObject *parent)
    : QObject(parent), m_session(session), m_flow(flow), m_viewer(viewer), m_dataModule(std::move(dataModule))
{
    connect(session, &BrowsingSession::languageChosen, this, &CategoryBrowsing::followLanguage);
}

void CategoryBrowsing::followLanguage()
{
    const catalogue::CategoryFamily &kind = familyOf(m_session->browseKind());
    const int slot = m_session->languageSlot();
    // A list not built yet is given its field when it is first shown.
    if (auto *categoryPage = m_flow->built<ListPage>(PageFlow::Categories)) {
        categoryPage->setHeaderCaption(kind.caption);
        categoryPage->list()->setFieldName(kind.nameField(slot));
    }
    // The product name field depends on the language slot alone, not on the browse kind.
    if (auto *productListPage = m_flow->built<ListPage>(PageFlow::ProductList))
        productListPage->list()->setFieldName(catalogue::productNameField(slot));
}

void CategoryBrowsing::showCategories(BrowseKind browseKind)
{
    // Fetched first, so that an Error raised here leaves the session and the pages as they were.
    DataModule &dm = m_dataModule();
    const catalogue::CategoryFamily &kind = familyOf(browseKind);
    m_session->setBrowseKind(browseKind);
    m_flow->show(PageFlow::Categories);
    auto &categoryPage = m_flow->page<ListPage>(PageFlow::Categories);
    categoryPage.setHeaderCaption(kind.caption);
    DataAwareList *categories = categoryPage.list();
    categories->setDataSource((dm.*kind.categorySource)());
    categories->setFieldName(kind.nameField(m_session->languageSlot()));
    (dm.*kind.categories)()->reopen();
    // Bound before any category is opened; openCategory then only has to reopen the dataset behind
    // this source.
    DataAwareList *products = m_flow->page<ListPage>(PageFlow::ProductList).list();
    products->setDataSource((dm.*kind.productSource)());
    products->setFieldName(catalogue::productNameField(m_session->languageSlot()));
    categories->setFocus();
}

void CategoryBrowsing::openCategory()
{
    DataModule &dm = m_dataModule();
    const catalogue::CategoryFamily &kind = familyOf(m_session->browseKind());
    Dataset *products = (dm.*kind.products)();
    products->close();
    // The list keeps its focused row and the dataset's current row in step, so this key is the
    // focused category's.
    products->setParamInt(kind.parameter, (dm.*kind.categories)()->fieldAsInt(kind.key));
    products->open();
    m_session->setSequence(std::make_unique<CategoryProducts>(products, m_session->languageSlot()));
    m_flow->show(PageFlow::ProductList);
    m_flow->page<ListPage>(PageFlow::ProductList).list()->setFocus();
}

void CategoryBrowsing::openProduct()
{
    // The language row is read again: the picture folder is the one of the
    // language being read now.
    DataModule &dm = m_dataModule();
    m_session->refreshCaptions(LanguageCaptions::fromCurrentRow(*dm.languages()));
    // The new sequence wraps the same dataset without moving it, so it starts on the row the
    // product list is on.
    m_session->setSequence(std::make_unique<CategoryProducts>((dm.*familyOf(m_session->browseKind()).products)(),
                                                              m_session->languageSlot()));
    m_viewer->open();
}

} // namespace vitrana
