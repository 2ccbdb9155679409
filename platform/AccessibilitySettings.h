#pragma once

#include <QHash>
#include <QString>

class QSettings;

namespace vitrana {

// The [Accessibility] and [Speech] groups: whether a visitor is offered the
// accessibility button, which aids every visitor starts with, and which
// voice reads a language aloud when its own would not do.
struct AccessibilitySettings
{
    // [Accessibility] Enabled: false hides the button and its panel.
    bool enabled = true;
    // [Accessibility] StartWith=large,contrast,speech: what each visitor
    // starts with and what the idle return goes back to.
    bool largeText = false;
    bool highContrast = false;
    bool readAloud = false;
    // [Speech] Voice_<folder>=<locale or voice name>, keyed by the picture
    // folder's last part in upper case ("TR").
    QHash<QString, QString> voices;

    static AccessibilitySettings read(QSettings &file);
    // The override for a language's picture folder ("Pictures\TR"); empty
    // when the site set none.
    QString voiceFor(const QString &pictureFolder) const;
    // "Pictures\TR" and "Pictures/tr" both give "TR".
    static QString folderKey(const QString &pictureFolder);
};

} // namespace vitrana
