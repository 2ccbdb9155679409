#pragma once

#include <QList>

#include "app/ProductSequence.h"

namespace vitrana {

class Dataset;

// The products the slideshow was showing, in its order, from the slide the
// visitor tapped: a swipe on the product page walks through them.
class SlideshowProducts : public ProductSequence
{
public:
    // rows are the slides' rows of the catalogue's product list.
    SlideshowProducts(Dataset *products, QList<int> rows, int shown, int languageSlot);

    std::optional<SequenceProduct> current() const override;
    bool step(int delta) override;
    QList<SequenceProduct> neighbours() const override;
    void relocate(int languageSlot) override { m_languageSlot = languageSlot; }

private:
    SequenceProduct productAt(int index) const;

    Dataset *m_products;
    QList<int> m_rows;
    int m_shown;
    int m_languageSlot;
};

} // namespace vitrana
