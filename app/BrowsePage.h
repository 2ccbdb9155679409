#pragma once

#include <array>

#include "app/LanguageSlots.h"
#include "app/PictureWidgets.h"
#include "data/CatalogueVocabulary.h"

namespace vitrana {

// What pages 1 to 5 share: the home and back buttons, the five language
// switch buttons, the link label and the small decoration. Page p (1 to 5)
// names its controls after sheet p + 1: btTS2AnaSayfa, btTS2_Turkce, ...
class BrowsePage : public PicturePanel
{
    Q_OBJECT
public:
    BrowsePage(int pageIndex, const QString &picture, QWidget *parent = nullptr);

    int pageIndex() const { return m_pageIndex; }
    PictureButton *homeButton() const { return m_home; }
    PictureButton *backButton() const { return m_back; }
    PictureButton *switchButton(int slot) const { return m_switchButtons[size_t(slot - 1)]; }
    LinkLabel *linkLabel() const { return m_link; }

    // The captions of the language being read; pages with more captions
    // than home and back add theirs.
    virtual void setCaptions(const LanguageCaptions &captions);
    // Offers a language among the switch buttons under its own name.
    void offerLanguage(int slot, const QString &caption);
    // Marks the switch button of the language being read.
    void markLanguage(int slot);

Q_SIGNALS:
    void homeRequested();
    void backRequested();
    void languageSwitchRequested(int slot);

protected:
    QString controlName(const QString &suffix) const;

private:
    PictureButton *makeNavigationButton(const QString &suffix, int left);

    int m_pageIndex;
    PictureButton *m_home;
    PictureButton *m_back;
    std::array<PictureButton *, kLanguageSlots> m_switchButtons{};
    LinkLabel *m_link;
};

} // namespace vitrana
