#include "core/ime/imetable.h"

#include "core/codetable/codetableloader.h"

#include <QFile>
#include <QIODevice>

namespace
{

constexpr std::uint32_t kHashBasis = 2166136261u;
constexpr std::uint32_t kHashPrime = 16777619u;

inline std::uint32_t hashStep(std::uint32_t hash, QChar c)
{
    return (hash ^ c.unicode()) * kHashPrime;
}

std::uint32_t hashOf(QStringView text)
{
    std::uint32_t hash = kHashBasis;
    for (QChar c : text)
        hash = hashStep(hash, c);
    return hash;
}

// FNV leaves the low bits poorly mixed for short keys; the slot index takes them from the top.
inline std::size_t slotOf(std::uint32_t hash, std::size_t mask)
{
    return std::size_t((hash * 2654435769u) >> 7) & mask;
}

} // namespace

std::shared_ptr<const ImeTable> ImeTable::fromText(const QString &text)
{
    std::shared_ptr<ImeTable> table(new ImeTable);
    table->source_ = text;
    const QChar *data = table->source_.constData();
    const int size = table->source_.size();
    int begin = 0;
    while (begin < size) {
        int end = begin;
        int tab = -1;
        int secondTab = -1;
        while (end < size && data[end] != QLatin1Char('\n')) {
            if (data[end] == QLatin1Char('\t')) {
                if (tab < 0)
                    tab = end;
                else if (secondTab < 0)
                    secondTab = end;
            }
            ++end;
        }
        int lineEnd = end;
        if (lineEnd > begin && data[lineEnd - 1] == QLatin1Char('\r'))
            --lineEnd;
        if (tab >= 0 && tab < lineEnd) {
            const int textEnd = secondTab >= 0 && secondTab < lineEnd ? secondTab : lineEnd;
            table->lines_.push_back(Line{begin, tab - begin, tab + 1, textEnd - tab - 1});
        }
        begin = end + 1;
    }
    table->buildIndex();
    return table;
}

std::shared_ptr<const ImeTable> ImeTable::load(QIODevice &device)
{
    if (!device.isReadable())
        return nullptr;
    return fromText(CodeTableLoader::decode(device.readAll()));
}

std::shared_ptr<const ImeTable> ImeTable::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return load(file);
}

QStringView ImeTable::code(int i) const
{
    const Line &line = lines_.at(std::size_t(i));
    return QStringView(source_).mid(line.codeBegin, line.codeLength);
}

QStringView ImeTable::text(int i) const
{
    const Line &line = lines_.at(std::size_t(i));
    return QStringView(source_).mid(line.textBegin, line.textLength);
}

int ImeTable::findNode(QStringView prefix, std::uint32_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = slotOf(hash, mask);; slot = (slot + 1) & mask) {
        const int id = slots_[slot];
        if (id < 0)
            return -1;
        const Node &node = nodes_[std::size_t(id)];
        if (node.hash == hash && node.length == prefix.size() &&
            QStringView(source_).mid(lines_[std::size_t(node.line)].codeBegin, node.length) == prefix)
            return id;
    }
}

void ImeTable::buildIndex()
{
    std::size_t total = 0;
    for (const Line &line : lines_)
        total += std::size_t(line.codeLength);
    std::size_t slotCount = 16;
    while (slotCount < total + total / 2 + 1)
        slotCount *= 2;
    slots_.assign(slotCount, -1);
    const std::size_t mask = slotCount - 1;

    // Pass one: the node of every (line, prefix length), nodes created in order of first use.
    std::vector<int> nodeOf(total);
    std::size_t pos = 0;
    const QChar *data = source_.constData();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line &line = lines_[i];
        const QChar *code = data + line.codeBegin;
        std::uint32_t hash = kHashBasis;
        for (int length = 1; length <= line.codeLength; ++length) {
            hash = hashStep(hash, code[length - 1]);
            std::size_t slot = slotOf(hash, mask);
            int id;
            for (;; slot = (slot + 1) & mask) {
                id = slots_[slot];
                if (id < 0) {
                    id = int(nodes_.size());
                    nodes_.push_back(Node{hash, int(i), length, 0, 0});
                    slots_[slot] = id;
                    break;
                }
                const Node &node = nodes_[std::size_t(id)];
                if (node.hash == hash && node.length == length &&
                    QStringView(data + lines_[std::size_t(node.line)].codeBegin, length) ==
                        QStringView(code, length))
                    break;
            }
            ++nodes_[std::size_t(id)].count;
            nodeOf[pos++] = id;
        }
    }

    // Pass two: each node's run, filled in file order.
    int offset = 0;
    for (Node &node : nodes_) {
        node.offset = offset;
        offset += node.count;
        node.count = 0;
    }
    postings_.resize(total);
    pos = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        for (int length = 0; length < lines_[i].codeLength; ++length) {
            Node &node = nodes_[std::size_t(nodeOf[pos++])];
            postings_[std::size_t(node.offset + node.count++)] = int(i);
        }
    }
    nodes_.shrink_to_fit();
}

ImeTable::Matches ImeTable::matches(QStringView prefix) const
{
    if (prefix.isEmpty() || nodes_.empty())
        return {};
    const int id = findNode(prefix, hashOf(prefix));
    if (id < 0)
        return {};
    const Node &node = nodes_[std::size_t(id)];
    return Matches{postings_.data() + node.offset, node.count};
}

std::size_t ImeTable::memoryBytes() const
{
    return std::size_t(source_.capacity()) * sizeof(QChar) + lines_.capacity() * sizeof(Line) +
           nodes_.capacity() * sizeof(Node) + slots_.capacity() * sizeof(int) +
           postings_.capacity() * sizeof(int);
}
