// The input method's table, parsed once: candidate lines in file order and an index over code prefixes.
#pragma once

#include "core/ime/imearena.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

/// An immutable input-method table ("mb/<name>.txt": code, TAB, candidate; anything after a second TAB
/// ignored). Lines without a TAB hold no candidate and are left out; the others keep their file order.
/// A query answers from an index of every code prefix, built once, with the candidates the line scan
/// finds in the order it finds them. Shared through std::shared_ptr<const ImeTable>.
class ImeTable
{
public:
    /// The candidates of one query: indices into the table, ascending (file order).
    struct Matches {
        const int *begin = nullptr;
        int count = 0;
        int at(int i) const { return begin[i]; }
    };

    /// Builds the table from decoded text; lines end in LF or CR LF.
    static std::shared_ptr<const ImeTable> fromText(const QString &text);
    /// Decodes the rest of an open device as the code tables are decoded; nullptr when it is not readable.
    static std::shared_ptr<const ImeTable> load(QIODevice &device);
    /// Opens path read-only and builds the table; nullptr when the file cannot be opened.
    static std::shared_ptr<const ImeTable> loadFile(const QString &path);
    /// Builds the table from a table file's bytes, decoded as the code tables are decoded.
    static std::shared_ptr<const ImeTable> fromBytes(const char *bytes, int size);

    ImeTable(const ImeTable &) = delete;
    ImeTable &operator=(const ImeTable &) = delete;

    /// Number of candidate lines.
    int size() const { return lineCount_; }
    /// The full code of candidate i (the text before the first TAB).
    QStringView code(int i) const;
    /// The candidate text of line i (between the first and a second TAB).
    QStringView text(int i) const;

    /// The candidates whose code starts with prefix (case-sensitive), in file order. An empty prefix
    /// matches nothing. The result points into the table or into scratch, which a prefix longer than
    /// the direct index fills; it stays valid while both live and scratch is not reused.
    Matches matches(QStringView prefix, std::vector<int> &scratch) const;

    /// Bytes held by the table: its text, the line records and the prefix index.
    std::size_t memoryBytes() const;

private:
    ImeTable() = default;
    /// Room for `units` of text and `lines` line records; the text goes in first.
    void allocate(int units, int lines);
    /// Splits the text in place into line records.
    void parseLines();
    void buildIndex();
    int findNode(QStringView prefix, std::uint32_t hash) const;
    /// The direct slot of a prefix of up to three letters a to z, else -1.
    static int directKey(QStringView prefix);

    /// A candidate line; its text starts after the TAB that ends the code.
    struct Line {
        int codeBegin = 0;
        int codeLength = 0;
        int textLength = 0;
    };
    /// One distinct code prefix: where its text is (a line's code), and its run in postings_.
    struct Node {
        std::uint32_t hash = 0;
        int line = 0;
        int length = 0;
        int count = 0;
        int offset = 0;
    };

    /// The decoded text and then the line records, in one block.
    ImeArena arena_;
    const char16_t *text_ = nullptr;
    int textSize_ = 0;
    Line *lines_ = nullptr;
    int lineCount_ = 0;
    /// Prefixes of up to three letters a to z (nearly every short prefix of a shape-code table) are
    /// numbered in base 27 and their runs in directPostings_ start at directStart_[key]: no hashing, no
    /// probing, and the starts fit a cache. A longer prefix opening with three letters is found by
    /// filtering the run of its first three.
    std::vector<int> directStart_;
    /// Filled whole by the build.
    ImeArena directArena_;
    int *directPostings_ = nullptr;
    /// Every prefix that does not open with three letters and is not direct is a node of the hash
    /// table below.
    std::vector<Node> nodes_;
    /// Open addressing over nodes_ (-1 = free); its size is a power of two.
    std::vector<int> slots_;
    /// Per node, the lines whose code starts with the node's prefix, ascending.
    std::unique_ptr<int[]> postings_;
    std::size_t postingCount_ = 0;
};
