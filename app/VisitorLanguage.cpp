/*
 * Matches a language row to a known language by picture folder or name, and otherwise falls back
 * to a code made from the folder alone.
 */
#include "app/VisitorLanguage.h"

#include <QStringList>

#include "data/TextFold.h"
#include "platform/AccessibilitySettings.h"

namespace vitrana {

namespace {
struct KnownLanguage
{
    const char *code;
    // In upper case, because the lookup compares them case-sensitively with the folder key.
    QStringList folders;
    // Folded starts of the language's name.
    QStringList nameStarts;
};

const QList<KnownLanguage> &knownLanguages()
{
    static const QList<KnownLanguage> all = {
        {"tr", {QStringLiteral("TR")}, {QStringLiteral("turk")}},
        {"de", {QStringLiteral("DE")}, {QStringLiteral("deutsch"), QStringLiteral("german"), QStringLiteral("alman")}},
        {"fr", {QStringLiteral("FR")}, {QStringLiteral("fran"), QStringLiteral("frans")}},
        {"es", {QStringLiteral("ES")}, {QStringLiteral("espa"), QStringLiteral("spanish"), QStringLiteral("ispanyol")}},
        {"en", {QStringLiteral("EN"), QStringLiteral("GB"), QStringLiteral("US")},
         {QStringLiteral("engl"), QStringLiteral("ingiliz")}},
    };
    return all;
}
} // namespace

VisitorLanguage::VisitorLanguage(const QString &pictureFolder, const QString &languageName)
{
    const QString folder = AccessibilitySettings::folderKey(pictureFolder);
    const QString name = TextFold::fold(languageName.trimmed());
    for (const KnownLanguage &language : knownLanguages()) {
        bool named = false;
        for (const QString &start : language.nameStarts)
            named |= name.startsWith(start);
        // Either sign is enough, and the table's order decides when they disagree: folder FR with
        // a folded name starting "german" gives "de", as that entry is tested before the French
        // one.
        if (language.folders.contains(folder) || named) {
            m_code = QLatin1String(language.code);
            m_known = true;
            return;
        }
    }
    // Folder key IT gives "it" and a longer key gives "en". Both leave m_known false, which tells
    // this "en" from a matched English row.
    m_code = folder.size() == 2 ? folder.toLower() : QStringLiteral("en");
}

} // namespace vitrana
