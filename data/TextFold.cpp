#include "data/TextFold.h"

#include <array>

namespace vitrana::TextFold {

namespace {
constexpr char16_t kDotlessI = u'\u0131';
// Letters up to here (Latin-1, Latin Extended-A and B: every letter of
// the catalogue's Latin languages) are folded from a table made once;
// every search reads each name of a language, so this is the hot path.
constexpr char16_t kTableEnd = 0x0250;
// A table entry for a character that folds to nothing (an accent).
constexpr char16_t kDropped = 0;

void appendSlow(QString &out, QChar c)
{
    if (c.unicode() == kDotlessI) {
        out += QLatin1Char('i');
        return;
    }
    // A combining mark is an accent, whether stored apart or split off an
    // accented letter below.
    if (c.isMark())
        return;
    if (c.decompositionTag() == QChar::Canonical) {
        // "İ" splits into "I" and a dot above, "Ç" into "C" and a cedilla.
        for (QChar part : c.decomposition())
            appendSlow(out, part);
        return;
    }
    out += c.toLower();
}

const std::array<char16_t, kTableEnd> &foldTable()
{
    static const std::array<char16_t, kTableEnd> table = [] {
        std::array<char16_t, kTableEnd> made{};
        for (char16_t u = 0; u < kTableEnd; ++u) {
            QString folded;
            appendSlow(folded, QChar(u));
            // Every letter in the table folds to one character or none.
            made[u] = folded.isEmpty() ? kDropped : folded.at(0).unicode();
        }
        return made;
    }();
    return table;
}
} // namespace

void appendFolded(QString &out, QStringView text)
{
    const std::array<char16_t, kTableEnd> &table = foldTable();
    // Written in place while every character folds to at most one.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    QChar *begin = out.data();
    QChar *write = begin + start;
    qsizetype read = 0;
    for (; read < text.size(); ++read) {
        const char16_t u = text[read].unicode();
        if (u >= kTableEnd)
            break;
        if (table[u] != kDropped)
            *write++ = QChar(table[u]);
    }
    out.truncate(write - begin);
    for (; read < text.size(); ++read) {
        const char16_t u = text[read].unicode();
        if (u < kTableEnd) {
            if (table[u] != kDropped)
                out += QChar(table[u]);
        } else {
            appendSlow(out, text[read]);
        }
    }
}

QString fold(QStringView text)
{
    QString out;
    appendFolded(out, text);
    return out;
}

} // namespace vitrana::TextFold
