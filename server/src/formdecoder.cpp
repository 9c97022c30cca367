#include "formdecoder.h"

#include <QTextCodec>

namespace
{
bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// Percent-decodes one side of a pair; false on a "%" without two hexadecimal digits after it
/// or on bytes that are not UTF-8 (Qt's own decoder would pass both through unchanged).
bool decodePart(QByteArray part, bool plusIsSpace, QByteArray *out)
{
    for (int i = part.indexOf('%'); i >= 0; i = part.indexOf('%', i + 1)) {
        if (i + 2 >= part.size() || !isHex(part.at(i + 1)) || !isHex(part.at(i + 2)))
            return false;
    }
    if (plusIsSpace)
        part.replace('+', ' ');
    *out = QByteArray::fromPercentEncoding(part);
    QTextCodec::ConverterState state;
    QTextCodec::codecForMib(106)->toUnicode(out->constData(), out->size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}
} // namespace

bool FormDecoder::decode(const QByteArray &text, bool plusIsSpace, FormFields *out)
{
    out->clear();
    const QList<QByteArray> pairs = text.split('&');
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        QByteArray name, value;
        if (!decodePart(eq < 0 ? pair : pair.left(eq), plusIsSpace, &name) ||
            (eq >= 0 && !decodePart(pair.mid(eq + 1), plusIsSpace, &value)))
            return false;
        if (name.isEmpty() || out->contains(name))
            return false;
        out->insert(name, value);
    }
    return true;
}
