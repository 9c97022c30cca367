/*
 * Groups a code table's two-field word lines by word, shortest code first, and finds the cheapest
 * way to code a text with them. The constructor keeps the qualifying lines in codes_, sorts them,
 * and records each word's run of entries in ranges_. shortest and isCodeOf look a word up through
 * ranges_. cheapestSplit keeps only the table occurrences that have a code here, finds the
 * cheapest cost for every end position from left to right, and then walks back from the text's end
 * to list the units.
 */
#include "core/diagnosis/shortestcodes.h"

#include <algorithm>
#include <limits>

ShortestCodes::ShortestCodes(std::shared_ptr<const CodeTable> table)
    : table_(std::move(table))
{
    // Without a table, codes_ and ranges_ stay empty: every lookup misses and cheapestSplit codes
    // each character as one uncoded key.
    if (!table_)
        return;
    const CodeTable &t = *table_;
    codes_.reserve(t.lineCount());
    for (int line = 1; line <= t.lineCount(); ++line) {
        if (t.fieldCount(line) != 2)
            continue;
        const QStringView word = t.word(line);
        const QStringView code = t.code(line);
        if (word.isEmpty() || code.isEmpty() || word.contains(QLatin1Char('_')))
            continue;
        codes_.append(Code{word, code, line});
    }
    // Within one word, shorter codes come first and equal lengths keep table order, so the first
    // entry of each word's run is the code that shortest returns.
    std::sort(codes_.begin(), codes_.end(), [](const Code &a, const Code &b) {
        if (a.word != b.word)
            return a.word < b.word;
        if (a.code.size() != b.code.size())
            return a.code.size() < b.code.size();
        return a.line < b.line;
    });
    ranges_.reserve(codes_.size());
    // After the sort each word's entries are adjacent, so one pass records one [first, end) pair
    // per word; for sorted words a, a, b that is a -> (0, 2), b -> (2, 3).
    for (int i = 0; i < codes_.size();) {
        int end = i + 1;
        while (end < codes_.size() && codes_.at(end).word == codes_.at(i).word)
            ++end;
        ranges_.insert(codes_.at(i).word, qMakePair(i, end));
        i = end;
    }
}

QStringView ShortestCodes::shortest(QStringView word) const
{
    const auto it = ranges_.constFind(word);
    return it == ranges_.constEnd() ? QStringView() : codes_.at(it->first).code;
}

bool ShortestCodes::isCodeOf(QStringView word, QStringView code) const
{
    const auto it = ranges_.constFind(word);
    if (it == ranges_.constEnd())
        return false;
    for (int i = it->first; i < it->second; ++i) {
        if (codes_.at(i).code == code)
            return true;
    }
    return false;
}

QVector<ShortestCodes::Unit> ShortestCodes::cheapestSplit(QStringView text) const
{
    const int n = int(text.size());
    // For each end position the cheapest cost, the unit count and the word that ends there.
    struct Step {
        int cost = std::numeric_limits<int>::max();
        int units = 0;
        int length = 1;
        QStringView code;
    };
    // best[e] is the cheapest coding of text[0, e); a cost of INT_MAX means not reached yet.
    QVector<Step> best(n + 1);
    best[0].cost = 0;
    // The occurrences of every table word arrive by start position; the index finds them without a scan.
    QVector<Unit> occurrences;
    if (table_) {
        table_->forEachOccurrence(text, [&](int pos, int len, const CodeTable::Entry &) {
            const QStringView code = shortest(text.mid(pos, len));
            if (!code.isEmpty())
                occurrences.append(Unit{pos, len, code});
        });
    }
    // Every position i relaxes at least one unit starting at i, so best[i] is already finite when
    // i is processed. On equal cost fewer units win: if 中国 is coded as zg, it costs 2 keys as one
    // unit, the same as two uncoded characters at 1 key each, and the phrase is kept.
    auto relax = [&best](int from, const Unit &unit) {
        Step &to = best[from + unit.length];
        const int cost = best[from].cost + unit.keys();
        const int units = best[from].units + 1;
        if (cost < to.cost || (cost == to.cost && units < to.units)) {
            to.cost = cost;
            to.units = units;
            to.length = unit.length;
            to.code = unit.code;
        }
    };
    int next = 0;
    for (int i = 0; i < n; ++i) {
        // If the table offers a one-character word at i, the one-key uncoded step is skipped, so a
        // coded character is always charged its own code length.
        bool single = false;
        for (; next < occurrences.size() && occurrences.at(next).position == i; ++next) {
            relax(i, occurrences.at(next));
            single = single || occurrences.at(next).length == 1;
        }
        if (!single)
            relax(i, Unit{i, 1, QStringView()});
    }
    QVector<Unit> units;
    // Each step's length gives where the unit ending there begins; the units are collected from
    // the end and then reversed into text order. Empty text yields no units.
    for (int end = n; end > 0;) {
        const Step &s = best.at(end);
        units.append(Unit{end - s.length, s.length, s.code});
        end -= s.length;
    }
    std::reverse(units.begin(), units.end());
    return units;
}
