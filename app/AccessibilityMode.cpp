/*
 * Keeps one flag for each aid and tells listeners when one really changes. setSettings(), reset()
 * and toggle() all write through setOn(), the first two with what startsWith() gives.
 */
#include "app/AccessibilityMode.h"

namespace vitrana {

AccessibilityMode::AccessibilityMode(QObject *parent) : QObject(parent) {}

void AccessibilityMode::setSettings(const AccessibilitySettings &settings)
{
    // Stored first, since startsWith() reads it.
    m_settings = settings;
    for (const Aid aid : kAids)
        setOn(aid, startsWith(aid));
}

bool AccessibilityMode::isOn(Aid aid) const
{
    switch (aid) {
    case Aid::LargeText:
        return m_largeText;
    case Aid::HighContrast:
        return m_highContrast;
    case Aid::ReadAloud:
        return m_readAloud;
    }
    return false;
}

bool AccessibilityMode::anyOn() const
{
    return m_largeText || m_highContrast || m_readAloud;
}

bool AccessibilityMode::startsWith(Aid aid) const
{
    // A site that hides the button cannot leave a visitor with an aid they
    // cannot turn off.
    if (!m_settings.enabled)
        return false;
    switch (aid) {
    case Aid::LargeText:
        return m_settings.largeText;
    case Aid::HighContrast:
        return m_settings.highContrast;
    case Aid::ReadAloud:
        return m_settings.readAloud;
    }
    return false;
}

void AccessibilityMode::setOn(Aid aid, bool on)
{
    // Setting an aid to what it already is emits nothing, which ends any loop between a listener
    // and the mode.
    if (isOn(aid) == on)
        return;
    switch (aid) {
    case Aid::LargeText:
        m_largeText = on;
        break;
    case Aid::HighContrast:
        m_highContrast = on;
        break;
    case Aid::ReadAloud:
        m_readAloud = on;
        break;
    }
    // Sent after the flag is stored, so a listener that asks anyOn() gets the new answer.
    Q_EMIT changed(aid, on);
}

void AccessibilityMode::reset()
{
    for (const Aid aid : kAids)
        setOn(aid, startsWith(aid));
    Q_EMIT restarted();
}

} // namespace vitrana
