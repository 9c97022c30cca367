#include "core/app/iniformat.h"

QString IniFormat::valueText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString: {
        const QString text = value.toString();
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
            if (ch <= 0x1F || ch >= 0x7F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfHexDigit = true;
            } else {
                out += char(ch);
            }
        }
    }
    if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

QString IniFormat::lineKey(const QByteArray &line)
{
    const int eq = line.indexOf('=');
    if (eq <= 0)
        return QString();
    return QString::fromUtf8(line.left(eq).trimmed());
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

QByteArray IniFormat::headerGroup(const QByteArray &trimmedLine)
{
    const int close = trimmedLine.indexOf(']');
    return trimmedLine.mid(1, close < 0 ? -1 : close - 1).trimmed();
}
