/*
 * Parses a table's text into one block of text plus line records, then indexes every code prefix
 * two ways: prefixes of up to three letters a to z by a base-27 key into counting-sorted postings,
 * all others by an open-addressing hash of nodes with per-node postings. Loading goes from
 * loadFile to fromBytes, which decodes mapped bytes straight into the block, or else through
 * fromText; each path calls allocate, parseLines and buildIndex in that order, since the index
 * reads the line records. matches picks whichever index fits the prefix and filters the
 * three-letter run for longer letter prefixes.
 */
#include "core/ime/imetable.h"

#include "core/codetable/codetableloader.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <limits>

namespace
{

// A base-27 digit is 0 for no letter and 1 to 26 for a to z, so three digits give 27³ keys.
constexpr int kDirectLength = 3;
constexpr int kDirectSize = 27 * 27 * 27;
// The 32-bit FNV-1a basis and prime; hashStep xors one UTF-16 unit and multiplies, so each longer
// prefix's hash extends the previous one.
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
    // mask is the slot count minus one, a power of two, so the AND keeps the index in range.
    return std::size_t((hash * 2654435769u) >> 7) & mask;
}

} // namespace

void ImeTable::allocate(int units, int lines)
{
    // The text part is rounded up to Line's alignment so the records after it are aligned; for
    // example 5 units are 10 bytes, which become 12 if alignof(Line) is 4.
    const std::size_t textBytes =
        (std::size_t(units) * sizeof(char16_t) + alignof(Line) - 1) / alignof(Line) * alignof(Line);
    arena_ = ImeArena(textBytes + std::size_t(lines) * sizeof(Line));
    text_ = reinterpret_cast<char16_t *>(arena_.data());
    textSize_ = units;
    lines_ = reinterpret_cast<Line *>(arena_.data() + textBytes);
}

std::shared_ptr<const ImeTable> ImeTable::fromText(const QString &text)
{
    std::shared_ptr<ImeTable> table(new ImeTable);
    // One more than the LF count is an upper bound on records, because lines without a TAB and an
    // empty last line produce none.
    const int lines = int(std::count(text.constBegin(), text.constEnd(), QLatin1Char('\n'))) + 1;
    table->allocate(text.size(), lines);
    // text_ is const for readers, but the block is the table's own and is written only here,
    // before parsing.
    std::copy(text.utf16(), text.utf16() + text.size(), const_cast<char16_t *>(table->text_));
    table->parseLines();
    table->buildIndex();
    return table;
}

std::shared_ptr<const ImeTable> ImeTable::fromBytes(const char *bytes, int size)
{
    const CodeTableLoader::PlainCount count = CodeTableLoader::countPlainUtf8(bytes, size);
    // A negative unit count means the bytes are not plain UTF-8; a decode failure after allocating
    // likewise drops this table and falls back.
    if (count.units >= 0) {
        std::shared_ptr<ImeTable> table(new ImeTable);
        table->allocate(count.units, count.lineFeeds + 1);
        // Decoded straight into the table's own block: no text string, no copy.
        if (CodeTableLoader::decodePlainUtf8(bytes, size, const_cast<char16_t *>(table->text_))) {
            table->parseLines();
            table->buildIndex();
            return table;
        }
    }
    // A mark, or bytes that are not plain UTF-8: the code tables' decoding decides.
    return fromText(CodeTableLoader::decode(QByteArray::fromRawData(bytes, size)));
}

void ImeTable::parseLines()
{
    const char16_t *data = text_;
    const int size = textSize_;
    int begin = 0;
    while (begin < size) {
        int end = begin;
        int tab = -1;
        int secondTab = -1;
        while (end < size && data[end] != u'\n') {
            if (data[end] == u'\t') {
                if (tab < 0)
                    tab = end;
                else if (secondTab < 0)
                    secondTab = end;
            }
            ++end;
        }
        int lineEnd = end;
        if (lineEnd > begin && data[lineEnd - 1] == u'\r')
            --lineEnd;
        // Example: "ab\tXY\tz\r" at 0 gives tab 2, secondTab 5, lineEnd 8, so codeLength 2 and
        // textLength 5 - 2 - 1 = 2; "z" is ignored.
        if (tab >= 0 && tab < lineEnd) {
            const int textEnd = secondTab >= 0 && secondTab < lineEnd ? secondTab : lineEnd;
            lines_[lineCount_++] = Line{begin, tab - begin, textEnd - tab - 1};
        }
        // Skips the LF; a last line without one ends at size, so begin passes size and the loop
        // stops.
        begin = end + 1;
    }
}

