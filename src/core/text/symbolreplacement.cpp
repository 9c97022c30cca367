#include "core/text/symbolreplacement.h"

#include <QHash>

namespace
{

QVector<SymbolReplacement::Pair> buildPairs()
{
    QVector<SymbolReplacement::Pair> p;
    const auto add = [&p](const QString &from, const QString &to) { p.append({from, to}); };

    // Full-width to half-width.
    const QString fullDigits = QStringLiteral("１２３４５６７８９０");
    const QString halfDigits = QStringLiteral("1234567890");
    for (int i = 0; i < fullDigits.size(); ++i)
        add(fullDigits.mid(i, 1), halfDigits.mid(i, 1));
    const QString fullSigns =
        QStringLiteral("\uFF40－＝［］／～＠＃＄％＾＆＊（）＿＋｛｝｜＜＞＇\uFF3C\uFF02");
    const QString halfSigns = QStringLiteral("`-=[]/~@#$%^&*()_+{}|<>'\\\"");
    for (int i = 0; i < fullSigns.size(); ++i)
        add(fullSigns.mid(i, 1), halfSigns.mid(i, 1));

    // English to Chinese punctuation.
    const QString english = QStringLiteral(";:?!,.'\"()");
    const QString chinese = QStringLiteral("；：？！，。\u2018\u201C（）");
    for (int i = 0; i < english.size(); ++i)
        add(english.mid(i, 1), chinese.mid(i, 1));

    // After a Latin letter, comma, full stop and apostrophe are English again.
    QString letters;
    for (char c = 'a'; c <= 'z'; ++c)
        letters += QLatin1Char(c);
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += QLatin1Char(c);
    const QString chineseMarks = QStringLiteral("，。\u2018");
    const QString englishMarks = QStringLiteral(",.'");
    for (int m = 0; m < chineseMarks.size(); ++m) {
        for (const QChar letter : letters)
            add(QString(letter) + chineseMarks.at(m), QString(letter) + englishMarks.at(m));
    }
    return p;
}

/// Stages one and two map single characters to single characters, so applying them in turn is the
/// composition of the two maps.
QHash<QChar, QChar> buildCharMap()
{
    QHash<QChar, QChar> map;
    const QVector<SymbolReplacement::Pair> &pairs = SymbolReplacement::pairs();
    for (const SymbolReplacement::Pair &pair : pairs) {
        if (pair.first.size() != 1)
            break;
        const QChar from = pair.first.at(0);
        const QChar to = pair.second.at(0);
        // Every earlier image equal to from now becomes to, as a later pass over the text would do.
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (it.value() == from)
                it.value() = to;
        }
        if (!map.contains(from))
            map.insert(from, to);
    }
    return map;
}

bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

} // namespace

const QVector<SymbolReplacement::Pair> &SymbolReplacement::pairs()
{
    static const QVector<Pair> table = buildPairs();
    return table;
}

void SymbolReplacement::replaceSymbols(QString &text)
{
    static const QHash<QChar, QChar> charMap = buildCharMap();
    QChar *data = text.data();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const auto it = charMap.constFind(data[i]);
        if (it != charMap.constEnd())
            data[i] = it.value();
    }
    // Stage three: a replacement leaves the letter in place and writes an ASCII mark that no pair
    // starts or ends with, so one left-to-right pass sees exactly what the pairs in turn would see.
    for (int i = 1; i < n; ++i) {
        if (!isAsciiLetter(data[i - 1]))
            continue;
        switch (data[i].unicode()) {
        case 0xFF0C: // ，
            data[i] = QLatin1Char(',');
            break;
        case 0x3002: // 。
            data[i] = QLatin1Char('.');
            break;
        case 0x2018: // ‘
            data[i] = QLatin1Char('\'');
            break;
        default:
            break;
        }
    }
}

QString SymbolReplacement::replaced(const QString &text)
{
    QString copy = text;
    replaceSymbols(copy);
    return copy;
}
