/*
 * Finds a version record by scanning a file's raw bytes for its key text, then confirms the
 * signature before formatting the two version words.
 */
#include "platform/AppVersion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <QFile>
#include <QtEndian>

#include "platform/VersionRecord.h"

namespace vitrana {

QString formatVersionWords(std::uint32_t ms, std::uint32_t ls)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

QString appVersion(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    // The key is built here at run time, so the search cannot stop on a
    // copy of it inside this function's own code.
    QByteArray key = QByteArrayLiteral("OFNI_NOISREV_SV");
    std::reverse(key.begin(), key.end());
    key.append('\0');

    qsizetype at = 0;
    while ((at = bytes.indexOf(key, at)) >= 0) {
        // Later matches lie even nearer the end, so once a record cannot fit the search stops.
        if (at + qsizetype(sizeof(VersionRecord)) > bytes.size())
            break;
        const char *fixed = bytes.constData() + at + offsetof(VersionRecord, signature);
        // The key text alone may occur elsewhere, so a match without the signature is passed over.
        // The record can sit at any offset, hence the unaligned reads.
        if (qFromUnaligned<std::uint32_t>(fixed) == kVersionRecordSignature)
            return formatVersionWords(qFromUnaligned<std::uint32_t>(bytes.constData() + at + offsetof(VersionRecord, fileVersionMS)),
                               qFromUnaligned<std::uint32_t>(bytes.constData() + at + offsetof(VersionRecord, fileVersionLS)));
        at += key.size();
    }
    return QString();
}

QString productTitle()
{
    return QStringLiteral("Korvel Vitrana Programı");
}

} // namespace vitrana
