/*
 * Holds the aids' wording for five languages in one table and looks it up by language code, with
 * English standing in for the rest.
 */
#include "app/AccessibilityTexts.h"

#include <QHash>

namespace vitrana {

// The reference points into a table that lives until the program ends and is not changed, so a
// caller may keep its address, as AccessibilityPanel does in m_texts.
const AccessibilityTexts &AccessibilityTexts::forLanguage(const QString &code)
{
    // Built on the first call. The strings fill the struct's members by position, so a new member
    // needs its text at the same place in every language: two swapped strings still compile, and
    // one left off the end is just empty. A translation must keep the %1 and %2 marks, because
    // arg() puts the values there: "Page %1" with 2 becomes "Page 2".
    static const QHash<QString, AccessibilityTexts> texts = {
        {QStringLiteral("tr"),
         {QStringLiteral("Erişilebilirlik"), QStringLiteral("Büyük yazı"), QStringLiteral("Yüksek karşıtlık"),
          QStringLiteral("Sesli okuma"), QStringLiteral("açık"), QStringLiteral("kapalı"), QStringLiteral("%1 / %2"),
          QStringLiteral("%1 sonuç"), QStringLiteral("Dil seçin"), QStringLiteral("Ana menü"), QStringLiteral("Çıkış"),
          QStringLiteral("Sil"), QStringLiteral("Boşluk"), QStringLiteral("Giriş"), QStringLiteral("Sayfa %1"), QStringLiteral("Temizle")}},
        {QStringLiteral("en"),
         {QStringLiteral("Accessibility"), QStringLiteral("Large text"), QStringLiteral("High contrast"),
          QStringLiteral("Read aloud"), QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("%1 of %2"),
          QStringLiteral("%1 results"), QStringLiteral("Choose your language"), QStringLiteral("Main menu"),
          QStringLiteral("Exit"), QStringLiteral("Backspace"), QStringLiteral("Space"), QStringLiteral("Enter"), QStringLiteral("Page %1"), QStringLiteral("Clear")}},
        {QStringLiteral("de"),
         {QStringLiteral("Barrierefreiheit"), QStringLiteral("Große Schrift"), QStringLiteral("Hoher Kontrast"),
          QStringLiteral("Vorlesen"), QStringLiteral("ein"), QStringLiteral("aus"), QStringLiteral("%1 von %2"),
          QStringLiteral("%1 Ergebnisse"), QStringLiteral("Sprache wählen"), QStringLiteral("Hauptmenü"),
          QStringLiteral("Beenden"), QStringLiteral("Löschen"), QStringLiteral("Leerzeichen"),
          QStringLiteral("Eingabe"), QStringLiteral("Seite %1"), QStringLiteral("Leeren")}},
        {QStringLiteral("fr"),
         {QStringLiteral("Accessibilité"), QStringLiteral("Grand texte"), QStringLiteral("Contraste élevé"),
          QStringLiteral("Lecture à voix haute"), QStringLiteral("activé"), QStringLiteral("désactivé"),
          QStringLiteral("%1 sur %2"), QStringLiteral("%1 résultats"), QStringLiteral("Choisissez votre langue"),
          QStringLiteral("Menu principal"), QStringLiteral("Quitter"), QStringLiteral("Effacer"),
          QStringLiteral("Espace"), QStringLiteral("Entrée"), QStringLiteral("Page %1"), QStringLiteral("Vider")}},
        {QStringLiteral("es"),
         {QStringLiteral("Accesibilidad"), QStringLiteral("Texto grande"), QStringLiteral("Alto contraste"),
          QStringLiteral("Leer en voz alta"), QStringLiteral("activado"), QStringLiteral("desactivado"),
          QStringLiteral("%1 de %2"), QStringLiteral("%1 resultados"), QStringLiteral("Elija su idioma"),
          QStringLiteral("Menú principal"), QStringLiteral("Salir"), QStringLiteral("Borrar"),
          QStringLiteral("Espacio"), QStringLiteral("Intro"), QStringLiteral("Página %1"), QStringLiteral("Limpiar")}},
    };
    // The match is exact, case included: "de" finds German, while "DE" or "de-AT" would get
    // English.
    const auto found = texts.constFind(code);
    // The English entry is read without a check, so it must stay in the table. An empty code ends
    // up there too.
    return found != texts.constEnd() ? *found : *texts.constFind(QStringLiteral("en"));
}

} // namespace vitrana
