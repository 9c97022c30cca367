/*
 * Filters the dictionary entries and stable-sorts them into input-table order; write emits them as
 * they are.
 */
#include "datagen/inputtablewriter.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace
{

// Any white space in the code rejects the entry, but in the text only TAB, CR or LF does, so
// phrases with spaces are kept.
bool accepts(const DictEntry &entry)
{
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]"));
    const bool codeHasSpace =
        std::any_of(entry.code.begin(), entry.code.end(), [](QChar c) { return c.isSpace(); });
    return !codeHasSpace && !entry.text.contains(breaks);
}

} // namespace

QVector<DictEntry> InputTableWriter::arrange(const QVector<DictEntry> &entries)
{
    QVector<DictEntry> kept;
    kept.reserve(entries.size());
    QHash<QString, int> firstPlace;
    firstPlace.reserve(entries.size());
    for (const DictEntry &entry : entries) {
        if (!accepts(entry))
            continue;
        // value returns the stored place once a code has been seen, so only the first sighting
        // records kept.size(). Example: codes a, b, a get places 0, 1, 0.
        firstPlace.insert(entry.code, firstPlace.value(entry.code, kept.size()));
        kept.append(entry);
    }
    // Sorting by first place groups each code's candidates together; stable_sort keeps equal
    // weights in dictionary order.
    std::stable_sort(kept.begin(), kept.end(), [&firstPlace](const DictEntry &a, const DictEntry &b) {
        const int placeA = firstPlace.value(a.code);
        const int placeB = firstPlace.value(b.code);
        if (placeA != placeB)
            return placeA < placeB;
        return a.weight > b.weight;
    });
    return kept;
}

int InputTableWriter::write(const QVector<DictEntry> &entries, QTextStream &out)
{
    for (const DictEntry &entry : entries)
        out << entry.code << '\t' << entry.text << '\n';
    return entries.size();
}