std::shared_ptr<const ImeTable> ImeTable::load(QIODevice &device)
{
    if (!device.isReadable())
        return nullptr;
    const QByteArray bytes = device.readAll();
    return fromBytes(bytes.constData(), bytes.size());
}

std::shared_ptr<const ImeTable> ImeTable::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // Mapped rather than read: the bytes stay in the page cache and are never copied.
    const qint64 size = file.size();
    // The table keeps only decoded text, so the mapping can go when file closes on return; an
    // empty, oversized or unmappable file is read through load instead.
    if (size > 0 && size < std::numeric_limits<int>::max()) {
        if (const uchar *bytes = file.map(0, size))
            return fromBytes(reinterpret_cast<const char *>(bytes), int(size));
    }
    return load(file);
}

QStringView ImeTable::code(int i) const
{
    Q_ASSERT(i >= 0 && i < lineCount_);
    const Line &line = lines_[i];
    return QStringView(text_ + line.codeBegin, line.codeLength);
}

QStringView ImeTable::text(int i) const
{
    Q_ASSERT(i >= 0 && i < lineCount_);
    const Line &line = lines_[i];
    // The +1 steps over the TAB that ends the code.
    return QStringView(text_ + line.codeBegin + line.codeLength + 1, line.textLength);
}

int ImeTable::findNode(QStringView prefix, std::uint32_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    // The build keeps more slots than nodes, so a free slot always ends an unsuccessful probe.
    for (std::size_t slot = slotOf(hash, mask);; slot = (slot + 1) & mask) {
        const int id = slots_[slot];
        if (id < 0)
            return -1;
        const Node &node = nodes_[std::size_t(id)];
        // Hashes can collide, so length and text are compared too; a node's text is the first
        // node.length units of its line's code.
        if (node.hash == hash && node.length == prefix.size() &&
            QStringView(text_ + lines_[node.line].codeBegin, node.length) == prefix)
            return id;
    }
}

int ImeTable::directKey(QStringView prefix)
{
    if (prefix.size() > kDirectLength)
        return -1;
    int key = 0;
    // Short prefixes are padded with digit 0, so "a" (729) and "aa" (756) differ; "ab" is 1·729 +
    // 2·27 + 0 = 783.
    for (int k = 0; k < kDirectLength; ++k) {
        int digit = 0;
        if (k < prefix.size()) {
            const char16_t c = prefix[k].unicode();
            if (c < u'a' || c > u'z')
                return -1;
            digit = c - u'a' + 1;
        }
        key = key * 27 + digit;
    }
    return key;
}

