// Check of the 哈希 field that the program puts on every result line.
#pragma once

#include <QString>

class ResultLineCheck
{
public:
    /// The 8 characters the field must hold: the last 8 lower-case hexadecimal digits of the
    /// HMAC-SHA1 of segment + "-" + speed + "-" + keystroke rate + "-" + code length, keyed with `key`.
    static QString expectedHash(const QString &segment, const QString &speed, const QString &keystrokes,
                                const QString &maChang, const QString &key);
    /// True when the result line's last "哈希" field holds the expected hash.
    static bool matches(const QString &resultLine, const QString &segment, const QString &speed,
                        const QString &keystrokes, const QString &maChang, const QString &key);
};
