#pragma once

#include <QLocale>
#include <QString>

namespace vitrana {

// Which language a catalogue's language row is, as far as the program's own
// texts, keyboards and voices care: known by its picture folder's last
// part ("Pictures\TR" gives TR) or by the start of its name in its own
// tongue, in Turkish or in English ("Türkçe", "Almanca", "German").
class VisitorLanguage
{
public:
    VisitorLanguage(const QString &pictureFolder, const QString &languageName);

    // "tr", "en", "de", "fr" or "es" for a language the program knows;
    // otherwise the folder's two letters in lower case, or "en".
    QString code() const { return m_code; }
    // Whether the program has texts and a keyboard of this language's own.
    bool known() const { return m_known; }
    // The language a voice reads it in.
    QLocale locale() const { return QLocale(m_code); }

private:
    QString m_code;
    bool m_known = false;
};

} // namespace vitrana
