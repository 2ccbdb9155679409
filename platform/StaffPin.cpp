#include "platform/StaffPin.h"

#include <sodium.h>

#include "platform/Error.h"

namespace vitrana {

namespace {
void initialiseSodium()
{
    static const int initialised = sodium_init();
    if (initialised < 0)
        throw Error(QStringLiteral("The cryptography library could not be started"));
}
} // namespace

QByteArray StaffPin::hash(const QString &pin)
{
    if (pin.size() < kMinimumLength)
        throw Error(QStringLiteral("The staff PIN must have at least %1 characters").arg(kMinimumLength));
    initialiseSodium();
    const QByteArray secret = pin.toUtf8();
    char stored[crypto_pwhash_STRBYTES];
    // The interactive limits: a tenth of a second or so at the kiosk per
    // try, far too slow to try every PIN against a stolen file.
    if (crypto_pwhash_str(stored, secret.constData(), quint64(secret.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Error(QStringLiteral("The staff PIN could not be hashed: not enough memory"));
    return QByteArray(stored);
}

bool StaffPin::matches(const QByteArray &storedHash, const QString &pin)
{
    if (storedHash.isEmpty() || storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    initialiseSodium();
    const QByteArray secret = pin.toUtf8();
    return crypto_pwhash_str_verify(storedHash.constData(), secret.constData(), quint64(secret.size())) == 0;
}

} // namespace vitrana
