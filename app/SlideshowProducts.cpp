/*
 * Steps through a fixed list of dataset row numbers with an index into that list, not into the
 * dataset. Product fields are read anew at each request, so a language change only has to swap the
 * slot: the place stays, and the next read gives the new name and document.
 */
#include "app/SlideshowProducts.h"

#include "data/CatalogueVocabulary.h"
#include "data/Dataset.h"

namespace vitrana {

SlideshowProducts::SlideshowProducts(Dataset *products, QList<int> rows, int shown, int languageSlot)
    : m_products(products), m_rows(std::move(rows)), m_shown(shown), m_languageSlot(languageSlot)
{
}

std::optional<SequenceProduct> SlideshowProducts::current() const
{
    if (m_shown < 0 || m_shown >= m_rows.size())
        return std::nullopt;
    return productAt(m_shown);
}

bool SlideshowProducts::step(int delta)
{
    if (m_shown + delta < 0 || m_shown + delta >= m_rows.size())
        return false;
    m_shown += delta;
    return true;
}

QList<SequenceProduct> SlideshowProducts::neighbours() const
{
    QList<SequenceProduct> products;
    // The next slide comes before the previous one. With rows {4, 9, 2} and index 1, the products
    // read are those of rows 2 and 4.
    for (const int index : {m_shown + 1, m_shown - 1}) {
        if (index >= 0 && index < m_rows.size())
            products << productAt(index);
    }
    return products;
}

SequenceProduct SlideshowProducts::productAt(int index) const
{
    const int row = m_rows.at(index);
    const auto field = [&](const QString &name) { return m_products->value(row, m_products->fieldIndex(name)).toString(); };
    SequenceProduct product;
    product.code = field(QStringLiteral("PRODUCT_CODE"));
    product.name = field(catalogue::productNameField(m_languageSlot));
    product.document = field(catalogue::productDocumentField(m_languageSlot));
    return product;
}

} // namespace vitrana
