/*
 * Writes a JSON object of string members in one pass. object sorts the members by key, and
 * appendString then quotes each key and value, escaping character by character.
 */
#include "jsontext.h"

#include <algorithm>

QString JsonText::object(QVector<std::pair<QString, QString>> members)
{
    // QString's < compares UTF-16 code units, which gives the ascending key order; equal keys
    // would both be written.
    std::sort(members.begin(), members.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QString out;
    out.reserve(16 * members.size() + 2);
    out += QLatin1Char('{');
    for (int i = 0; i < members.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        appendString(out, members.at(i).first);
        out += QLatin1Char(':');
        appendString(out, members.at(i).second);
    }
    out += QLatin1Char('}');
    return out;
}

void JsonText::appendString(QString &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    auto escape = [&out](ushort u) {
        out += QLatin1String("\\u");
        for (int shift = 12; shift >= 0; shift -= 4)
            out += QLatin1Char(hex[(u >> shift) & 0xf]);
    };
    out += QLatin1Char('"');
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        // A well-formed pair is copied whole, and i skips past its low half.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate()) {
            escape(u);
        } else if (u == '"' || u == '\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x20) {
            // The controls with a short escape, each followed by its letter.
            static const char shortEscapes[] = "\bb\ff\nn\rr\tt";
            const char *pair = shortEscapes;
            while (*pair && ushort(*pair) != u)
                pair += 2;
            if (*pair) {
                out += QLatin1Char('\\');
                out += QLatin1Char(pair[1]);
            } else {
                escape(u);
            }
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}
