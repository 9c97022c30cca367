// A small GIF89a writer (Qt reads GIF but cannot write it).
#pragma once

#include <QByteArray>
#include <QImage>

/// Writes one still image as GIF89a: a global colour table of at most 256 entries and the
/// pixel indices compressed with variable-width LZW (codes up to 12 bits, a clear code when the
/// table is full).
class GifEncoder
{
public:
    /// Encodes an 8-bit indexed image (`QImage::Format_Indexed8`, colour table of 1–256
    /// entries); any other image is first reduced to its own colours, at most 256. Returns an
    /// empty array for a null image.
    static QByteArray encode(const QImage &image);
    /// The LZW data of `indices` (each below 2^`minCodeSize`) as GIF sub-blocks, without the
    /// leading code-size byte.
    static QByteArray compress(const QByteArray &indices, int minCodeSize);
};
