#include "formdecoder.h"

namespace
{
QByteArray decodePart(QByteArray part, bool plusIsSpace)
{
    if (plusIsSpace)
        part.replace('+', ' ');
    return QByteArray::fromPercentEncoding(part);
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
        const QByteArray name = decodePart(eq < 0 ? pair : pair.left(eq), plusIsSpace);
        const QByteArray value = eq < 0 ? QByteArray() : decodePart(pair.mid(eq + 1), plusIsSpace);
        if (name.isEmpty() || out->contains(name))
            return false;
        out->insert(name, value);
    }
    return true;
}
