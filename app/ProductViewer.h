#pragma once

#include <array>
#include <optional>

#include <QObject>
#include <QString>

#include "app/ProductSequence.h"

namespace vitrana {

class BrowsingSession;
class PageFlow;
class ProductPage;

// Shows the session's product sequence on the product page: the product
// the visitor is on with its pictures and document address, the
// neighbours a swipe may open decoded ahead, a step to the next or
// previous one, and the same product again in a language switched to.
// It never asks where the products come from.
class ProductViewer : public QObject
{
    Q_OBJECT
public:
    // documentAddressPattern is the settings' pattern for a document's
    // address on the web.
    // The product page is the flow's, built when a product is first shown.
    ProductViewer(BrowsingSession *session, PageFlow *flow, const QString &documentAddressPattern,
                  QObject *parent = nullptr);

    // Goes on to the product page with the product the sequence is on.
    void open();
    // Shows the product the sequence is on.
    void showCurrent();
    // Swipes to the next (+1) or previous (-1) product; nothing at either
    // end or without a sequence.
    void step(int delta);
    // After a language switch: the sequence reads the new language and the
    // page names its product in it; off screen the pictures wait.
    void followLanguage(bool onScreen);

    // The page pictures of a document in the language being read; none
    // when its name leads out of the language's picture folder.
    std::array<QString, 2> picturesOf(const QString &document) const;

private:
    QString addressOf(const SequenceProduct &product) const;
    // The product the sequence is on, named on the page with its pictures
    // asked for; nothing without a sequence.
    std::optional<SequenceProduct> showPictures();
    // Its document address, the count of its showing and its neighbours
    // decoded ahead.
    void showTheRest(const SequenceProduct &product);

    BrowsingSession *m_session;
    PageFlow *m_flow;
    QString m_addressPattern;
};

} // namespace vitrana
