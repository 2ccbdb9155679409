#include "app/MenuPage.h"

namespace vitrana {

namespace {
PictureButton *makeChoice(QWidget *parent, const QString &name, const QString &caption, int left)
{
    auto *button = new PictureButton(QStringLiteral("button_large"), parent);
    button->setObjectName(name);
    button->setGeometry(left, 290, 262, 89);
    button->setFont(designFont(QStringLiteral("Tahoma"), 29));
    button->setText(caption);
    return button;
}
} // namespace

MenuPage::MenuPage(QWidget *parent) : BrowsePage(1, QStringLiteral(":/images/menu.png"), parent)
{
    m_groups = makeChoice(this, QStringLiteral("btUrunGruplari"), QStringLiteral("Gruplar"), 180);
    m_sectors = makeChoice(this, QStringLiteral("btSektorler"), QStringLiteral("Sektörler"), 620);
    connect(m_groups, &QAbstractButton::clicked, this, &MenuPage::groupsChosen);
    connect(m_sectors, &QAbstractButton::clicked, this, &MenuPage::sectorsChosen);
}

void MenuPage::setCaptions(const LanguageCaptions &captions)
{
    BrowsePage::setCaptions(captions);
    m_groups->setText(captions.group);
    m_sectors->setText(captions.sector);
}

} // namespace vitrana
