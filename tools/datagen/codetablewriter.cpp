/*
 * Prepares and writes a code table of word, tab, code lines. arrange drops rejected entries and
 * then reorders each word's entries by code length. The reordered entries stay in the slots that
 * word already occupied, so every other entry keeps its position. write prints the entries as
 * given.
 */
#include "datagen/codetablewriter.h"

#include <QHash>
#include <QTextStream>

#include <algorithm>

namespace
{

// Any Unicode space, as the table's readers split at all of them.
bool hasSpace(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

bool CodeTableWriter::accepts(const DictEntry &entry)
{
    // An entry is dropped if its code starts with 'z', or if its word or its code contains any
    // whitespace.
    return !entry.code.startsWith(QLatin1Char('z')) && !hasSpace(entry.text) && !hasSpace(entry.code);
}

QVector<DictEntry> CodeTableWriter::arrange(const QVector<DictEntry> &entries)
{
    QVector<DictEntry> result;
    result.reserve(entries.size());
    for (const DictEntry &entry : entries) {
        if (accepts(entry))
            result.append(entry);
    }

    // The places (indices in result) each word occupies, in file order.
    QHash<QString, QVector<int>> places;
    places.reserve(result.size());
    for (int i = 0; i < result.size(); ++i)
        places[result.at(i).text].append(i);

    for (const QVector<int> &owned : qAsConst(places)) {
        if (owned.size() < 2)
            continue;
        QVector<DictEntry> own;
        own.reserve(owned.size());
        for (int i : owned)
            own.append(result.at(i));
        // For a word at indices 2, 5 and 9 with codes "abcd", "ab" and "abc", the slots receive
        // "ab", "abc" and "abcd". Because the sort is stable, codes of equal length keep their
        // file order.
        std::stable_sort(own.begin(), own.end(), [](const DictEntry &a, const DictEntry &b) {
            return a.code.size() < b.code.size();
        });
        for (int k = 0; k < owned.size(); ++k)
            result[owned.at(k)] = own.at(k);
    }
    return result;
}

int CodeTableWriter::write(const QVector<DictEntry> &entries, QTextStream &out)
{
    for (const DictEntry &entry : entries)
        out << entry.text << '\t' << entry.code << '\n';
    return entries.size();
}
