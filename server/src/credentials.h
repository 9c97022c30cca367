// Password hashes and session tokens (libsodium).
#pragma once

#include <QByteArray>
#include <QString>

/// Password hashing with argon2id at the INTERACTIVE limits and random session tokens. Only a
/// digest of each token is stored, so a copy of the database logs nobody in.
class Credentials
{
public:
    /// Initialises libsodium; false when the library cannot start (the service must not run).
    static bool initialise();
    /// An encoded argon2id hash of the UTF-8 password (salt and limits inside); empty on failure.
    static QString hashPassword(const QString &password);
    /// Constant-time check of a password against `hashPassword`'s result.
    static bool verifyPassword(const QString &password, const QString &hash);
    /// 32 random bytes as 64 lower-case hexadecimal digits.
    static QString newToken();
    /// The stored form of a token: its BLAKE2b digest, hexadecimal.
    static QString tokenDigest(const QString &token);
    /// Constant-time comparison of two texts.
    static bool equal(const QByteArray &a, const QByteArray &b);
};
