/*
 * Keeps one visitor's choices and announces changes by signal; each setter stores first and emits
 * afterwards, so listeners can read the new state from the session.
 */
#include "app/BrowsingSession.h"

namespace vitrana {

BrowsingSession::BrowsingSession(QObject *parent) : QObject(parent) {}

BrowsingSession::~BrowsingSession() = default;

void BrowsingSession::chooseLanguage(int slot, const LanguageCaptions &captions)
{
    m_languageSlot = slot;
    m_captions = captions;
    Q_EMIT languageChosen(slot);
}

void BrowsingSession::setBrowseKind(BrowseKind kind)
{
    m_browseKind = kind;
    Q_EMIT browseKindChanged(kind);
}

void BrowsingSession::setOfferedLanguages(const QList<OfferedLanguage> &offered)
{
    m_offered = offered;
    Q_EMIT offeredLanguagesChanged();
}

void BrowsingSession::setSequence(std::unique_ptr<ProductSequence> sequence)
{
    // Destroys the previous sequence, so a pointer obtained earlier from sequence() is no longer
    // valid.
    m_sequence = std::move(sequence);
}

void BrowsingSession::productShown(const SequenceProduct &product)
{
    Q_EMIT productOpened(product);
}

void BrowsingSession::reset()
{
    // Aids turned on on the home page, with no language chosen, go too.
    m_accessibility.reset();
    if (m_languageSlot == 0 && m_browseKind == BrowseKind::None)
        return;
    // Cleared before visitEnded(), whose listeners already see an empty session. The captions and
    // the offered languages stay as they were.
    m_languageSlot = 0;
    m_browseKind = BrowseKind::None;
    m_sequence.reset();
    Q_EMIT visitEnded();
}

} // namespace vitrana
