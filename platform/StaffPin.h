#pragma once

#include <QByteArray>
#include <QString>

namespace vitrana {

// The staff PIN as the settings file keeps it: only a salted, deliberately
// slow hash (libsodium's crypto_pwhash_str, Argon2id), so a copy of the
// file does not give the PIN away to a quick search of all short numbers.
class StaffPin
{
public:
    static constexpr int kMinimumLength = 4;

    // Raises Error for a PIN shorter than kMinimumLength or when hashing
    // fails (out of memory).
    static QByteArray hash(const QString &pin);
    // False for a wrong PIN and for a stored value that is no such hash.
    static bool matches(const QByteArray &storedHash, const QString &pin);
};

} // namespace vitrana
