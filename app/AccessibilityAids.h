#pragma once

#include <memory>

#include <QObject>

#include "app/AccessibilityMode.h"
#include "data/CatalogueVocabulary.h"

class QStackedWidget;
class QWidget;

namespace vitrana {

class AccessibilityButton;
class AccessibilityPanel;
class AccessibleLook;
class BrowsingSession;
class DesignStage;
class KeyboardNavigation;
class KeyboardUse;
class PageFlow;
class ReadAloud;

// Everything a window offers a visitor with low vision, no sight or
// limited reach, put together: the button and its panel, the looks, the
// reading aloud, the keys and the controls' names for screen readers.
// The visitor's choices are held by the browsing session's mode(), which
// its reset() starts again for the next visitor; the language read aloud
// and named in follows the session's. Pages the flow builds later are
// named and watched as they come; large text and high contrast have the
// flow build every page first, as they reach all of them at once.
class AccessibilityAids : public QObject
{
    Q_OBJECT
public:
    AccessibilityAids(const AccessibilitySettings &settings, BrowsingSession &session, DesignStage &stage,
                      PageFlow &flow, QStackedWidget &pages, QWidget &window);
    ~AccessibilityAids() override;

    AccessibilityMode &mode() { return m_mode; }
    ReadAloud &readAloud() { return *m_readAloud; }
    AccessibleLook &look() { return *m_look; }
    AccessibilityButton *button() const { return m_button; }
    AccessibilityPanel *panel() const { return m_panel; }
    // With any aid on nothing moves by itself: no slideshow, no animation.
    bool motionReduced() const { return m_mode.anyOn(); }

    // The visitor's language; empty captions before one is chosen.
    void setLanguage(const LanguageCaptions &captions);

Q_SIGNALS:
    void motionReducedChanged(bool reduced);

private:
    void apply(AccessibilityMode::Aid aid, bool on);
    void watchPage(QWidget *page);
    void nameControls();

    AccessibilityMode &m_mode;
    PageFlow &m_flow;
    QStackedWidget &m_pages;
    QWidget &m_window;
    AccessibilityButton *m_button;
    AccessibilityPanel *m_panel;
    std::unique_ptr<AccessibleLook> m_look;
    ReadAloud *m_readAloud;
    KeyboardNavigation *m_keys;
    KeyboardUse *m_keyboardUse;
    LanguageCaptions m_captions;
};

} // namespace vitrana
