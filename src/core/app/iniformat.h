// Writing values the way Qt's INI reader expects them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

/// Qt's INI value syntax, for a writer that must control the order of its lines.
/// QSettings reads what these functions produce back to the same value.
class IniFormat
{
public:
    /// The text of a value as QSettings would store it: "true"/"false" for booleans,
    /// decimal numbers, and "@" doubled at the start of a text.
    static QString valueText(const QVariant &value);

    /// Escapes a value text: control characters and everything above ASCII become \x
    /// sequences, quotes and backslashes are escaped, and the text is quoted where ';', ','
    /// or '=' or a blank at either end would change its meaning.
    static QByteArray escapedValue(const QString &text);

    /// The key of an INI line ("Key=value" → "Key"), or an empty text when the line has none.
    static QString lineKey(const QByteArray &line);
};
