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

    /// Reads the rest of an open device and builds the table; nullptr when the device is not readable.
    static std::shared_ptr<const CodeTable> load(QIODevice &device);

    /// Opens path read-only and builds the table; nullptr when the file cannot be opened.
    static std::shared_ptr<const CodeTable> loadFile(const QString &path);
};
