/*
 * Wraps libsodium for password hashes, random tokens and BLAKE2b digests. Hashing and verification
 * share a semaphore of concurrentHashes slots, so at most that many memory-heavy hashes run at
 * once. initialise() must succeed before any other call.
 */
#include "credentials.h"

#include <QSemaphore>
#include <atomic>
#include <sodium.h>

namespace
{

QSemaphore &hashSlots()
{
    static QSemaphore slots(Credentials::concurrentHashes);
    return slots;
}

std::atomic<int> verificationCount{0};

QString hexDigest(const QByteArray &text, const QByteArray &key)
{
    unsigned char digest[crypto_generichash_BYTES];
    // An empty key passes null, which gives the unkeyed digest that tokenDigest uses.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(text.constData()),
                       quint64(text.size()),
                       key.isEmpty() ? nullptr : reinterpret_cast<const unsigned char *>(key.constData()),
                       size_t(key.size()));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex());
}

} // namespace

bool Credentials::initialise()
{
    return sodium_init() >= 0;
}

QString Credentials::hashPassword(const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    hashSlots().acquire();
    // Releases the slot on every return path.
    const QSemaphoreReleaser slot(hashSlots());
    // A failed hash returns an empty string.
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool Credentials::verifyPassword(const QString &password, const QString &hash)
{
    const QByteArray utf8 = password.toUtf8();
    const QByteArray stored = hash.toLatin1();
    // The stored string must fit crypto_pwhash_STRBYTES together with its terminating zero. An
    // empty or longer string fails without taking a slot or adding to the count.
    if (stored.isEmpty() || stored.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    ++verificationCount;
    hashSlots().acquire();
    const QSemaphoreReleaser slot(hashSlots());
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

bool Credentials::verifyAgainstNothing(const QString &password)
{
    // A hash of random bytes at the same limits as real ones, made once; its password is thrown away.
    static const QString nothing = hashPassword(newToken());
    // Does the full work of a real verification, then reports failure whatever the outcome; this
    // also adds to the count.
    verifyPassword(password, nothing);
    return false;
}

int Credentials::verifications()
{
    return verificationCount;
}

QString Credentials::newToken()
{
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // 32 random bytes give 64 hex characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

QString Credentials::tokenDigest(const QString &token)
{
    return hexDigest(token.toUtf8(), QByteArray());
}

QString Credentials::keyedDigest(const QByteArray &key, const QString &text)
{
    return hexDigest(text.toUtf8(), key);
}

bool Credentials::equal(const QByteArray &a, const QByteArray &b)
{
    // Different sizes fail at once; equal sizes are compared in constant time.
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
