#pragma once

#include <QObject>

#include "platform/AccessibilitySettings.h"

namespace vitrana {

// The aids this visitor has turned on: large text, high contrast and
// reading aloud. They hold until the visitor walks away; reset() gives the
// next visitor what the site starts everyone with.
class AccessibilityMode : public QObject
{
    Q_OBJECT
public:
    enum class Aid { LargeText, HighContrast, ReadAloud };
    static constexpr Aid kAids[] = {Aid::LargeText, Aid::HighContrast, Aid::ReadAloud};

    explicit AccessibilityMode(QObject *parent = nullptr);

    // The site's settings: whether the aids are offered and which every
    // visitor starts with; those are turned on now.
    void setSettings(const AccessibilitySettings &settings);
    const AccessibilitySettings &settings() const { return m_settings; }
    // Whether the visitor is offered the button at all.
    bool offered() const { return m_settings.enabled; }
    bool isOn(Aid aid) const;
    // Any aid on: nothing moves on the screen by itself.
    bool anyOn() const;
    void setOn(Aid aid, bool on);
    void toggle(Aid aid) { setOn(aid, !isOn(aid)); }
    // Back to the site's start, for the next visitor.
    void reset();

Q_SIGNALS:
    void changed(vitrana::AccessibilityMode::Aid aid, bool on);
    // The next visitor came; the aids are the site's start again.
    void restarted();

private:
    bool startsWith(Aid aid) const;

    AccessibilitySettings m_settings;
    bool m_largeText = false;
    bool m_highContrast = false;
    bool m_readAloud = false;
};

} // namespace vitrana
