#pragma once

#include <functional>

#include "app/ProductSequence.h"

namespace vitrana {

class DataAwareList;
class ProductSearch;

// The products the visitor's search found, in the results' order. The
// results list follows the product shown, so Back finds the search with
// its row on the product last seen. A language switch searches the same
// words again in the new language and stays on the same product.
class SearchResults : public ProductSequence
{
public:
    // searchAgain runs the search box's words again in the language now
    // read; row is the result opened, or -1 for none yet.
    SearchResults(ProductSearch *search, DataAwareList *results, std::function<void()> searchAgain, int row = -1);

    std::optional<SequenceProduct> current() const override;
    bool step(int delta) override;
    QList<SequenceProduct> neighbours() const override;
    void relocate(int languageSlot) override;

private:
    SequenceProduct productAt(int row) const;
    void select(int row, bool centred);

    ProductSearch *m_search;
    DataAwareList *m_results;
    std::function<void()> m_searchAgain;
    int m_productId = 0;
};

} // namespace vitrana
