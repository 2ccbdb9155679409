/*
 * Shows the three aids as checkable buttons and keeps them in step with an AccessibilityMode it
 * does not own. A toggle the visitor presses calls setOn() on the mode; the mode's changed signal
 * comes back through showState(), which also picks up changes made elsewhere. Captions are
 * refitted whenever the text, the font or the size changes. Closing by openOrClose() emits
 * closed(), while a plain hide() from outside does not.
 */
#include "app/AccessibilityPanel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AccessibilityTexts.h"
#include "app/DesignFont.h"

namespace vitrana {

namespace {
// Ties an aid to its toggle's object name and to the member of AccessibilityTexts that holds its
// caption, so one loop can serve all languages.
struct ToggleLook
{
    AccessibilityMode::Aid aid;
    const char *objectName;
    QString AccessibilityTexts::*caption;
};

// The order must follow the Aid enum: toggle() uses the aid's number as the index, so ReadAloud,
// number 2, has to be the third row.
constexpr ToggleLook kToggles[] = {
    {AccessibilityMode::Aid::LargeText, "btBuyukYazi", &AccessibilityTexts::largeText},
    {AccessibilityMode::Aid::HighContrast, "btYuksekKarsitlik", &AccessibilityTexts::highContrast},
    {AccessibilityMode::Aid::ReadAloud, "btSesliOkuma", &AccessibilityTexts::readAloud},
};

// The first rule finds the panel by its object name, so it must match the name set in the
// constructor.
const QString kLook = QStringLiteral(
    "#pnErisim { background: #f4f6f8; border: 2px solid #102d48; }"
    "QPushButton { background: #ffffff; color: #102d48; border: 2px solid #102d48; text-align: left; padding-left: 12px; }"
    "QPushButton:checked { background: #102d48; color: #ffffff; }"
    "QPushButton:focus { border: 4px solid #c06000; }");
const QString kContrastLook = QStringLiteral(
    "#pnErisim { background: #000000; border: 2px solid #ffffff; }"
    "QPushButton { background: #000000; color: #ffffff; border: 2px solid #ffffff; text-align: left; padding-left: 12px; }"
    "QPushButton:checked { background: #ffe600; color: #000000; }"
    "QPushButton:focus { border: 4px solid #ffe600; }");
} // namespace

AccessibilityPanel::AccessibilityPanel(AccessibilityMode &mode, QWidget *parent)
    : QFrame(parent), m_mode(mode), m_texts(&AccessibilityTexts::forLanguage(QStringLiteral("en")))
{
    setObjectName(QStringLiteral("pnErisim"));
    setGeometry(kDesignPlace);
    setFont(designFont(QStringLiteral("Tahoma"), 24, true));
    setStyleSheet(kLook);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    for (const ToggleLook &look : kToggles) {
        auto *toggle = new QPushButton(this);
        toggle->setObjectName(QLatin1String(look.objectName));
        toggle->setCheckable(true);
        toggle->setFocusPolicy(Qt::StrongFocus);
        toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(toggle, &QAbstractButton::toggled, this, [this, aid = look.aid](bool on) { m_mode.setOn(aid, on); });
        layout->addWidget(toggle);
        m_toggles << toggle;
    }
    setTabOrder(m_toggles.at(0), m_toggles.at(1));
    setTabOrder(m_toggles.at(1), m_toggles.at(2));
    connect(&m_mode, &AccessibilityMode::changed, this, [this](AccessibilityMode::Aid aid) { showState(aid); });
    for (const AccessibilityMode::Aid aid : AccessibilityMode::kAids)
        showState(aid);
    setTexts(*m_texts);
    // A child not hidden explicitly would appear together with its parent.
    hide();
}

QPushButton *AccessibilityPanel::toggle(AccessibilityMode::Aid aid) const
{
    return m_toggles.at(int(aid));
}

void AccessibilityPanel::showState(AccessibilityMode::Aid aid)
{
    QPushButton *button = toggle(aid);
    // Without the blocker setChecked() would emit toggled and send the mode's own state back to it
    // as if the visitor had chosen it.
    const QSignalBlocker quiet(button);
    button->setChecked(m_mode.isOn(aid));
}

void AccessibilityPanel::setTexts(const AccessibilityTexts &texts)
{
    m_texts = &texts;
    // The member pointer picks the caption out of whichever language was passed in.
    for (const ToggleLook &look : kToggles)
        toggle(look.aid)->setText(texts.*look.caption);
    fitCaptions();
}

void AccessibilityPanel::setHighContrast(bool on)
{
    setStyleSheet(on ? kContrastLook : kLook);
}

void AccessibilityPanel::openOrClose()
{
    // Visible here means really on screen, with the parents shown too.
    if (isVisible()) {
        // The focus goes back to the button before the panel hides, not
        // on to whatever follows the panel.
        Q_EMIT closed();
        hide();
        return;
    }
    // Raised above its siblings before it is shown, since it lies over the page's controls.
    raise();
    show();
    m_toggles.first()->setFocus(Qt::TabFocusReason);
}

void AccessibilityPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The stage sets the panel's font as the design is scaled or the text
    // made large; the toggles take it, made smaller where a caption would
    // not fit.
    if (event->type() == QEvent::FontChange)
        fitCaptions();
}

void AccessibilityPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitCaptions();
}

void AccessibilityPanel::fitCaptions()
{
    // At the design's width of 440 this leaves 384 pixels for a caption.
    const int room = width() - 2 * 12 - 2 * 12 - 8;
    for (QPushButton *button : std::as_const(m_toggles)) {
        // Starts again from the panel's font each time, so a caption once made smaller grows back
        // when there is room. It loses one pixel at a time and stops at 8, even if the caption is
        // still too wide.
        QFont caption = font();
        while (caption.pixelSize() > 8 && QFontMetrics(caption).horizontalAdvance(button->text()) > room)
            caption.setPixelSize(caption.pixelSize() - 1);
        // Set on the button and not on the panel, so it does not come back through changeEvent().
        button->setFont(caption);
    }
}

void AccessibilityPanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        openOrClose();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter that the focused toggle has not taken arrives here; click() flips it and so
        // reaches the mode like a mouse click.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget())) {
            button->click();
            return;
        }
        break;
    case Qt::Key_Down:
        focusNextChild();
        return;
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        break;
    }
    QFrame::keyPressEvent(event);
}

} // namespace vitrana