void ImeTable::buildIndex()
{
    // The longest run of letters a to z, up to four, that opens the code: those prefixes are direct.
    const QChar *data = reinterpret_cast<const QChar *>(text_);
    auto directRun = [data](const Line &line) {
        int run = 0;
        const int limit = std::min(line.codeLength, kDirectLength);
        while (run < limit) {
            const char16_t c = data[line.codeBegin + run].unicode();
            if (c < u'a' || c > u'z')
                break;
            ++run;
        }
        return run;
    };
    static constexpr int kPlace[kDirectLength] = {27 * 27, 27, 1};

    // Direct prefixes, a counting sort: count each key in the slot after its own, sum the counts into
    // starts, fill (each start moves up to the next key's), then move the starts back by one slot.
    std::size_t directTotal = 0;
    std::size_t hashedTotal = 0;
    for (const Line *line = lines_; line != lines_ + lineCount_; ++line) {
        const int run = directRun(*line);
        directTotal += std::size_t(run);
        // Only a line with fewer than three leading letters has hashed prefixes, run + 1 to
        // codeLength of them; longer prefixes of a three-letter run are answered by filtering.
        if (run < kDirectLength)
            hashedTotal += std::size_t(line->codeLength - run);
    }
    if (directTotal > 0) {
        directStart_.assign(kDirectSize + 1, 0);
        directArena_ = ImeArena(directTotal * sizeof(int));
        directPostings_ = reinterpret_cast<int *>(directArena_.data());
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < std::size_t(lineCount_); ++i) {
                const Line &line = lines_[i];
                const int run = directRun(line);
                int key = 0;
                for (int k = 0; k < run; ++k) {
                    // Adding one place per letter gives each successive prefix's key, matching
                    // directKey: "ab" yields 729 and then 783.
                    key += (data[line.codeBegin + k].unicode() - u'a' + 1) * kPlace[k];
                    if (pass == 0)
                        ++directStart_[std::size_t(key) + 1];
                    else
                        directPostings_[std::size_t(directStart_[std::size_t(key)]++)] = int(i);
                }
            }
            if (pass == 0) {
                for (int key = 1; key <= kDirectSize; ++key)
                    directStart_[std::size_t(key)] += directStart_[std::size_t(key) - 1];
            }
        }
        // After the fill, each start has moved to its key's end, the next key's start, so shifting
        // right by one restores the starts and directStart_[kDirectSize] becomes the total.
        for (int key = kDirectSize; key > 0; --key)
            directStart_[std::size_t(key)] = directStart_[std::size_t(key) - 1];
        directStart_[0] = 0;
    }
    if (hashedTotal == 0)
        return;

    // Every other prefix: a node per distinct prefix (its text is a line's code), counted, then filled.
    std::size_t slotCount = 16;
    // Keeps the load under two thirds: 20 hashed prefixes need at least 31 slots, so 16 doubles to
    // 32.
    while (slotCount < hashedTotal + hashedTotal / 2 + 1)
        slotCount *= 2;
    slots_.assign(slotCount, -1);
    const std::size_t mask = slotCount - 1;
    // Records the node of each (line, length) in visiting order, so the fill pass reuses them
    // without hashing again.
    std::vector<int> nodeOf(hashedTotal);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < std::size_t(lineCount_); ++i) {
        const Line &line = lines_[i];
        const QChar *code = data + line.codeBegin;
        const int run = directRun(line);
        if (run == kDirectLength)
            continue;
        std::uint32_t hash = kHashBasis;
        for (int length = 1; length <= line.codeLength; ++length) {
            hash = hashStep(hash, code[length - 1]);
            if (length <= run)
                continue;
            std::size_t slot = slotOf(hash, mask);
            int id;
            for (;; slot = (slot + 1) & mask) {
                id = slots_[slot];
                if (id < 0) {
                    id = int(nodes_.size());
                    // A new node's text is taken from the first line carrying this prefix.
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
    // Offsets are the running sum of counts; counts restart at zero to serve as fill cursors.
    int offset = 0;
    for (Node &node : nodes_) {
        node.offset = offset;
        offset += node.count;
        node.count = 0;
    }
    postings_.reset(new int[hashedTotal]);
    postingCount_ = hashedTotal;
    pos = 0;
    for (std::size_t i = 0; i < std::size_t(lineCount_); ++i) {
        const int run = directRun(lines_[i]);
        if (run == kDirectLength)
            continue;
        // Runs codeLength - run times, the same lengths run + 1 to codeLength as the counting
        // pass, so nodeOf is consumed in step.
        for (int length = run; length < lines_[i].codeLength; ++length) {
            Node &node = nodes_[std::size_t(nodeOf[pos++])];
            // Lines are visited in ascending order, so each node's postings come out in file
            // order.
            postings_[std::size_t(node.offset + node.count++)] = int(i);
        }
    }
    nodes_.shrink_to_fit();
}

ImeTable::Matches ImeTable::matches(QStringView prefix, std::vector<int> &scratch) const
{
    if (prefix.isEmpty())
        return {};
    const int key = directKey(prefix.left(kDirectLength));
    if (key >= 0) {
        if (directStart_.empty())
            return {};
        const int begin = directStart_[std::size_t(key)];
        const Matches run{directPostings_ + begin, directStart_[std::size_t(key) + 1] - begin};
        // A letter prefix of three or fewer is exactly one direct key, so its run needs no
        // filtering.
        if (prefix.size() <= kDirectLength)
            return run;
        scratch.clear();
        // Filtering the ascending run keeps file order in scratch.
        for (int i = 0; i < run.count; ++i) {
            if (code(run.at(i)).startsWith(prefix))
                scratch.push_back(run.at(i));
        }
        return Matches{scratch.data(), int(scratch.size())};
    }
    if (nodes_.empty())
        return {};
    // Prefixes that do not open with three letters a to z, or contain other characters early, are
    // answered by the hash index.
    const int id = findNode(prefix, hashOf(prefix));
    if (id < 0)
        return {};
    const Node &node = nodes_[std::size_t(id)];
    return Matches{postings_.get() + node.offset, node.count};
}

std::size_t ImeTable::memoryBytes() const
{
    return arena_.size() + directArena_.size() + (directStart_.capacity() + postingCount_) * sizeof(int) +
           nodes_.capacity() * sizeof(Node) + slots_.capacity() * sizeof(int);
}
