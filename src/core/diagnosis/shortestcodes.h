// Every code of every word of a code table, shortest first, and the cheapest way to code a text.
#pragma once

#include "core/codetable/codetable.h"

#include <QHash>
#include <QStringView>
#include <QVector>

#include <memory>

/// The codes of a parsed table grouped by word, built in one pass and kept with the table. Only
/// lines of a word and a code (two fields, no "_" in the word: the lines the theoretical code
/// length reads) take part.
class ShortestCodes
{
public:
    explicit ShortestCodes(std::shared_ptr<const CodeTable> table);

    /// The shortest code of word (the earliest line among equals); empty when the table has none.
    QStringView shortest(QStringView word) const;
    /// True when code is one of word's codes.
    bool isCodeOf(QStringView word, QStringView code) const;

    /// One word of the cheapest coding of a text.
    struct Unit {
        int position = 0;
        int length = 1;
        QStringView code; ///< empty for a character the table does not code (typed as one key)
        int keys() const { return code.isEmpty() ? 1 : int(code.size()); }
    };
    /// Splits text into table words and single characters so that the sum of the code lengths is
    /// least (an uncoded character costs one key); among equal sums, fewer units win.
    QVector<Unit> cheapestSplit(QStringView text) const;

    const std::shared_ptr<const CodeTable> &table() const { return table_; }

private:
    struct Code {
        QStringView word;
        QStringView code;
        int line = 0;
    };
    std::shared_ptr<const CodeTable> table_;
    QVector<Code> codes_;                        ///< by word, then code length, then line
    QHash<QStringView, QPair<int, int>> ranges_; ///< word -> [first, end) in codes_
};
