/*
 * Builds the start screen over a background picture: language buttons, an exit button, a link and
 * a notice label. The constructor creates them all once, with the language buttons and the notice
 * hidden; later calls only set captions and switch visibility. Clicks on the language and exit
 * buttons leave as signals, so whoever connects to them decides what follows.
 */
#include "app/HomePage.h"

#include <algorithm>

#include "app/AfterFirstPaint.h"
#include "app/CaptionFontWarmUp.h"

namespace vitrana {

HomePage::HomePage(QWidget *parent) : PicturePanel(QStringLiteral(":/images/home.png"), parent)
{
    setObjectName(QStringLiteral("suiImagePanel1"));
    for (int slot = 1; slot <= kLanguageSlots; ++slot) {
        auto *button = new PictureButton(QStringLiteral("button_language"), this);
        button->setObjectName(QStringLiteral("btM") + QLatin1String(slotLook(slot).name));
        button->setGeometry(QRect(slotLook(slot).homePlace, QSize(218, 45)));
        button->setFont(designFont(QStringLiteral("Tahoma"), 27));
        button->hide();
        // The lambda holds its own copy of slot, so the button at index 0 reports slot 1.
        connect(button, &QAbstractButton::clicked, this, [this, slot] { Q_EMIT languageChosen(slot); });
        m_languageButtons[size_t(slot - 1)] = button;
    }

    auto *exit = new PictureButton(QStringLiteral("button_exit"), this);
    exit->setObjectName(QStringLiteral("btExit"));
    exit->setGeometry(970, 570, 46, 41);
    exit->setToolTip(QStringLiteral("Çıkış"));
    connect(exit, &QAbstractButton::clicked, this, &HomePage::exitRequested);

    m_link = new LinkLabel(this);
    m_link->setObjectName(QStringLiteral("cxHyperLinkEdit2"));
    m_link->setGeometry(30, 575, 211, 24);

    m_catalogueNotice = new QLabel(QStringLiteral("Katalog veritabanına yeniden bağlanılıyor…"), this);
    m_catalogueNotice->setObjectName(QStringLiteral("lbCatalogueNotice"));
    m_catalogueNotice->setGeometry(300, 300, 440, 60);
    m_catalogueNotice->setAlignment(Qt::AlignCenter);
    m_catalogueNotice->setWordWrap(true);
    m_catalogueNotice->setFont(designFont(QStringLiteral("Tahoma"), 16));
    m_catalogueNotice->hide();
    // The page shows before the catalogue has said which languages it
    // offers; the window's thread waits for that meanwhile.
    new AfterFirstPaint(this, [this] {
        // All language buttons share one font, so the first one's stands for them all.
        if (std::none_of(m_languageButtons.begin(), m_languageButtons.end(),
                         [](const PictureButton *button) { return button->isVisible(); }))
            warmUpCaptionFont(languageButton(1)->font());
    });
}

void HomePage::showCatalogueNotice(bool shown)
{
    m_catalogueNotice->setVisible(shown);
    // Taking the notice away does not bring the buttons back; offerLanguages() does that.
    if (shown) {
        for (PictureButton *button : m_languageButtons)
            button->hide();
    }
}

void HomePage::offerLanguages(const QList<BrowsingSession::OfferedLanguage> &offered)
{
    // Starting from none drops the button of a language no longer offered; an empty list leaves no
    // buttons.
    for (PictureButton *button : m_languageButtons)
        button->hide();
    for (const BrowsingSession::OfferedLanguage &language : offered) {
        // The slot must be 1 to kLanguageSlots, since slot - 1 is the array index.
        languageButton(language.slot)->setText(language.caption);
        languageButton(language.slot)->show();
    }
}

} // namespace vitrana
