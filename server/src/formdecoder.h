// Decoding of application/x-www-form-urlencoded bodies and query strings.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

/// Decoded name/value pairs, kept as bytes so a signature can be checked over exactly what the
/// sender signed; sorted by name in byte order.
using FormFields = QMap<QByteArray, QByteArray>;

class FormDecoder
{
public:
    /// Splits `text` at "&", each pair at its first "=", and percent-decodes both sides; with
    /// `plusIsSpace` a "+" is a space, as the form encoding says. Returns false when a name
    /// occurs twice (a smuggled second value) or is empty, when a "%" is not followed by two
    /// hexadecimal digits, or when a decoded name or value is not UTF-8.
    static bool decode(const QByteArray &text, bool plusIsSpace, FormFields *out);
    /// A decoded value as text, whole: QString::fromUtf8(QByteArray) would stop at a NUL.
    static QString text(const QByteArray &value)
    {
        return QString::fromUtf8(value.constData(), value.size());
    }
};
