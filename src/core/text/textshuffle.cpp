/*
 * Implements the three text transformations as functions of their input and the RandomSource
 * alone; nothing is kept between calls.
 */
#include "core/text/textshuffle.h"

#include "core/session/randomsource.h"

#include <QPair>
#include <QStringList>
#include <QVector>

#include <utility>

QString TextShuffle::removeWhiteSpace(const QString &text)
{
    // simplified turns tabs and line breaks into blanks too, so they are removed as well: "a
    // b\nc" becomes "abc".
    return text.simplified().remove(QLatin1Char(' '));
}

QString TextShuffle::shuffleCharacters(const QString &text, RandomSource &random)
{
    // Each character as (start, length) in text; a lone surrogate stays a character of its own.
    QVector<QPair<int, int>> chars;
    // The list stores offsets, not copies. For "a😀b" it holds (0,1), (1,2) and (3,1), so n is 3
    // while text.size() is 4.
    chars.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        chars.append({i, pair ? 2 : 1});
        if (pair)
            ++i;
    }
    const int n = chars.size();
    for (int i = 0; i < n; ++i) {
        // Each position may swap with any position, including earlier ones and itself.
        const int j = int(random.next() % quint32(n));
        std::swap(chars[i], chars[j]);
    }
    QString result;
    result.reserve(text.size());
    for (const QPair<int, int> &c : qAsConst(chars))
        result += text.midRef(c.first, c.second);
    return result;
}

QString TextShuffle::shufflePhrases(const QString &segmented, RandomSource &random)
{
    // Two adjacent blanks yield an empty piece, which is shuffled along and vanishes in the join.
    QStringList pieces = segmented.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const int n = pieces.size();
    for (int i = 0; i < n; ++i) {
        // j ranges from i to n−1: with n = 4 and i = 1, j is 1 + r mod 3.
        const int j = i + int(random.next() % quint32(n - i));
        pieces.swapItemsAt(i, j);
    }
    return pieces.join(QString());
}
