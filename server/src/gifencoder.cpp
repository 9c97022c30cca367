/*
 * Writes a QImage as GIF89a. encode reduces the image to at most 256 indexed colours and writes
 * the header, a global colour table padded to a power of two and one full-frame image descriptor.
 * It then passes the row-major pixel indices to compress, which runs LZW over them, packs the
 * codes through BitWriter and cuts the result into sub-blocks.
 */
#include "gifencoder.h"

#include <QHash>

namespace
{

// A little-endian 16-bit word, the form of every GIF size field; e.g. 300 gives 0x2C then 0x01.
void putWord(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

/// Packs codes of varying width least significant bit first, as GIF wants.
class BitWriter
{
public:
    // Pending bits stay below 8 between calls and codes are at most 12 bits wide, so the
    // accumulator never holds more than 19 bits.
    void put(int code, int width)
    {
        m_acc |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    // The last partial byte is padded with zero high bits.
    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_acc & 0xFF));
        m_acc = 0;
        m_bits = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

QImage indexed(const QImage &image)
{
    if (image.format() == QImage::Format_Indexed8 && !image.colorTable().isEmpty() &&
        image.colorTable().size() <= 256)
        return image;
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

} // namespace

QByteArray GifEncoder::compress(const QByteArray &indices, int minCodeSize)
{
    // With minCodeSize 8, the clear code is 256, end is 257, the first free code is 258 and codes
    // start 9 bits wide.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    BitWriter bits;
    QHash<int, int> table; // (prefix code << 8 | next index) -> code
    int codeSize = minCodeSize + 1;
    int nextCode = clearCode + 2;
    bits.put(clearCode, codeSize);
    int prefix = -1;
    for (const char c : indices) {
        const int index = quint8(c);
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        // The index is below 256, so the shift keeps every prefix/index pair distinct.
        const int key = (prefix << 8) | index;
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = found.value();
            continue;
        }
        // The longest known string ends here. Its code is written, and the string extended by this
        // index takes the next free code.
        bits.put(prefix, codeSize);
        if (nextCode < 4096) {
            table.insert(key, nextCode++);
            // The reader adds its entries one code later, so it widens when this code is used.
            if (nextCode > (1 << codeSize) && codeSize < 12)
                ++codeSize;
        } else {
            // The table is full at 4096 codes. A clear code tells the reader to reset, and both
            // sides restart from the initial width and first free code.
            bits.put(clearCode, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            nextCode = clearCode + 2;
        }
        prefix = index;
    }
    // Empty input writes only the clear and end codes.
    if (prefix >= 0)
        bits.put(prefix, codeSize);
    bits.put(endCode, codeSize);

    const QByteArray data = bits.finish();
    QByteArray out;
    // For example, 600 bytes of data become blocks of 255, 255 and 90, each after its length byte.
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    // A zero-length block ends the image data.
    out.append('\0');
    return out;
}

QByteArray GifEncoder::encode(const QImage &source)
{
    if (source.isNull())
        return QByteArray();
    const QImage image = indexed(source);
    const QVector<QRgb> colours = image.colorTable();
    // The smallest power of two that holds the table, at least 2; e.g. 5 colours give tableBits 3,
    // a table of 8 entries.
    int tableBits = 1;
    while ((1 << tableBits) < colours.size())
        ++tableBits;
    const int minCodeSize = qMax(2, tableBits);

    QByteArray out("GIF89a");
    putWord(out, image.width());
    putWord(out, image.height());
    // For example, tableBits 8 gives 0xF7.
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1))); // global table, its size
    out.append('\0');                                                  // background index
    out.append('\0');                                                  // square pixels
    // Slots past the real colours are filled with black.
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < colours.size() ? colours.at(i) : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(',');
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, image.width());
    putWord(out, image.height());
    out.append('\0'); // no local table, not interlaced

    QByteArray indices;
    indices.reserve(image.width() * image.height());
    // Copied row by row because a scan line may be padded past the width.
    for (int y = 0; y < image.height(); ++y)
        indices.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width());
    out.append(char(minCodeSize));
    out.append(compress(indices, minCodeSize));
    out.append(';');
    return out;
}
