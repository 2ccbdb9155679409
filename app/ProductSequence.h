#pragma once

#include <optional>

#include <QList>
#include <QString>

namespace vitrana {

// A product as a sequence gives it, in the language being read.
struct SequenceProduct
{
    int id = 0;
    QString code;
    QString name;
    // The document's name, whose page pictures the product page shows.
    QString document;
};

// Where the products the product page shows come from: a category's
// product list, search results, the slideshow. The product page opens,
// swipes, decodes ahead and switches language through this alone, never
// asking which one it is.
class ProductSequence
{
public:
    virtual ~ProductSequence() = default;

    // The product the visitor is on; nothing when there is none.
    virtual std::optional<SequenceProduct> current() const = 0;
    // Moves to the next (+1) or previous (-1) product; at either end it
    // stays and says so.
    virtual bool step(int delta) = 0;
    // The products a swipe may open next, the next one first.
    virtual QList<SequenceProduct> neighbours() const = 0;
    // The visitor switched to the language of this slot: the sequence reads
    // that language and stays on the same product where it can.
    virtual void relocate(int languageSlot) = 0;
};

} // namespace vitrana
