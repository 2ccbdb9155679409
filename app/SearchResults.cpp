/*
 * Walks a product search's matches by remembering the shown product's id and looking up its row
 * afresh for each step. Rows can shift when the search runs again, while the id still names the
 * same product. A step also moves the list's current row, which a language switch reads back
 * first.
 */
#include "app/SearchResults.h"

#include "app/DataAwareList.h"
#include "data/ProductSearch.h"

namespace vitrana {

SearchResults::SearchResults(ProductSearch *search, DataAwareList *results, std::function<void()> searchAgain, int row)
    : m_search(search), m_results(results), m_searchAgain(std::move(searchAgain))
{
    if (row >= 0 && row < m_search->rowCount()) {
        m_productId = m_search->product(row).id;
        select(row, false);
    }
}

std::optional<SequenceProduct> SearchResults::current() const
{
    const ProductSearch::Product *product = m_search->findProduct(m_productId);
    if (!product)
        return std::nullopt;
    return SequenceProduct{product->id, product->code, product->name, product->document};
}

bool SearchResults::step(int delta)
{
    const int shown = m_search->rowOfProduct(m_productId);
    // A product no longer among the results has no row to step from. With 12 results, row 11 and
    // delta 1 give 12, so the step fails and the product stays.
    if (shown < 0 || shown + delta < 0 || shown + delta >= m_search->rowCount())
        return false;
    m_productId = m_search->product(shown + delta).id;
    select(shown + delta, false);
    return true;
}

QList<SequenceProduct> SearchResults::neighbours() const
{
    QList<SequenceProduct> products;
    const int shown = m_search->rowOfProduct(m_productId);
    if (shown < 0)
        return products;
    for (const int row : {shown + 1, shown - 1}) {
        if (row >= 0 && row < m_search->rowCount())
            products << productAt(row);
    }
    return products;
}

SequenceProduct SearchResults::productAt(int row) const
{
    const ProductSearch::Product &product = m_search->product(row);
    return {product.id, product.code, product.name, product.document};
}

void SearchResults::relocate(int)
{
    // The product to stay on: the row the visitor is on, else the one
    // shown last, which the new language may not match.
    const int row = m_results->currentIndex().row();
    // Read before searching again, which may replace the rows this number refers to.
    if (row >= 0 && row < m_search->rowCount())
        m_productId = m_search->product(row).id;
    m_searchAgain();
    // Relies on the callback having filled the results by the time it returns. Id 0 stands for no
    // product yet; an id not found is kept, and the list is left alone.
    const int found = m_productId ? m_search->rowOfProduct(m_productId) : -1;
    if (found >= 0)
        select(found, true);
}

void SearchResults::select(int row, bool centred)
{
    m_results->setCurrentIndex(m_search->index(row, 0));
    if (centred)
        m_results->scrollTo(m_search->index(row, 0), QAbstractItemView::PositionAtCenter);
}

} // namespace vitrana
