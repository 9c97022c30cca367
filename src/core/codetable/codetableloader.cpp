/*
 * Turns code table bytes into text and builds a CodeTable from them. decode() first looks for a
 * byte-order mark and hands marked text to a QTextCodec. Unmarked bytes take a fast path:
 * countPlainUtf8 sizes the string and decodePlainUtf8 writes UTF-16 directly into it. Bytes the
 * fast path rejects go to the UTF-8 codec, and then to GB18030 when that codec reports errors.
 * load() and loadFile() wrap decode() and return nullptr when the device or file cannot be read.
 */
#include "core/codetable/codetableloader.h"

#include <QFile>
#include <QIODevice>
#include <QTextCodec>

#include <algorithm>

namespace
{

// True only when bytes holds at least as many bytes as mark and they match one by one; a shorter
// input never matches.
bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < int(mark.size()))
        return false;
    int i = 0;
    for (unsigned char b : mark) {
        if (static_cast<unsigned char>(bytes.at(i++)) != b)
            return false;
    }
    return true;
}

// skip drops the byte-order mark so it does not reach the decoded text.
QString decodeWith(const char *codecName, const QByteArray &bytes, int skip)
{
    QTextCodec *codec = QTextCodec::codecForName(codecName);
    return codec->toUnicode(bytes.constData() + skip, bytes.size() - skip);
}

} // namespace

CodeTableLoader::PlainCount CodeTableLoader::countPlainUtf8(const char *bytes, int size)
{
    PlainCount count;
    // A mark is at most four bytes, so only that many are checked; fromRawData wraps the caller's
    // bytes without copying them.
    const QByteArray head = QByteArray::fromRawData(bytes, std::min(size, 4));
    if (startsWith(head, {0xEF, 0xBB, 0xBF}) || startsWith(head, {0xFE, 0xFF}) ||
        startsWith(head, {0xFF, 0xFE}) || startsWith(head, {0x00, 0x00, 0xFE, 0xFF}))
        return count;
    // Every byte but a continuation byte starts a unit; a four-byte sequence makes two.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    int units = 0;
    int lineFeeds = 0;
    for (int i = 0; i < size; ++i) {
        // A continuation byte (10xxxxxx) adds nothing. For example, E4 B8 AD adds one unit, while
        // an F0 lead adds two, one for each half of its surrogate pair.
        units += int((p[i] & 0xC0) != 0x80) + int(p[i] >= 0xF0);
        lineFeeds += int(p[i] == '\n');
    }
    count.units = units;
    count.lineFeeds = lineFeeds;
    return count;
}

bool CodeTableLoader::decodePlainUtf8(const char *bytes, int size, char16_t *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const auto *const end = p + size;
    auto isContinuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned lead = *p;
        if (lead < 0x80) {
            *out++ = char16_t(lead);
            ++p;
            continue;
        }
        // Three bytes first: the Chinese of a table.
        if (lead >= 0xE0 && lead < 0xF0) {
            if (end - p < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
                return false;
            // Example: E4 B8 AD gives (0x4 << 12) | (0x38 << 6) | 0x2D = 0x4E2D, which is a single
            // UTF-16 unit.
            const char32_t point = ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            // Overlong forms (below 0x800), encoded surrogates and noncharacters are all refused
            // here, which sends the bytes to the codec path instead.
            if (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF) ||
                (point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE)
                return false;
            *out++ = char16_t(point);
            p += 3;
            continue;
        }
        // C0 and C1 are left out because any two-byte sequence they start is overlong.
        if (lead >= 0xC2 && lead < 0xE0) {
            if (end - p < 2 || !isContinuation(p[1]))
                return false;
            *out++ = char16_t(((lead & 0x1F) << 6) | (p[1] & 0x3Fu));
            p += 2;
            continue;
        }
        // A continuation byte, the lead of an overlong form, or one beyond the last code point.
        if (lead < 0xF0 || lead > 0xF4 || end - p < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) ||
            !isContinuation(p[3]))
            return false;
        const char32_t point =
            ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
        // Below 0x10000 is overlong, and above 0x10FFFF lies beyond Unicode (F4 90 80 80 gives
        // 0x110000). Every point that passes needs a surrogate pair.
        if (point < 0x10000 || point > 0x10FFFF || (point & 0xFFFE) == 0xFFFE)
            return false;
        *out++ = QChar::highSurrogate(point);
        *out++ = QChar::lowSurrogate(point);
        p += 4;
    }
    return true;
}

QString CodeTableLoader::decode(const QByteArray &bytes)
{
    // UTF-32 marks first: the UTF-32LE mark begins with the UTF-16LE one.
    if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        return decodeWith("UTF-32BE", bytes, 4);
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}))
        return decodeWith("UTF-32LE", bytes, 4);
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return decodeWith("UTF-8", bytes, 3);
    if (startsWith(bytes, {0xFE, 0xFF}))
        return decodeWith("UTF-16BE", bytes, 2);
    if (startsWith(bytes, {0xFF, 0xFE}))
        return decodeWith("UTF-16LE", bytes, 2);

    // Plain UTF-8, the usual table, straight into the string; the codec for anything else.
    const PlainCount count = countPlainUtf8(bytes.constData(), bytes.size());
    // The string is sized from the count, and a successful decodePlainUtf8 fills exactly that many
    // units.
    QString plain(count.units, Qt::Uninitialized);
    if (decodePlainUtf8(bytes.constData(), bytes.size(), reinterpret_cast<char16_t *>(plain.data())))
        return plain;
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    // invalidChars counts malformed sequences and remainingChars counts a sequence cut off at the
    // end; if either is nonzero, the bytes are read as GB18030.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    // No mark was found, so nothing is skipped.
    return decodeWith("GB18030", bytes, 0);
}

std::shared_ptr<const CodeTable> CodeTableLoader::load(QIODevice &device)
{
    if (!device.isReadable())
        return nullptr;
    // readAll takes everything from the device's current position; fromText then builds the table
    // from the decoded text.
    return CodeTable::fromText(decode(device.readAll()));
}

std::shared_ptr<const CodeTable> CodeTableLoader::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return load(file);
}
