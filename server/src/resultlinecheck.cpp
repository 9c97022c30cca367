/*
 * Recomputes the 8-character HMAC-SHA1 tag of a result line's figures and compares it with the tag
 * written after the line's last 哈希 marker.
 */
#include "resultlinecheck.h"

#include <QMessageAuthenticationCode>

QString ResultLineCheck::expectedHash(const QString &segment, const QString &speed, const QString &keystrokes,
                                      const QString &maChang, const QString &key)
{
    const QString text =
        segment + QLatin1Char('-') + speed + QLatin1Char('-') + keystrokes + QLatin1Char('-') + maChang;
    const QByteArray mac =
        QMessageAuthenticationCode::hash(text.toUtf8(), key.toUtf8(), QCryptographicHash::Sha1).toHex();
    // The hex digest has 40 digits; only its last 8 are kept.
    return QString::fromLatin1(mac.right(8));
}

bool ResultLineCheck::matches(const QString &resultLine, const QString &segment, const QString &speed,
                              const QString &keystrokes, const QString &maChang, const QString &key)
{
    const int at = resultLine.lastIndexOf(QStringLiteral("哈希"));
    if (at < 0)
        return false;
    // The offset of 2 skips the marker's two characters; a line that ends too soon yields fewer
    // than 8 characters and so never matches.
    return resultLine.mid(at + 2, 8) == expectedHash(segment, speed, keystrokes, maChang, key);
}
