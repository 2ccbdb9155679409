/*
 * Lays out three large picture buttons and passes their clicks on as the page's own signals, so
 * whoever connects to those decides where a choice leads. The captions given at construction stand
 * until setCaptions replaces them with a language's own.
 */
#include "app/MenuPage.h"

namespace vitrana {

namespace {
PictureButton *makeChoice(QWidget *parent, const QString &name, const QString &caption, int left, int top = 290)
{
    auto *button = new PictureButton(QStringLiteral("button_large"), parent);
    button->setObjectName(name);
    button->setGeometry(left, top, 262, 89);
    button->setFont(designFont(QStringLiteral("Tahoma"), 29));
    button->setText(caption);
    return button;
}
} // namespace

MenuPage::MenuPage(QWidget *parent) : BrowsePage(ControlSheet::Menu, QStringLiteral(":/images/menu.png"), parent)
{
    m_groups = makeChoice(this, QStringLiteral("btUrunGruplari"), QStringLiteral("Gruplar"), 180);
    m_sectors = makeChoice(this, QStringLiteral("btSektorler"), QStringLiteral("Sektörler"), 620);
    // Under the other two, between them.
    m_search = makeChoice(this, QStringLiteral("btArama"), QString(), 400, 410);
    // Hidden explicitly, so showing the page does not bring up a button without a caption;
    // setCaptions decides when it appears.
    m_search->hide();
    connect(m_groups, &QAbstractButton::clicked, this, &MenuPage::groupsChosen);
    connect(m_sectors, &QAbstractButton::clicked, this, &MenuPage::sectorsChosen);
    connect(m_search, &QAbstractButton::clicked, this, &MenuPage::searchChosen);
}

void MenuPage::setCaptions(const LanguageCaptions &captions)
{
    BrowsePage::setCaptions(captions);
    m_groups->setText(captions.group);
    m_sectors->setText(captions.sector);
    // A language without a caption for it offers no search.
    m_search->setText(captions.productSearch);
    // A caption of spaces alone counts as none.
    m_search->setVisible(!captions.productSearch.trimmed().isEmpty());
}

} // namespace vitrana
