#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QGridLayout;
class QPushButton;

namespace vitrana {

struct AccessibilityTexts;

// A keyboard drawn on the kiosk's screen for a visitor with no physical
// keyboard, laid out as the language being read is typed (Turkish Q,
// German QWERTZ, French AZERTY, Spanish with ñ, QWERTY for the rest).
// Its keys never take the focus: each press goes as a key event to the
// widget it types into, exactly as a physical key would.
class OnScreenKeyboard : public QWidget
{
    Q_OBJECT
public:
    explicit OnScreenKeyboard(QWidget *parent = nullptr);

    void setTarget(QWidget *target) { m_target = target; }
    // The layout of a language, known by its picture folder's last part
    // ("Pictures\TR" gives TR) or by its name ("Türkçe"), as VisitorLanguage
    // knows it.
    void setLanguage(const QString &pictureFolder, const QString &languageName);
    // The layout shown: "tr", "en", "de", "fr" or "es".
    QString layoutName() const { return m_layout; }
    // The key that types this text, or null.
    QAbstractButton *key(const QString &text) const;

private:
    void build(const QStringList &rows);
    QPushButton *makeKey();
    void press(int key, const QString &text);
    void nameKeys();

    QPointer<QWidget> m_target;
    QGridLayout *m_grid;
    QList<QAbstractButton *> m_keys;
    // Keys the layout shown does not use, hidden.
    QList<QPushButton *> m_spareKeys;
    QString m_layout;
    const AccessibilityTexts *m_texts;
};

} // namespace vitrana
