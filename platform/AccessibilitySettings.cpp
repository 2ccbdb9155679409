/*
 * Turns the settings file into start-up aids and a table of voices keyed by folder name. Reading
 * and lookup both use upper-case keys, so a folder matches its voice whatever the case of either.
 */
#include "platform/AccessibilitySettings.h"

#include <QSettings>

namespace vitrana {

AccessibilitySettings AccessibilitySettings::read(QSettings &file)
{
    AccessibilitySettings settings;
    settings.enabled = file.value("Accessibility/Enabled", settings.enabled).toBool();
    // Written without quotes, "large,contrast" is read as a list.
    const QVariant start = file.value("Accessibility/StartWith");
    const QStringList aids =
        start.typeId() == QMetaType::QStringList ? start.toStringList() : start.toString().split(QLatin1Char(','));
    for (const QString &aid : aids) {
        const QString name = aid.trimmed().toLower();
        // Or-ing lets names come in any order or twice; unknown names are ignored.
        settings.largeText |= name == QLatin1String("large");
        settings.highContrast |= name == QLatin1String("contrast");
        settings.readAloud |= name == QLatin1String("speech");
    }
    file.beginGroup(QStringLiteral("Speech"));
    for (const QString &key : file.childKeys()) {
        if (key.startsWith(QLatin1String("Voice_"), Qt::CaseInsensitive)) {
            const QString voice = file.value(key).toString().trimmed();
            // A blank entry is skipped, so it looks the same as no override. "Voice_tr" loses its
            // six-character prefix and is stored under "TR".
            if (!voice.isEmpty())
                settings.voices.insert(key.mid(6).toUpper(), voice);
        }
    }
    file.endGroup();
    return settings;
}

QString AccessibilitySettings::voiceFor(const QString &pictureFolder) const
{
    return voices.value(folderKey(pictureFolder));
}

QString AccessibilitySettings::folderKey(const QString &pictureFolder)
{
    const QString folder = pictureFolder.trimmed();
    // Without a separator both searches give -1, so the cut starts at 0 and keeps the whole name.
    return folder.mid(qMax(folder.lastIndexOf(QLatin1Char('\\')), folder.lastIndexOf(QLatin1Char('/'))) + 1).toUpper();
}

} // namespace vitrana
