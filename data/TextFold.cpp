#include "data/TextFold.h"

namespace vitrana::TextFold {

namespace {
constexpr char16_t kDotlessI = u'\u0131';

void appendFolded(QString &out, QChar c)
{
    const char16_t u = c.unicode();
    // Most catalogue text is plain ASCII; it needs no table look-up.
    if (u < 0x80) {
        out += (u >= u'A' && u <= u'Z') ? QChar(u + 32) : c;
        return;
    }
    if (u == kDotlessI) {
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
            appendFolded(out, part);
        return;
    }
    out += c.toLower();
}
} // namespace

QString fold(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        appendFolded(out, c);
    return out;
}

} // namespace vitrana::TextFold
