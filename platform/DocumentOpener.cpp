#include "platform/DocumentOpener.h"

#include <QDir>

#include "platform/ChildProcess.h"
#include "platform/Error.h"

namespace vitrana {

QUrl DocumentOpener::webUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    const bool hasScheme = trimmed.startsWith(QLatin1String("http://"))
                           || trimmed.startsWith(QLatin1String("https://"));
    const QUrl url(hasScheme ? trimmed : QStringLiteral("http://") + trimmed);
    // Only web addresses leave through the link label, never another scheme.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QUrl();
    return url;
}

void DocumentOpener::openFile(const QString &path) const
{
    if (!open(QUrl::fromLocalFile(path)))
        throw Error(QStringLiteral("Belge açılamadı: \"%1\". Bu dosyayı açacak bir program kurulu olmayabilir")
                        .arg(QDir::toNativeSeparators(path)));
}

void DocumentOpener::openWebAddress(const QString &address) const
{
    const QUrl url = webUrl(address);
    if (url.isEmpty())
        return;
    if (!open(url))
        throw Error(QStringLiteral("Adres açılamadı: %1. Web sayfalarını açacak bir program kurulu olmayabilir")
                        .arg(url.toDisplayString()));
}

bool DocumentOpener::open(const QUrl &url) const
{
    if (m_handler)
        return m_handler(url);
    // The desktop's opener, started as QDesktopServices would start it but
    // with the kiosk's secrets and signal mask left behind.
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    return ChildProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

} // namespace vitrana
