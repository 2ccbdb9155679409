#include "app/CategoryProducts.h"

#include "data/CatalogueVocabulary.h"
#include "data/Dataset.h"

namespace vitrana {

CategoryProducts::CategoryProducts(Dataset *products, int languageSlot)
    : m_products(products), m_languageSlot(languageSlot)
{
}

std::optional<SequenceProduct> CategoryProducts::current() const
{
    // An empty list still opens the page, showing no product.
    SequenceProduct product;
    product.code = m_products->fieldAsString(QStringLiteral("PRODUCT_CODE"));
    product.name = m_products->fieldAsString(catalogue::productNameField(m_languageSlot));
    product.document = m_products->fieldAsString(catalogue::productDocumentField(m_languageSlot));
    return product;
}

bool CategoryProducts::step(int delta)
{
    const int recordNumber = m_products->recNo() + delta;
    if (recordNumber < 1)
        return false;
    // Past the last row read, setRecNo reads on; past the end it stays on
    // the last row.
    m_products->setRecNo(recordNumber);
    return m_products->recNo() == recordNumber;
}

QList<SequenceProduct> CategoryProducts::neighbours() const
{
    QList<SequenceProduct> products;
    // Rows not read yet are left; the list reads a thousand at a time.
    for (const int row : {m_products->currentRow() + 1, m_products->currentRow() - 1}) {
        if (row >= 0 && row < m_products->recordCount())
            products << productAt(row);
    }
    return products;
}

SequenceProduct CategoryProducts::productAt(int row) const
{
    SequenceProduct product;
    product.code = m_products->value(row, m_products->fieldIndex(QStringLiteral("PRODUCT_CODE"))).toString();
    product.name = m_products->value(row, m_products->fieldIndex(catalogue::productNameField(m_languageSlot))).toString();
    product.document =
        m_products->value(row, m_products->fieldIndex(catalogue::productDocumentField(m_languageSlot))).toString();
    return product;
}

void CategoryProducts::relocate(int languageSlot)
{
    // Every language's columns are read with the row: nothing moves.
    m_languageSlot = languageSlot;
}

} // namespace vitrana
