#include "app/AccessibleLook.h"

#include <QLabel>
#include <QScrollBar>
#include <QWidget>

#include "app/AccessibilityButton.h"
#include "app/AccessibilityPanel.h"
#include "app/ContrastStyleSheets.h"
#include "app/DataAwareList.h"
#include "app/DesignStage.h"
#include "app/FocusRing.h"
#include "app/LanguageSlots.h"
#include "app/OnScreenKeyboard.h"
#include "app/PictureButton.h"
#include "app/PicturePanel.h"

namespace vitrana {

namespace {
// Large text: the controls that get more room, at their places in the
// design. Each stays clear of its neighbours on every page.
struct LargePlace
{
    QString name;
    QRect place;
};

QList<LargePlace> largePlaces()
{
    QList<LargePlace> places = {
        // The list headers take the lists' width.
        {QStringLiteral("lbTS3Header"), {190, 135, 660, 53}},
        {QStringLiteral("lbTS4Header"), {190, 135, 660, 53}},
        // The menu's choices take the page's width and room for two lines.
        {QStringLiteral("btUrunGruplari"), {60, 250, 450, 130}},
        {QStringLiteral("btSektorler"), {543, 250, 450, 130}},
        {QStringLiteral("btArama"), {301, 400, 450, 110}},
        // The product name gets two lines; the pictures move down to give
        // them room and still end above the web address.
        {QStringLiteral("lbUrunAdi"), {90, 128, 831, 84}},
        {QStringLiteral("Image1"), {205, 214, 270, 350}},
        {QStringLiteral("Image2"), {535, 214, 270, 350}},
    };
    for (int slot = 1; slot <= kLanguageSlots; ++slot) {
        const LanguageSlotLook &look = slotLook(slot);
        // The home page's language buttons grow into the gaps between them.
        places.append({QStringLiteral("btM") + QLatin1String(look.name),
                       QRect(look.homePlace - QPoint(20, 5), QSize(258, 55))});
        // The switches leave their small places for one row in the band
        // under the page's picture, beside the accessibility button.
        for (int page = 2; page <= 6; ++page)
            places.append({QStringLiteral("btTS%1_").arg(page) + QLatin1String(look.name),
                           QRect(84 + (slot - 1) * 192, 640, 180, 52)});
    }
    // The web address gets the width its large letters need.
    for (int link = 1; link <= 6; ++link)
        places.append({QStringLiteral("cxHyperLinkEdit%1").arg(link), QRect(30, 566, 380, 36)});
    // Home and Back move left along the band above the page's content.
    for (int page = 2; page <= 6; ++page) {
        places.append({QStringLiteral("btTS%1AnaSayfa").arg(page), QRect(680, 76, 175, 50)});
        places.append({QStringLiteral("btTS%1Geri").arg(page), QRect(865, 76, 175, 50)});
    }
    return places;
}

const QString kContrastRules = QStringLiteral(
    " QLabel, QLineEdit { color: #ffffff; background: #000000; border: 2px solid #ffffff; }"
    " QPushButton { color: #ffffff; background: #000000; border: 2px solid #ffffff; }"
    " QPushButton:pressed { color: #000000; background: #ffe600; }");
} // namespace

AccessibleLook::AccessibleLook(DesignStage &stage, QWidget &window)
    : m_stage(stage), m_window(window), m_focusRing(new FocusRing(&window)),
      m_styleSheets(new ContrastStyleSheets(kContrastRules, &window))
{
}

AccessibleLook::~AccessibleLook() = default;

QPalette AccessibleLook::contrastPalette()
{
    QPalette contrast;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        contrast.setColor(group, QPalette::Window, Qt::black);
        contrast.setColor(group, QPalette::Base, Qt::black);
        contrast.setColor(group, QPalette::AlternateBase, Qt::black);
        contrast.setColor(group, QPalette::Button, Qt::black);
        contrast.setColor(group, QPalette::WindowText, Qt::white);
        contrast.setColor(group, QPalette::Text, Qt::white);
        contrast.setColor(group, QPalette::ButtonText, Qt::white);
        contrast.setColor(group, QPalette::BrightText, PictureButton::kContrastMark);
        contrast.setColor(group, QPalette::PlaceholderText, QColor(0xC8, 0xC8, 0xC8));
        contrast.setColor(group, QPalette::Highlight, PictureButton::kContrastMark);
        contrast.setColor(group, QPalette::HighlightedText, Qt::black);
        contrast.setColor(group, QPalette::Link, PictureButton::kContrastMark);
        contrast.setColor(group, QPalette::ToolTipBase, Qt::black);
        contrast.setColor(group, QPalette::ToolTipText, Qt::white);
    }
    return contrast;
}

