/*
 * Reads a whole file or device into text and refuses it when it cannot be read, exceeds the byte
 * or character limit, or does not look like text. The path overload only opens the file and hands
 * it to the device overload.
 */
#include "core/text/textfilereader.h"

#include "core/codetable/codetableloader.h"

#include <QFile>

TextFileReader::Result TextFileReader::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Status::CannotOpen, QString()};
    return read(file);
}

TextFileReader::Result TextFileReader::read(QIODevice &device)
{
    if (!device.isReadable())
        return {Status::CannotOpen, QString()};
    // A seekable device is measured from its current position before anything is read.
    if (!device.isSequential() && device.size() - device.pos() > maxBytes)
        return {Status::TooLarge, QString()};
    // One byte more than allowed tells a sequential device that is too large.
    const QByteArray bytes = device.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return {Status::TooLarge, QString()};
    QString text = CodeTableLoader::decode(bytes);
    if (text.size() > maxLength)
        return {Status::TooLarge, QString()};
    if (!looksLikeText(text))
        return {Status::NotText, QString()};
    return {Status::Ok, text};
}

bool TextFileReader::looksLikeText(const QString &text)
{
    int controls = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0)
            return false;
        const bool allowed = (u >= 0x09 && u <= 0x0D) || u == 0x1A;
        if (u < 0x20 && !allowed)
            ++controls;
    }
    // Control characters other than tab to carriage return and 0x1A may make up at most 1 % of the
    // characters: 1000 characters allow 10, and an 11th rejects the text. A single NUL rejects it
    // at once, and empty text passes.
    return controls * 100 <= text.size();
}
