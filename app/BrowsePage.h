#pragma once

#include <array>

#include "app/LanguageSlots.h"
#include "app/DesignFont.h"
#include "app/LinkLabel.h"
#include "app/PictureButton.h"
#include "app/PicturePanel.h"
#include "data/CatalogueVocabulary.h"

namespace vitrana {

// The sheet whose number a browsing page's controls carry in their names
// (btTS2AnaSayfa, btTS2_Turkce, suiImagePanel2, ...). Names are stable
// identifiers, so each page keeps its sheet wherever it stands in the flow.
enum class ControlSheet { Menu = 2, Categories = 3, ProductList = 4, Product = 5, Search = 6 };

// What the browsing pages share: the home and back buttons, the five
// language switch buttons, the link label and the small decoration.
class BrowsePage : public PicturePanel
{
    Q_OBJECT
public:
    BrowsePage(ControlSheet sheet, const QString &picture, QWidget *parent = nullptr);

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
    void showEvent(QShowEvent *event) override;

private:
    PictureButton *makeNavigationButton(const QString &suffix, int left);
    void putContentFirst();

    ControlSheet m_sheet;
    PictureButton *m_home;
    PictureButton *m_back;
    std::array<PictureButton *, kLanguageSlots> m_switchButtons{};
    LinkLabel *m_link;
    bool m_contentFirst = false;
};

} // namespace vitrana
