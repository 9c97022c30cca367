// Reading a text file the user chose: its encoding, and whether it is text at all.
#pragma once

#include <QString>

class QIODevice;

/// Reads article and text files. A byte-order mark decides the encoding; otherwise the bytes are
/// UTF-8 when they are valid UTF-8, else GB18030, so files written on Chinese Windows systems open too.
class TextFileReader
{
public:
    enum class Status {
        Ok,
        /// The file could not be opened for reading.
        CannotOpen,
        /// Larger than maxBytes, or longer than maxLength once decoded.
        TooLarge,
        /// Holds NUL characters or too many other control characters to be a text.
        NotText,
    };

    struct Result {
        Status status = Status::CannotOpen;
        /// The decoded text when status is Ok, else empty.
        QString text;
    };

    /// Files larger than this are not read at all.
    static constexpr qint64 maxBytes = 8 * 1024 * 1024;
    /// Texts longer than this (UTF-16 code units) are not installed: a text to type along is far
    /// shorter, and every load runs over the whole text several times.
    static constexpr int maxLength = 1000000;

    /// Opens path and reads it whole.
    static Result read(const QString &path);

    /// Reads the rest of an open device.
    static Result read(QIODevice &device);

    /// False for text holding a NUL character or, beyond that, more than one control character
    /// (other than tab, line feed, vertical tab, form feed, carriage return and the DOS end-of-file
    /// mark) per hundred characters.
    static bool looksLikeText(const QString &text);
};
