// Password hashes and session tokens (libsodium).
#pragma once

#include <QByteArray>
#include <QString>

/// Password hashing with argon2id at the INTERACTIVE limits and random session tokens. Only a
/// digest of each token is stored, so a copy of the database logs nobody in.
///
/// Each argon2id run takes 64 MiB; at most `concurrentHashes` run at once and further callers
/// wait their turn, so a burst of logins cannot grow the service's memory with its thread count.
class Credentials
{
public:
    static constexpr int concurrentHashes = 2;

    /// Initialises libsodium; false when the library cannot start (the service must not run).
    static bool initialise();
    /// An encoded argon2id hash of the UTF-8 password (salt and limits inside); empty on failure.
    static QString hashPassword(const QString &password);
    /// Constant-time check of a password against `hashPassword`'s result.
    static bool verifyPassword(const QString &password, const QString &hash);
    /// Does the work of `verifyPassword` against a hash no password matches, so a login with an
    /// unknown name takes as long as one with a wrong password. Always false.
    static bool verifyAgainstNothing(const QString &password);
    /// How many password checks (real or against nothing) were made since start.
    static int verifications();
    /// 32 random bytes as 64 lower-case hexadecimal digits.
    static QString newToken();
    /// The stored form of a token: its BLAKE2b digest, hexadecimal.
    static QString tokenDigest(const QString &token);
    /// A BLAKE2b digest of `text` keyed with `key` (32 bytes), hexadecimal: what is stored instead of
    /// a typed name or an address, so the stored value cannot be reversed by trying names.
    static QString keyedDigest(const QByteArray &key, const QString &text);
    /// Constant-time comparison of two texts.
    static bool equal(const QByteArray &a, const QByteArray &b);
};
