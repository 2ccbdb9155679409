#pragma once

#include <QString>
#include <QStringList>

namespace vitrana {

// The catalogue check's findings that would break browsing: a catalogue
// with one of them is neither published nor taken by a kiosk. The others
// (a missing name or picture, an empty category...) show as the browser's
// fallbacks.
inline bool blocksBrowsing(const QString &findingKind)
{
    static const QStringList kBlocking = {QStringLiteral("broken-link"), QStringLiteral("duplicate-code"),
                                          QStringLiteral("unsafe-name")};
    return kBlocking.contains(findingKind);
}

} // namespace vitrana
