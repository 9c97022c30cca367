// Reading a code table file: its encoding and its lines.
#pragma once

#include "core/codetable/codetable.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

/// Reads code tables from a device or a file.
class CodeTableLoader
{
public:
    /// Decodes a table file: a byte-order mark (UTF-8, UTF-16, UTF-32) selects its encoding and is
    /// dropped; otherwise the bytes are UTF-8 when they are valid UTF-8, else GB18030.
    static QString decode(const QByteArray &bytes);

    /// What plain UTF-8 bytes decode to: UTF-16 units and line feeds; units is -1 when the bytes open
    /// with a byte-order mark, which decode() handles its own way.
    struct PlainCount {
        int units = -1;
        int lineFeeds = 0;
    };
    static PlainCount countPlainUtf8(const char *bytes, int size);
    /// Decodes valid UTF-8 into `out`, which has room for the counted units. False, with `out` partly
    /// written, when the bytes are not plain valid UTF-8 (a bad or cut sequence, an encoded surrogate,
    /// a noncharacter): decode() reads those.
    static bool decodePlainUtf8(const char *bytes, int size, char16_t *out);

    /// Reads the rest of an open device and builds the table; nullptr when the device is not readable.
    static std::shared_ptr<const CodeTable> load(QIODevice &device);

    /// Opens path read-only and builds the table; nullptr when the file cannot be opened.
    static std::shared_ptr<const CodeTable> loadFile(const QString &path);
};
