// Exact look-up of many words inside a text: a hash of words and of their prefixes.
#pragma once

#include <QHash>
#include <QStringView>

/// Maps words to small integers and finds every occurrence of every word in a text, in time that grows
/// with the text and the longest word, not with the number of words. Keys are views: the owner keeps
/// the viewed strings alive and unchanged for the index's life.
class WordIndex
{
public:
    /// Adds word with value (>= 0) unless it is already a word of the index; returns the value the word
    /// has afterwards. Empty words are not stored (returns -1).
    int insert(QStringView word, int value);

    /// The value of word, or -1 when it is not a word of the index.
    int value(QStringView word) const;

    /// Number of stored keys, prefixes included.
    int keyCount() const { return map_.size(); }

    void reserve(int keys) { map_.reserve(keys); }

    /// Calls found(position, length, value) for every occurrence of every word in text, by position,
    /// then by length (overlapping occurrences included).
    template <typename Found> void forEachOccurrence(QStringView text, Found found) const
    {
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype len = 1; i + len <= n; ++len) {
                const auto it = map_.constFind(text.mid(i, len));
                if (it == map_.constEnd())
                    break;
                if (it.value() >= 0)
                    found(int(i), int(len), it.value());
            }
        }
    }

private:
    /// Word -> value; -1 marks a key that is only a prefix of longer words.
    QHash<QStringView, int> map_;
};
