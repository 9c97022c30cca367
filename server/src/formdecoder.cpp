#include "formdecoder.h"

#include <QTextCodec>
#include <cstring>

namespace
{
bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// Percent-decodes `text[from, to)`, one side of a pair; false on a "%" without two hexadecimal
/// digits after it or on bytes that are not UTF-8 (Qt's own decoder would pass both through
/// unchanged).
bool decodePart(const QByteArray &text, int from, int to, bool plusIsSpace, QByteArray *out)
{
    const char *begin = text.constData() + from;
    const int size = to - from;
    bool percent = false, plus = false, ascii = true;
    for (int i = 0; i < size; ++i) {
        const char c = begin[i];
        if (c == '%') {
            if (i + 2 >= size || !isHex(begin[i + 1]) || !isHex(begin[i + 2]))
                return false;
            percent = true;
        } else if (c == '+') {
            plus = true;
        } else if (uchar(c) >= 0x80) {
            ascii = false;
        }
    }
    QByteArray part(begin, size);
    if (plusIsSpace && plus)
        part.replace('+', ' ');
    *out = percent ? QByteArray::fromPercentEncoding(part) : part;
    if (percent) {
        ascii = true;
        for (const char c : qAsConst(*out))
            ascii = ascii && uchar(c) < 0x80;
    }
    // Most of a request is plain ASCII, which is UTF-8 as it stands.
    if (ascii)
        return true;
    QTextCodec::ConverterState state;
    QTextCodec::codecForMib(106)->toUnicode(out->constData(), out->size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}
} // namespace

bool FormDecoder::decode(const QByteArray &text, bool plusIsSpace, FormFields *out)
{
    out->clear();
    const int size = text.size();
    for (int start = 0; start <= size;) {
        const char *from = text.constData() + start;
        const char *amp = static_cast<const char *>(std::memchr(from, '&', size_t(size - start)));
        const int end = amp ? int(amp - text.constData()) : size;
        if (end > start) {
            // Looked for within the pair only: a body of many pairs without "=" stays linear.
            const char *eqAt = static_cast<const char *>(std::memchr(from, '=', size_t(end - start)));
            const int eq = eqAt ? int(eqAt - text.constData()) : -1;
            QByteArray name, value;
            if (!decodePart(text, start, eq < 0 ? end : eq, plusIsSpace, &name) ||
                (eq >= 0 && !decodePart(text, eq + 1, end, plusIsSpace, &value)))
                return false;
            if (name.isEmpty() || out->contains(name))
                return false;
            out->insert(name, value);
        }
        start = end + 1;
    }
    return true;
}
