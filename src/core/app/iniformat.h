// Writing values the way Qt's INI reader expects them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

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

    /// The text split where Qt's INI reader ends its lines: a line break inside quotes or right after
    /// a backslash does not end one; a comment (from ";" outside quotes) runs to the end of its line.
    /// A last line left inside quotes or on a lone backslash comes back closed (it reads the same and
    /// no longer swallows lines written after it). Lines keep their text; line breaks are dropped.
    static QList<QByteArray> lines(const QByteArray &text);

    /// What Qt's INI reader makes of one line given by lines().
    struct LineMeaning {
        enum Kind { Nothing, Header, Entry };
        Kind kind = Nothing;
        QString name; // the group a header opens ("" for the general group), or the key of an entry
    };

    /// What each line means to QSettings, asked of QSettings itself: each line is read on its own
    /// under a group of its own, so escapes, blanks and odd bytes in keys and headers are judged
    /// exactly as the reader of the settings judges them.
    static QVector<LineMeaning> meanings(const QList<QByteArray> &lines);
};