void AccessibleLook::setLargeText(bool on)
{
    if (m_largeText == on)
        return;
    m_largeText = on;
    m_stage.setTextScale(on ? kLargeTextScale : 1.0);
    if (!on) {
        for (const auto &[control, design] : std::as_const(m_designPlaces)) {
            if (control)
                place(control, design);
        }
        m_designPlaces.clear();
    }
    static const QList<LargePlace> places = largePlaces();
    for (const LargePlace &large : places) {
        auto *control = m_window.findChild<QWidget *>(large.name);
        if (!control)
            continue;
        if (on) {
            m_designPlaces.append({control, m_stage.designOf(control)});
            place(control, large.place);
        }
        if (auto *label = qobject_cast<QLabel *>(control))
            label->setWordWrap(on);
    }
}

void AccessibleLook::place(QWidget *control, const QRect &design)
{
    m_stage.redesign(control, design);
    if (auto *page = qobject_cast<PicturePanel *>(control->parentWidget()))
        page->reanchor(control, design.left());
}

void AccessibleLook::setHighContrast(bool on)
{
    if (m_highContrast == on)
        return;
    m_highContrast = on;
    if (on) {
        m_windowPalette = m_window.palette();
        m_window.setPalette(contrastPalette());
    } else {
        for (const auto &[widget, palette] : std::as_const(m_palettes)) {
            if (widget)
                widget->setPalette(palette);
        }
        m_palettes.clear();
        m_window.setPalette(m_windowPalette);
    }
    // One walk through the window's widgets: there are hundreds.
    for (QWidget *widget : m_window.findChildren<QWidget *>()) {
        if (auto *panel = qobject_cast<PicturePanel *>(widget))
            panel->setHighContrast(on);
        else if (auto *button = qobject_cast<PictureButton *>(widget))
            button->setHighContrast(on);
        else if (auto *accessibilityButton = qobject_cast<AccessibilityButton *>(widget))
            accessibilityButton->setHighContrast(on);
        else if (auto *accessibilityPanel = qobject_cast<AccessibilityPanel *>(widget))
            accessibilityPanel->setHighContrast(on);
        else if (auto *list = qobject_cast<DataAwareList *>(widget))
            list->setHighContrast(on);
        if (on)
            contrastWidget(widget);
    }
    m_styleSheets->setOn(on);
    m_focusRing->setActive(on);
}

void AccessibleLook::contrastWidget(QWidget *widget)
{
    // The panel has a contrast look of its own; scroll bars keep the
    // stage's size rules and the style's colours.
    if (widget == m_focusRing || qobject_cast<AccessibilityPanel *>(widget->parentWidget())
        || qobject_cast<AccessibilityPanel *>(widget) || qobject_cast<QScrollBar *>(widget))
        return;
    // Colours of their own would stay as they are under the window's.
    if (widget->testAttribute(Qt::WA_SetPalette)) {
        m_palettes.append({widget, widget->palette()});
        widget->setPalette(contrastPalette());
    }
    // The keys of the on-screen keyboard are drawn flat, light on black.
    if (!widget->styleSheet().isEmpty() || qobject_cast<OnScreenKeyboard *>(widget))
        m_styleSheets->add(widget);
}

} // namespace vitrana
