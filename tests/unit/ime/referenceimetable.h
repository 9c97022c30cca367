// The straightforward input-method query, kept as the oracle for the indexed one: every query rewinds
// the table stream and reads every line.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace reference
{

/// Candidate of line if it matches code (n = code length), as text, TAB, remaining code; else empty.
inline bool matchLine(const QString &line, const QString &code, QStringList &found)
{
    const int n = code.size();
    if (!line.startsWith(code)) // line.left(n) == code, without a copy
        return false;
    const int tab = line.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return false;
    const QStringList fields = line.split(QLatin1Char('\t'));
    found << fields.at(1) + QLatin1Char('\t') + fields.at(0).mid(n);
    return true;
}

/// Candidates of code in file order, each as text, TAB, remaining code. A line matches when its first
/// n characters equal the code (n = code length); a line without a TAB holds no candidate.
inline QStringList queryCandidates(QTextStream &table, const QString &code)
{
    QStringList found;
    if (code.isEmpty())
        return found;
    table.seek(0);
    while (!table.atEnd())
        matchLine(table.readLine(), code, found);
    return found;
}

/// The lines of the table as the stream reads them, for tests that scan thousands of times.
inline QStringList readLines(QTextStream &table)
{
    QStringList lines;
    table.seek(0);
    while (!table.atEnd())
        lines << table.readLine();
    return lines;
}

/// The same scan over lines read before.
inline QStringList queryCandidates(const QStringList &lines, const QString &code)
{
    QStringList found;
    if (code.isEmpty())
        return found;
    for (const QString &line : lines)
        matchLine(line, code, found);
    return found;
}

} // namespace reference
