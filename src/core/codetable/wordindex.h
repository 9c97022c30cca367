// Exact look-up of many words inside a text: an open-addressing hash of words and of their prefixes.
#pragma once

#include <QStringView>
#include <QVector>

/// Maps words to small integers and finds every occurrence of every word in a text, in time that grows
/// with the text and the longest word, not with the number of words. Keys are stored as offsets into
/// one base string that the owner keeps alive and unchanged for the index's life.
class WordIndex
{
public:
    /// Every key inserted later lies inside base.
    explicit WordIndex(QStringView base = QStringView());

    /// Adds word (a part of the base string) with value (>= 0) unless it is already a word of the
    /// index; returns the value the word has afterwards. Empty words are not stored (returns -1).
    int insert(QStringView word, int value);

    /// The value of word (any string), or -1 when it is not a word of the index.
    int value(QStringView word) const;

    /// Number of stored keys, prefixes included.
    int keyCount() const { return count_; }
    /// Bytes of the slot array.
    qint64 slotBytes() const { return qint64(slots_.capacity()) * qint64(sizeof(Slot)); }

    /// Calls found(position, length, value) for every occurrence of every word in text, by position,
    /// then by length (overlapping occurrences included).
    template <typename Found> void forEachOccurrence(QStringView text, Found found) const
    {
        if (count_ == 0)
            return;
        const int n = int(text.size());
        const QChar *s = text.data();
        for (int i = 0; i < n; ++i) {
            quint32 hash = kSeed;
            for (int len = 1; i + len <= n; ++len) {
                hash = step(hash, s[i + len - 1]);
                const Slot *slot = find(QStringView(s + i, len), hash);
                if (!slot)
                    break;
                if (slot->value >= 0)
                    found(i, len, int(slot->value));
            }
        }
    }

private:
    struct Slot {
        qint32 offset = -1; ///< into the base; -1 for an empty slot
        qint32 length = 0;
        qint32 value = -1; ///< -1 for a key that is only a prefix of longer words
        quint32 hash = 0;
    };

    // FNV-1a over UTF-16 units, extended one unit at a time while a text is walked.
    static constexpr quint32 kSeed = 2166136261u;
    static quint32 step(quint32 hash, QChar c) { return (hash ^ c.unicode()) * 16777619u; }
    static quint32 hashOf(QStringView word);

    const Slot *find(QStringView key, quint32 hash) const;
    Slot &slotFor(QStringView key, quint32 hash);
    void grow();

    QStringView base_;
    QVector<Slot> slots_;
    int count_ = 0;
};
