#include "app/HomePage.h"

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
}

} // namespace vitrana
