#include "platform/AppVersion.h"

#include <cstdint>
#include <cstddef>

#include <QFile>
#include <QtEndian>

namespace vitrana {

namespace {

// Laid out like the fixed file information of a version resource; the key in
// front of it lets appVersion find it in the executable.
struct VersionRecord
{
    char key[16];
    std::uint32_t signature;
    std::uint32_t structVersion;
    std::uint32_t fileVersionMS;
    std::uint32_t fileVersionLS;
};

constexpr std::uint32_t kSignature = 0xFEEF04BDu;

[[gnu::used]] constinit const VersionRecord kVersionRecord = {
    {'V', 'S', '_', 'V', 'E', 'R', 'S', 'I', 'O', 'N', '_', 'I', 'N', 'F', 'O', '\0'},
    kSignature,
    0x00010000u,
    (std::uint32_t(VITRANA_VERSION_MAJOR) << 16) | std::uint32_t(VITRANA_VERSION_MINOR),
    (std::uint32_t(VITRANA_VERSION_PATCH) << 16) | std::uint32_t(VITRANA_VERSION_TWEAK),
};

QString formatWords(std::uint32_t ms, std::uint32_t ls)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

} // namespace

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
        if (at + qsizetype(sizeof(VersionRecord)) > bytes.size())
            break;
        const char *fixed = bytes.constData() + at + offsetof(VersionRecord, signature);
        if (qFromUnaligned<std::uint32_t>(fixed) == kSignature)
            return formatWords(qFromUnaligned<std::uint32_t>(bytes.constData() + at + offsetof(VersionRecord, fileVersionMS)),
                               qFromUnaligned<std::uint32_t>(bytes.constData() + at + offsetof(VersionRecord, fileVersionLS)));
        at += key.size();
    }
    return QString();
}

QString builtVersion()
{
    return formatWords(kVersionRecord.fileVersionMS, kVersionRecord.fileVersionLS);
}

QString productTitle()
{
    return QStringLiteral("Korvel Vitrana Programı");
}

} // namespace vitrana
