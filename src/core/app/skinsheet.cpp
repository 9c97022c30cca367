#include "core/app/skinsheet.h"

#include <QRegularExpression>
#include <QStringList>

SkinSheet SkinSheet::fromBytes(const QByteArray &bytes)
{
    SkinSheet sheet;
    const int nul = bytes.indexOf('\0');
    sheet.text_ = QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
    return sheet;
}

QString SkinSheet::blockPanelColour(const QString &text)
{
    static const QRegularExpression start(QStringLiteral("TextColor:(.*)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = start.match(text);
    if (!match.hasMatch())
        return QString();
    // What is left of the block is "colour,colour,...,colour,"; a line end after the last comment
    // leaves a ninth part, and such a block is not taken.
    QString block = match.captured(0);
    block.remove(QStringLiteral("\r\n"));
    block.remove(QStringLiteral("/*"));
    block.replace(QStringLiteral("*/"), QStringLiteral(","));
    for (const char *label : {"TextColor:", "PanelColor:", "BorderColor:", "NormalColorStart:",
                              "NormalColorEnd:", "DarkColorStart:", "DarkColorEnd:", "HighColor:"})
        block.remove(QLatin1String(label));
    if (block.size() > 1)
        block.chop(1);
    const QStringList parts = block.split(QLatin1Char(','));
    return parts.size() == 8 ? parts.at(1) : QString();
}
