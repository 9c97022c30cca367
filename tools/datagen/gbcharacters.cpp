#include "datagen/gbcharacters.h"

#include <QTextCodec>

QString GbCharacters::hanzi()
{
    QTextCodec *codec = QTextCodec::codecForName("GB2312");
    if (!codec)
        return QString();
    QString result;
    result.reserve(6763);
    for (int row = 0xB0; row <= 0xF7; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            QByteArray bytes(2, '\0');
            bytes[0] = char(row);
            bytes[1] = char(cell);
            const QString text = codec->toUnicode(bytes);
            // Qt's codec is GBK, a superset: keep only what maps to one unified ideograph and back.
            if (text.size() != 1 || text.at(0).unicode() < 0x4E00 || text.at(0).unicode() > 0x9FFF)
                continue;
            if (codec->fromUnicode(text) != bytes)
                continue;
            result += text;
        }
    }
    return result;
}
