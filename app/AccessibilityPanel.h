#pragma once

#include <QFrame>

#include "app/AccessibilityMode.h"

class QPushButton;

namespace vitrana {

struct AccessibilityTexts;

// The small panel the accessibility button opens: three large toggles,
// each showing whether its aid is on. It stands over the page above the
// button; the button again, or Escape, closes it.
class AccessibilityPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr QRect kDesignPlace = QRect(12, 396, 440, 232);

    AccessibilityPanel(AccessibilityMode &mode, QWidget *parent);

    QPushButton *toggle(AccessibilityMode::Aid aid) const;
    void setTexts(const AccessibilityTexts &texts);
    void setHighContrast(bool on);
    // Opens with the focus on its first toggle, or closes.
    void openOrClose();

Q_SIGNALS:
    // Closed by the visitor; the focus goes back to the button.
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showState(AccessibilityMode::Aid aid);
    void fitCaptions();

    AccessibilityMode &m_mode;
    const AccessibilityTexts *m_texts;
    QList<QPushButton *> m_toggles;
};

} // namespace vitrana
