// The input method's table, parsed once: candidate lines in file order and an index over code prefixes.
#pragma once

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

    ImeTable(const ImeTable &) = delete;
    ImeTable &operator=(const ImeTable &) = delete;

    /// Number of candidate lines.
    int size() const { return int(lines_.size()); }
    /// The full code of candidate i (the text before the first TAB).
    QStringView code(int i) const;
    /// The candidate text of line i (between the first and a second TAB).
    QStringView text(int i) const;

    /// The candidates whose code starts with prefix (case-sensitive), in file order. An empty prefix
    /// matches nothing. The result stays valid as long as the table lives.
    Matches matches(QStringView prefix) const;

    /// Bytes held by the table: its text, the line records and the prefix index.
    std::size_t memoryBytes() const;

private:
    ImeTable() = default;
    void buildIndex();
    int findNode(QStringView prefix, std::uint32_t hash) const;

    struct Line {
        int codeBegin = 0;
        int codeLength = 0;
        int textBegin = 0;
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

    QString source_;
    std::vector<Line> lines_;
    std::vector<Node> nodes_;
    /// Open addressing over nodes_ (-1 = free); its size is a power of two.
    std::vector<int> slots_;
    /// Per node, the lines whose code starts with the node's prefix, ascending.
    std::vector<int> postings_;
};
