#include "app/BrowsePage.h"

#include "app/AccessibilityButton.h"
#include "app/BuiltInPictures.h"

namespace vitrana {

namespace {
// Link labels were numbered before the sheets were: by sheet, the home page has 2.
constexpr std::array<int, 6> kLinkLabelNumbers = {2, 1, 3, 4, 5, 6};
constexpr std::array<const char *, kLanguageSlots> kInitialSwitchCaptions = {".", ".", ".", "ispanyol", "almanca"};
} // namespace

BrowsePage::BrowsePage(ControlSheet sheet, const QString &picture, QWidget *parent)
    : PicturePanel(picture, parent), m_sheet(sheet)
{
    const int number = int(sheet);
    setObjectName(QStringLiteral("suiImagePanel%1").arg(number));
    m_home = makeNavigationButton(QStringLiteral("AnaSayfa"), 790);
    m_back = makeNavigationButton(QStringLiteral("Geri"), 910);
    // The home button of the category list page keeps the arrow.
    if (sheet == ControlSheet::Categories)
        m_home->setCursor(Qt::ArrowCursor);
    connect(m_home, &QAbstractButton::clicked, this, &BrowsePage::homeRequested);
    connect(m_back, &QAbstractButton::clicked, this, &BrowsePage::backRequested);

    for (int slot = 1; slot <= kLanguageSlots; ++slot) {
        const LanguageSlotLook &look = slotLook(slot);
        auto *button = new PictureButton(QString(), this);
        button->setObjectName(controlName(QLatin1Char('_') + QLatin1String(look.name)));
        button->setGeometry(QRect(look.switchPlaces[size_t(number - 2)], look.switchSize));
        button->setFont(designFont(QStringLiteral("Tahoma"), 19));
        button->setCaptionColour(QColor(0x10, 0x2D, 0x48));
        button->setText(QString::fromLatin1(kInitialSwitchCaptions[size_t(slot - 1)]));
        if (!look.handCursor)
            button->setCursor(Qt::ArrowCursor);
        if (look.anchoredRight)
            anchorRight(button);
        button->hide();
        connect(button, &QAbstractButton::clicked, this, [this, slot] { Q_EMIT languageSwitchRequested(slot); });
        m_switchButtons[size_t(slot - 1)] = button;
    }

    m_link = new LinkLabel(this);
    m_link->setObjectName(QStringLiteral("cxHyperLinkEdit%1").arg(kLinkLabelNumbers[size_t(number - 1)]));
    m_link->setGeometry(30, 575, 211, 24);

    auto *decor = new QLabel(this);
    decor->setObjectName(QStringLiteral("Image%1").arg(number + 1));
    decor->setPixmap(builtInPicture(QStringLiteral(":/images/decor.png")));
    decor->setGeometry(815, 570, 16, 41);
}

void BrowsePage::setCaptions(const LanguageCaptions &captions)
{
    m_home->setText(captions.homePage);
    m_back->setText(captions.back);
}

void BrowsePage::offerLanguage(int slot, const QString &caption)
{
    switchButton(slot)->setText(caption);
    switchButton(slot)->show();
}

void BrowsePage::markLanguage(int slot)
{
    for (int each = 1; each <= kLanguageSlots; ++each)
        switchButton(each)->setMarked(each == slot);
}

QString BrowsePage::controlName(const QString &suffix) const
{
    return QStringLiteral("btTS%1").arg(int(m_sheet)) + suffix;
}

PictureButton *BrowsePage::makeNavigationButton(const QString &suffix, int left)
{
    auto *button = new PictureButton(QStringLiteral("button_nav"), this);
    button->setObjectName(controlName(suffix));
    button->setGeometry(left, 80, 115, 47);
    button->setFont(designFont(QStringLiteral("Tahoma"), 16, true));
    anchorRight(button);
    return button;
}

void BrowsePage::showEvent(QShowEvent *event)
{
    // Once, when every control the page has is there, made by whoever
    // derives from it or added since.
    if (!m_contentFirst) {
        m_contentFirst = true;
        putContentFirst();
    }
    PicturePanel::showEvent(event);
}

void BrowsePage::putContentFirst()
{
    // A visitor on the keys reaches what the page is for first, and the
    // controls every page has after it, rather than passing Home, Back, the
    // five languages and the link on every page before its own.
    QList<QWidget *> shared{m_home, m_back};
    for (PictureButton *button : m_switchButtons)
        shared.append(button);
    shared.append(m_link);
    QList<QWidget *> order;
    for (QWidget *control = nextInFocusChain(); control != this; control = control->nextInFocusChain()) {
        // The accessibility button goes with whichever page shows and keeps
        // its own place, last.
        if (isAncestorOf(control) && (control->focusPolicy() & Qt::TabFocus) && !shared.contains(control)
            && !qobject_cast<AccessibilityButton *>(control))
            order.append(control);
    }
    order.append(shared);
    for (qsizetype at = 1; at < order.size(); ++at)
        QWidget::setTabOrder(order.at(at - 1), order.at(at));
}

} // namespace vitrana
