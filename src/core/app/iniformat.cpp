/*
 * Reproduces Qt's INI syntax so that a caller can write settings lines itself and still have
 * QSettings read them back. valueText and escapedValue turn a value into the bytes of an entry.
 * lines cuts existing file text where the reader ends its lines. meanings hands those lines back
 * to QSettings through a temporary file to learn which ones are headers and which are entries.
 */
#include "core/app/iniformat.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryFile>

QString IniFormat::valueText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString: {
        const QString text = value.toString();
        // A leading '@' marks a typed value for QSettings, so it is doubled: "@x" is written
        // "@@x".
        return text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
    }
    default:
        return value.toString();
    }
}

QByteArray IniFormat::escapedValue(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 2);
    bool needsQuotes = false;
    // After a \x sequence a following hex digit would be read as part of it.
    bool escapeNextIfHexDigit = false;
    for (const QChar qc : text) {
        const ushort ch = qc.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        const bool isHexDigit =
            (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
        // The flag stays set after this branch, so a run of digits is escaped as a whole: a NUL
        // followed by "12" gives \0\x31\x32.
        if (escapeNextIfHexDigit && isHexDigit) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfHexDigit = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            escapeNextIfHexDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            // Each UTF-16 unit outside printable ASCII becomes lowercase hex, so 'é' (0xE9)
            // becomes \xe9 and a surrogate pair becomes two sequences.
            if (ch <= 0x1F || ch >= 0x7F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfHexDigit = true;
            } else {
                out += char(ch);
            }
        }
    }
    // Blanks at either end are checked on the escaped output, and the quotes are added around it.
    if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

QList<QByteArray> IniFormat::lines(const QByteArray &text)
{
    QList<QByteArray> lines;
    const int n = text.size();
    int start = 0;
    bool inQuotes = false;
    bool inComment = false;
    bool danglingEscape = false;
    for (int i = 0; i < n; ++i) {
        const char c = text.at(i);
        if (c == '\n' || c == '\r') {
            if (inQuotes && !inComment)
                continue;
            lines << text.mid(start, i - start);
            // "\r\n" ends one line, but "\n\r" ends two, the second of them empty.
            if (c == '\r' && i + 1 < n && text.at(i + 1) == '\n')
                ++i;
            start = i + 1;
            inQuotes = false;
            inComment = false;
        } else if (inComment) {
            continue;
        } else if (c == '\\') {
            danglingEscape = i + 1 == n;
            ++i; // the escaped character, a line break too ("\r\n" and "\n\r" count as one)
            if (i + 1 < n && ((text.at(i) == '\r' && text.at(i + 1) == '\n') ||
                              (text.at(i) == '\n' && text.at(i + 1) == '\r')))
                ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';' && !inQuotes) {
            inComment = true;
        }
    }
    if (start < n) {
        // The last line may end inside quotes or on a lone backslash. Closed, it reads the same and no
        // longer swallows the lines written after it.
        QByteArray last = text.mid(start);
        if (danglingEscape)
            last.chop(1);
        if (inQuotes && !inComment)
            last += '"';
        lines << last;
    }
    return lines;
}

QVector<IniFormat::LineMeaning> IniFormat::meanings(const QList<QByteArray> &lines)
{
    // Each line starts as Nothing; an unwritable temporary file returns them unchanged.
    QVector<LineMeaning> result(lines.size());
    if (lines.isEmpty())
        return result;
    // Line i is read under a group of its own and followed by a marker key: a header moves the marker
    // into the group it opens, an entry adds its key beside the marker. A random token in both names
    // keeps a line from passing for a probe of another.
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 16);
    const QString linePrefix = QStringLiteral("mz") + token + QStringLiteral("-line-");
    const QString endPrefix = QStringLiteral("mz") + token + QStringLiteral("-end-");
    QByteArray probe;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray number = QByteArray::number(i);
        // For the lines {"[g]", "k=v"} the probe holds [<line>0], [g], <end>0=1, [<line>1], k=v
        // and <end>1=1. The keys then come back as g/<end>0, <line>1/k and <line>1/<end>1.
        probe += '[' + linePrefix.toLatin1() + number + "]\n" + lines.at(i) + '\n' + endPrefix.toLatin1() +
                 number + "=1\n";
    }
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("mz-ini-XXXXXX.ini")));
    if (!file.open() || file.write(probe) != probe.size() || !file.flush())
        return result;
    file.close();
    const QSettings reader(file.fileName(), QSettings::IniFormat);
    const QStringList keys = reader.allKeys();
    for (const QString &key : keys) {
        const int slash = key.lastIndexOf(QLatin1Char('/'));
        const QString last = key.mid(slash + 1);
        const QString group = slash < 0 ? QString() : key.left(slash);
        bool ok = false;
        if (last.startsWith(endPrefix)) {
            const int i = last.midRef(endPrefix.size()).toInt(&ok);
            if (ok && i >= 0 && i < result.size() && group != linePrefix + QString::number(i)) {
                result[i].kind = LineMeaning::Header;
                result[i].name = group;
            }
            continue;
        }
        if (!group.startsWith(linePrefix))
            continue;
        const int firstSlash = group.indexOf(QLatin1Char('/'));
        const int i =
            group.midRef(linePrefix.size(), firstSlash < 0 ? -1 : firstSlash - linePrefix.size()).toInt(&ok);
        // Only the first key found marks an entry, and a line already marked as a header keeps
        // that meaning.
        if (ok && i >= 0 && i < result.size() && result.at(i).kind == LineMeaning::Nothing) {
            result[i].kind = LineMeaning::Entry;
            result[i].name = key.mid(linePrefix.size() + QString::number(i).size() + 1);
        }
    }
    return result;
}
