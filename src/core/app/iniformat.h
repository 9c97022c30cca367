// Writing values the way Qt's INI reader expects them.
#pragma once

#include <QByteArray>
#include <QList>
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

    /// The text split where Qt's INI reader ends its lines: a line break inside quotes or right after
    /// a backslash does not end one; a comment (from ";" outside quotes) runs to the end of its line.
    /// A last line left inside quotes or on a lone backslash comes back closed (it reads the same and
    /// no longer swallows lines written after it). Lines keep their text; line breaks are dropped.
    static QList<QByteArray> lines(const QByteArray &text);

    /// The group a trimmed header line ("[...") opens as Qt reads it: up to the first "]" or the end
    /// of the line, trimmed.
    static QByteArray headerGroup(const QByteArray &trimmedLine);
};
