// The user's code table, parsed once: every line in file order plus an index over its words.
#pragma once

#include "core/codetable/wordindex.h"

#include <QString>
#include <QStringView>
#include <QVector>

#include <memory>

/// An immutable code table. Lines keep their file order and 1-based numbers, because phrase marking and
/// the theoretical code length apply them in that order; the index finds the words a text contains
/// without scanning the table. Shared between its users through std::shared_ptr<const CodeTable>.
class CodeTable
{
public:
    /// What the index knows about one word; line numbers are 1-based, 0 when there is none.
    struct Entry {
        /// First line whose phrase (the whole line without whitespace, else the first field) is this
        /// word and has at least two UTF-16 units: the line phrase marking uses.
        int markLine = 0;
        /// First well-formed line of this word when the word holds no "_": the line the theoretical
        /// code length uses.
        int lengthLine = 0;
        /// Well-formed line that gives the code map's code: the first with a non-empty code, else the
        /// first with an empty one.
        int mapLine = 0;
    };

    /// Builds the table from decoded text; lines end in LF or CR LF.
    static std::shared_ptr<const CodeTable> fromText(const QString &text);

    CodeTable(const CodeTable &) = delete;
    CodeTable &operator=(const CodeTable &) = delete;

    /// Number of lines, empty and malformed ones included.
    int lineCount() const { return lines_.size(); }
    /// True when line (1-based) contains whitespace.
    bool hasWhitespace(int line) const { return lines_.at(line - 1).fields > 0; }
    /// Fields of line after splitting at runs of whitespace (empty fields count), capped at 3;
    /// 0 for a line without whitespace.
    int fieldCount(int line) const { return lines_.at(line - 1).fields; }
    /// The phrase field: the whole line without whitespace, else the first field.
    QStringView word(int line) const;
    /// The second field; empty for a line without whitespace.
    QStringView code(int line) const;

    /// The index entry of word, or nullptr when no line has it.
    const Entry *find(QStringView word) const;
    /// The code map: the first non-empty code of word among well-formed lines, else an empty string.
    QString mapCode(QStringView word) const;

    /// Calls found(position, length, entry) for every occurrence in text of a word of the table.
    template <typename Found> void forEachOccurrence(QStringView text, Found found) const
    {
        index_.forEachOccurrence(text, [&](int pos, int len, int id) { found(pos, len, entries_.at(id)); });
    }

    /// The flag of the theoretical code length: the last line with whitespace splits into two fields.
    bool lastSplitLineWellFormed() const { return lastSplitWellFormed_; }
    /// A well-formed line with an empty word and no "_" exists (it matches every text).
    bool hasEmptyLengthWord() const { return hasEmptyLengthWord_; }
    /// The last line used by the theoretical code length whose word contains c; 0 if none.
    int lastLengthLineContaining(QChar c) const { return lastLengthLineWith_.at(c.unicode()); }
    /// Lines whose phrase has two or more units and contains "|" (the search copy's filler), ascending.
    const QVector<int> &pipePhraseLines() const { return pipePhraseLines_; }

    /// Whitespace as the splitting rule sees it: Unicode spaces, also U+180E.
    static bool isSpace(QChar c) { return c.isSpace() || c.unicode() == 0x180E; }

private:
    CodeTable() = default;
    void addLine(int begin, int end);
    Entry &entryFor(QStringView word);

    struct Line {
        int begin = 0;
        int wordEnd = 0;
        int codeBegin = 0;
        int codeEnd = 0;
        int fields = 0;
    };

    QString text_;
    QVector<Line> lines_;
    QVector<Entry> entries_;
    WordIndex index_;
    /// Indexed by UTF-16 unit.
    QVector<int> lastLengthLineWith_ = QVector<int>(0x10000, 0);
    QVector<int> pipePhraseLines_;
    bool lastSplitWellFormed_ = false;
    bool hasEmptyLengthWord_ = false;
    int emptyWordMapLine_ = 0;
};
