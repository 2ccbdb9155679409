#pragma once

#include <utility>

#include <QList>
#include <QPalette>
#include <QPointer>
#include <QRect>

class QWidget;

namespace vitrana {

class ContrastStyleSheets;
class DesignStage;
class FocusRing;

// How the window looks for a visitor who reads large or needs strong
// contrast. Large text draws every font of the design half as large again
// and gives the controls that hold long captions the room the design has
// beside them; the product name wraps to two lines. High contrast draws
// light text on black everywhere, yellow for the marked language, the
// selected row and the focus, with a thick ring around the focus.
class AccessibleLook
{
public:
    static constexpr qreal kLargeTextScale = 1.5;

    AccessibleLook(DesignStage &stage, QWidget &window);
    ~AccessibleLook();

    void setLargeText(bool on);
    void setHighContrast(bool on);
    bool largeText() const { return m_largeText; }
    bool highContrast() const { return m_highContrast; }
    // The palette of high contrast: every text colour at 4.5:1 or more
    // against every background colour it is drawn on.
    static QPalette contrastPalette();

private:
    void contrastWidget(QWidget *widget);
    void place(QWidget *control, const QRect &design);

    DesignStage &m_stage;
    QWidget &m_window;
    FocusRing *m_focusRing;
    ContrastStyleSheets *m_styleSheets;
    bool m_largeText = false;
    bool m_highContrast = false;
    // What high contrast replaced, given back when it goes.
    QPalette m_windowPalette;
    QList<std::pair<QPointer<QWidget>, QPalette>> m_palettes;
    // The design places large text moved, as designed.
    QList<std::pair<QPointer<QWidget>, QRect>> m_designPlaces;
};

} // namespace vitrana
