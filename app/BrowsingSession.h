#pragma once

#include <memory>

#include <QList>
#include <QObject>

#include "app/AccessibilityMode.h"
#include "app/ProductSequence.h"
#include "data/CatalogueVocabulary.h"

namespace vitrana {

// What the visitor in front of the kiosk has chosen: the language (its
// slot and captions), whether groups or sectors are browsed, and the
// products the product page walks through. It also knows which languages
// the catalogue offers. reset() makes it ready for the next visitor.
// Whoever reacts to the visitor (pages, usage counts, the slideshow,
// speech) listens to its signals rather than asking the window.
class BrowsingSession : public QObject
{
    Q_OBJECT
public:
    // What the category and product list pages show; nothing until the
    // menu page has been left once.
    enum class BrowseKind { None, Groups, Sectors };

    // A language the catalogue offers: its slot (1 to 5), the name on its
    // buttons and its picture folder as the catalogue stores it.
    struct OfferedLanguage
    {
        int slot = 0;
        QString caption;
        QString pictureFolder;
    };

    explicit BrowsingSession(QObject *parent = nullptr);
    ~BrowsingSession() override;

    // 0 while no language is chosen.
    int languageSlot() const { return m_languageSlot; }
    const LanguageCaptions &captions() const { return m_captions; }
    BrowseKind browseKind() const { return m_browseKind; }
    const QList<OfferedLanguage> &offeredLanguages() const { return m_offered; }
    // The products the product page shows and swipes through; null before
    // any.
    ProductSequence *sequence() const { return m_sequence.get(); }

    // The visitor chose (or switched to) the language of this slot.
    void chooseLanguage(int slot, const LanguageCaptions &captions);
    // The language's captions as read again, without it being chosen anew.
    void refreshCaptions(const LanguageCaptions &captions) { m_captions = captions; }
    void setBrowseKind(BrowseKind kind);
    // The languages the catalogue now attached offers.
    void setOfferedLanguages(const QList<OfferedLanguage> &offered);
    void setSequence(std::unique_ptr<ProductSequence> sequence);
    // The product page shows this product of the sequence.
    void productShown(const SequenceProduct &product);
    // The aids this visitor turned on: large text, high contrast, reading
    // aloud.
    AccessibilityMode &accessibility() { return m_accessibility; }
    // The next visitor starts afresh: no language, no browse kind, no
    // products, the site's aids. Nothing is said when nothing was chosen.
    void reset();

Q_SIGNALS:
    // A language was chosen or switched to; captions() are its own.
    void languageChosen(int slot);
    void browseKindChanged(BrowsingSession::BrowseKind kind);
    void offeredLanguagesChanged();
    // The product page shows a product (opened or swiped to).
    void productOpened(const SequenceProduct &product);
    // The visitor has gone; whatever they left is to be cleared.
    void visitEnded();

private:
    int m_languageSlot = 0;
    LanguageCaptions m_captions;
    BrowseKind m_browseKind = BrowseKind::None;
    QList<OfferedLanguage> m_offered;
    std::unique_ptr<ProductSequence> m_sequence;
    AccessibilityMode m_accessibility;
};

} // namespace vitrana
