#pragma once

#include <array>

#include <QLabel>

#include "app/BrowsingSession.h"
#include "app/LanguageSlots.h"
#include "app/DesignFont.h"
#include "app/LinkLabel.h"
#include "app/PictureButton.h"
#include "app/PicturePanel.h"

namespace vitrana {

// The home page: one button per usable language, the exit button and the link.
class HomePage : public PicturePanel
{
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);

    PictureButton *languageButton(int slot) const { return m_languageButtons[size_t(slot - 1)]; }
    LinkLabel *linkLabel() const { return m_link; }
    // Stands where the language buttons are while the catalogue is being
    // reached.
    void showCatalogueNotice(bool shown);
    // One button for each language offered, under its own name.
    void offerLanguages(const QList<BrowsingSession::OfferedLanguage> &offered);

Q_SIGNALS:
    void languageChosen(int slot);
    void exitRequested();

private:
    std::array<PictureButton *, kLanguageSlots> m_languageButtons{};
    LinkLabel *m_link;
    QLabel *m_catalogueNotice;
};

} // namespace vitrana
