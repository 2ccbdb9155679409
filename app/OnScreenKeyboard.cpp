#include "app/OnScreenKeyboard.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "app/AccessibilityTexts.h"
#include "app/DesignFont.h"
#include "app/VisitorLanguage.h"

namespace vitrana {

namespace {
struct KeyboardLayout
{
    // VisitorLanguage::code() of the languages typed on it.
    const char *name;
    QStringList rows;
};

const QList<KeyboardLayout> &layouts()
{
    static const QList<KeyboardLayout> all = {
        {"tr", {QStringLiteral("1234567890-"), QStringLiteral("qwertyuıopğü"), QStringLiteral("asdfghjklşi"),
                QStringLiteral("zxcvbnmöç")}},
        {"de", {QStringLiteral("1234567890ß"), QStringLiteral("qwertzuiopü"), QStringLiteral("asdfghjklöä"),
                QStringLiteral("yxcvbnm-")}},
        {"fr", {QStringLiteral("1234567890-"), QStringLiteral("azertyuiop"), QStringLiteral("qsdfghjklm"),
                QStringLiteral("wxcvbnéèçà")}},
        {"es", {QStringLiteral("1234567890-"), QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjklñ"),
                QStringLiteral("zxcvbnm")}},
        // Every other language types on QWERTY.
        {"en", {QStringLiteral("1234567890-"), QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"),
                QStringLiteral("zxcvbnm")}},
    };
    return all;
}

const KeyboardLayout &layoutFor(const VisitorLanguage &language)
{
    for (const KeyboardLayout &layout : layouts()) {
        if (language.code() == QLatin1String(layout.name))
            return layout;
    }
    return layouts().constLast();
}

// Columns of the grid per key: letters take two, so rows can be offset
// by half a key as on a real keyboard.
constexpr int kKeySpan = 2;
} // namespace

OnScreenKeyboard::OnScreenKeyboard(QWidget *parent)
    : QWidget(parent), m_texts(&AccessibilityTexts::forLanguage(QStringLiteral("en")))
{
    setObjectName(QStringLiteral("onScreenKeyboard"));
    setFocusPolicy(Qt::NoFocus);
    // The keys inherit the font, so keys made for another language later
    // still follow the kiosk's scale.
    setFont(designFont(QStringLiteral("Tahoma"), 19));
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(0xd5, 0xdd, 0xe5));
    setPalette(look);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(6, 6, 6, 6);
    m_grid->setSpacing(4);
    build(layouts().constLast().rows);
    m_layout = QLatin1String(layouts().constLast().name);
    nameKeys();
}

void OnScreenKeyboard::setLanguage(const QString &pictureFolder, const QString &languageName)
{
    const VisitorLanguage language(pictureFolder, languageName);
    m_texts = &AccessibilityTexts::forLanguage(language.code());
    const KeyboardLayout &layout = layoutFor(language);
    if (m_layout != QLatin1String(layout.name)) {
        m_layout = QLatin1String(layout.name);
        build(layout.rows);
    }
    nameKeys();
}

QAbstractButton *OnScreenKeyboard::key(const QString &text) const
{
    for (QAbstractButton *key : m_keys) {
        if (key->property("typed").toString() == text)
            return key;
    }
    return nullptr;
}

void OnScreenKeyboard::build(const QStringList &rows)
{
    // The keys are relabelled, not made anew: visitors change language all
    // day, and some forty widgets freed and made again at each change are
    // thousands of allocations of the window's thread scattered through
    // the heap of a kiosk that runs for weeks. The keys a shorter layout
    // does not use wait hidden for a longer one. Shown keys, then spares,
    // are in the order they were made, which Tab follows row by row.
    QList<QPushButton *> unused;
    for (QAbstractButton *key : std::as_const(m_keys)) {
        m_grid->removeWidget(key);
        unused << static_cast<QPushButton *>(key);
    }
    unused << m_spareKeys;
    m_keys.clear();
    m_spareKeys.clear();
    const auto addKey = [this, &unused](const QString &caption, const QString &typed, int key, int row, int column,
                                      int span) {
        QPushButton *button = unused.isEmpty() ? makeKey() : unused.takeFirst();
        button->setText(caption);
        button->setObjectName(QStringLiteral("key_") + (key == Qt::Key_Space ? QStringLiteral("space") : typed));
        button->setProperty("typed", typed);
        button->setProperty("keyCode", key);
        // nameKeys() names the symbol keys of this layout.
        button->setAccessibleName(QString());
        m_grid->addWidget(button, row, column, 1, span);
        button->show();
        m_keys << button;
    };
    int widest = 0;
    for (const QString &row : rows)
        widest = qMax(widest, int(row.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QString &row = rows.at(r);
        // Shorter rows are centred under the longer ones.
        const int indent = (widest - int(row.size())) * kKeySpan / 2;
        for (int i = 0; i < row.size(); ++i)
            addKey(row.at(i), row.at(i), Qt::Key_unknown, r, indent + i * kKeySpan, kKeySpan);
    }
    const int last = int(rows.size());
    const int quarter = widest * kKeySpan / 4;
    addKey(QStringLiteral("⌫"), QStringLiteral("backspace"), Qt::Key_Backspace, last, 0, quarter);
    addKey(QStringLiteral("␣"), QStringLiteral(" "), Qt::Key_Space, last, quarter, widest * kKeySpan - 2 * quarter);
    addKey(QStringLiteral("↵"), QStringLiteral("enter"), Qt::Key_Return, last, widest * kKeySpan - quarter, quarter);
    for (QPushButton *spare : std::as_const(unused)) {
        spare->hide();
        // Not found by name as a key of the layout shown.
        spare->setObjectName(QString());
        spare->setAccessibleName(QString());
        m_spareKeys << spare;
    }
}

QPushButton *OnScreenKeyboard::makeKey()
{
    auto *button = new QPushButton(this);
    // Reached by Tab from the box and left by Tab, a key types into the
    // box all the same; a touch never takes the focus from the box.
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    connect(button, &QAbstractButton::clicked, this,
            [this, button] { press(button->property("keyCode").toInt(), button->property("typed").toString()); });
    return button;
}

void OnScreenKeyboard::nameKeys()
{
    // The keys drawn as symbols are named in the visitor's language for
    // screen readers and for reading aloud.
    const struct
    {
        const char *typed;
        QString AccessibilityTexts::*name;
    } named[] = {{"backspace", &AccessibilityTexts::backspace},
                 {" ", &AccessibilityTexts::space},
                 {"enter", &AccessibilityTexts::enter}};
    for (const auto &each : named) {
        if (QAbstractButton *button = key(QLatin1String(each.typed)))
            button->setAccessibleName(m_texts->*each.name);
    }
}

void OnScreenKeyboard::press(int key, const QString &typed)
{
    if (!m_target)
        return;
    // Only letters, digits and the space carry text; the other keys are
    // the keys they name.
    const QString text = key == Qt::Key_unknown || key == Qt::Key_Space ? typed : QString();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(m_target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(m_target, &up);
}

} // namespace vitrana
