/*
 * Turns a list of due drill items into one practice string. contextWords runs first, once per
 * drill, and scans the code table for a word holding each single-character item. build then
 * repeats each item, swaps one copy of a character for its word when there is one, stops adding
 * items at the length limit and shuffles all pieces, drawing indexes through uniform.
 */
#include "core/history/drilltext.h"

#include "core/codetable/codetable.h"
#include "core/history/weakitems.h"
#include "core/session/randomsource.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <numeric>

const QString DrillText::title = QStringLiteral("薄弱字词练习");

quint32 DrillText::uniform(RandomSource &random, quint32 bound)
{
    // A bound of 0 or 1 leaves only 0 to return, and returning early also keeps a bound of 0 out
    // of the modulo below.
    if (bound <= 1)
        return 0;
    // Numbers in the last incomplete run of bound are drawn again.
    const quint32 limit = quint32(-1) - quint32(-1) % bound;
    // For bound 10, the 2^32 possible draws leave 6 over, so limit is 4294967290; draws from there
    // up are redrawn, and each remainder 0–9 then covers exactly 429496729 draws.
    quint32 n = random.next();
    while (n >= limit)
        n = random.next();
    return n % bound;
}

QString DrillText::build(const QVector<DrillItem> &items, RandomSource &random,
                         const QHash<QChar, QString> &contextWords, Options options)
{
    QStringList pieces;
    int length = 0;
    // A repeats of zero or less still gives each item one piece.
    const int repeats = std::max(1, options.repeats);
    for (const DrillItem &item : items) {
        QStringList own;
        for (int i = 0; i < repeats; ++i)
            own << item.text;
        // Only the last copy of a character becomes its word: with repeats 3, an item X whose
        // context word is XY gives X, X, XY, four characters in all.
        if (item.text.size() == 1 && contextWords.contains(item.text.at(0)))
            own.last() = contextWords.value(item.text.at(0));
        const int ownLength = std::accumulate(
            own.begin(), own.end(), 0, [](int sum, const QString &piece) { return sum + piece.size(); });
        // The first item is taken even when it alone passes maxLength; after that the loop ends at
        // the first item that would overflow, so no shorter later item is tried.
        if (!pieces.isEmpty() && length + ownLength > options.maxLength)
            break;
        pieces += own;
        length += ownLength;
    }
    // Fisher–Yates.
    for (int i = pieces.size() - 1; i > 0; --i)
        pieces.swapItemsAt(i, int(uniform(random, quint32(i + 1))));
    // The shuffle above mixes the pieces of all items together, so the copies of one item are
    // spread through the text; pieces are joined with no separator.
    return pieces.join(QString());
}

QHash<QChar, QString> DrillText::contextWords(const QVector<DrillItem> &items, const CodeTable &table)
{
    QSet<QChar> wanted;
    for (const DrillItem &item : items) {
        if (item.text.size() == 1)
            wanted.insert(item.text.at(0));
    }
    QHash<QChar, QString> words;
    // Lines are counted from 1, and the scan stops as soon as every wanted character has a word;
    // with no single-character items, wanted is empty and no line is read.
    for (int line = 1; line <= table.lineCount() && words.size() < wanted.size(); ++line) {
        if (table.fieldCount(line) < 2 || table.code(line).isEmpty())
            continue;
        const QString word = table.word(line).toString();
        if (word.size() < 2 || word.size() > 4 || !WeakItems::isItem(word))
            continue;
        for (const QChar c : word) {
            // The check on words keeps the first qualifying word for each character, and one word
            // holding two wanted characters can serve both.
            if (wanted.contains(c) && !words.contains(c))
                words.insert(c, word);
        }
    }
    return words;
}
