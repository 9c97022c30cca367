/*
 * compute starts from a result in which nothing is replaced. It then tries the indexed method,
 * which replays the replacements from occurrence positions without editing the string. It falls
 * back to editing a copy line by line when the index cannot match that outcome or the caller asks
 * for it. Both methods fill only codedLength; caption turns it into a ratio.
 */
#include "core/codetable/theoreticalcodelength.h"

#include "core/codetable/codetable.h"
#include "core/codetable/replacementreplay.h"

TheoreticalCodeLength::Result TheoreticalCodeLength::compute(const CodeTable *table, const QString &text,
                                                             Method method)
{
    Result result;
    result.textLength = text.size();
    // Starting equal to the text length means a null table gives a ratio of 1, but never a number
    // in the caption, since it is not well-formed.
    result.codedLength = text.size();
    if (!table || text.isEmpty())
        return result;
    result.wellFormed = table->lastSplitLineWellFormed();
    if (method == Method::Replacement || !computeIndexed(*table, text, result))
        computeByReplacement(*table, text, result);
    return result;
}

QString TheoreticalCodeLength::caption(const Result &result)
{
    if (result.textLength == 0)
        return QString();
    if (!result.wellFormed)
        return label();
    const double value = double(result.codedLength) / double(result.textLength);
    return label() + QString::number(value, 'f', 2);
}

bool TheoreticalCodeLength::computeIndexed(const CodeTable &table, const QString &text, Result &result)
{
    // An empty word matches everywhere, also inside codes.
    if (table.hasEmptyLengthWord())
        return false;
    ReplacementReplay replay(text.size());
    table.forEachOccurrence(text, [&](int pos, int len, const CodeTable::Entry &entry) {
        // The entry's lengthLine is both its replay order and the line whose code is read later;
        // entries with no positive line take no part.
        if (entry.lengthLine > 0)
            replay.add(entry.lengthLine, pos, len);
    });
    int coded = text.size();
    for (const ReplacementReplay::Applied &a : replay.run()) {
        const QStringView code = table.code(a.order);
        // A later word holding a character of this code could match inside the code.
        for (QChar c : code) {
            // In a real pass a later word could match inside this inserted code, which the
            // positions in the original text cannot show.
            if (table.lastLengthLineContaining(c) > a.order)
                return false;
        }
        // A 2-character word with a 4-key code replaced 3 times adds 3 * (4 - 2) = 6.
        coded += a.count * (int(code.size()) - a.length);
    }
    result.codedLength = coded;
    return true;
}

void TheoreticalCodeLength::computeByReplacement(const CodeTable &table, const QString &text, Result &result)
{
    QString work = text;
    for (int line = 1; line <= table.lineCount(); ++line) {
        // Only lines of exactly two fields count, and words holding '_' are skipped below.
        if (table.fieldCount(line) != 2)
            continue;
        const QStringView word = table.word(line);
        if (!word.contains(QLatin1Char('_')) && work.contains(word))
            work.replace(word.toString(), table.code(line).toString());
    }
    result.codedLength = work.size();
}
