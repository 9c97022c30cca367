#include "core/codetable/codetableloader.h"

#include <QFile>
#include <QIODevice>
#include <QTextCodec>

namespace
{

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

QString decodeWith(const char *codecName, const QByteArray &bytes, int skip)
{
    QTextCodec *codec = QTextCodec::codecForName(codecName);
    return codec->toUnicode(bytes.constData() + skip, bytes.size() - skip);
}

} // namespace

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

    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    return decodeWith("GB18030", bytes, 0);
}

std::shared_ptr<const CodeTable> CodeTableLoader::load(QIODevice &device)
{
    if (!device.isReadable())
        return nullptr;
    return CodeTable::fromText(decode(device.readAll()));
}

std::shared_ptr<const CodeTable> CodeTableLoader::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return load(file);
}
