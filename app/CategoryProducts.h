#pragma once

#include "app/ProductSequence.h"

namespace vitrana {

class Dataset;

// The products of the group or sector the visitor opened, in the list's
// order; the dataset's current row is the product the visitor is on, so
// the list page finds its row where the product page left it.
class CategoryProducts : public ProductSequence
{
public:
    CategoryProducts(Dataset *products, int languageSlot);

    std::optional<SequenceProduct> current() const override;
    bool step(int delta) override;
    QList<SequenceProduct> neighbours() const override;
    void relocate(int languageSlot) override;

private:
    SequenceProduct productAt(int row) const;

    Dataset *m_products;
    int m_languageSlot;
};

} // namespace vitrana
