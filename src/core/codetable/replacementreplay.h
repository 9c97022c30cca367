// Replays "replace every occurrence of each word, one word after the other" without building strings.
#pragma once

#include <QVector>

/// Given every occurrence of the candidate words in a text, finds what a sequence of replace-all
/// passes (left to right, non-overlapping) would replace, when a replaced part can no longer be
/// matched by a later word. Words are identified by their order of application.
class ReplacementReplay
{
public:
    struct Occurrence {
        int order = 0;
        int position = 0;
        int length = 0;
    };
    /// A word that replaced at least one occurrence.
    struct Applied {
        int order = 0;
        int length = 0;
        int count = 0;
    };

    explicit ReplacementReplay(int textLength);

    /// A candidate occurrence of the word applied as order-th (orders need not be contiguous).
    void add(int order, int position, int length);

    /// Replays the words by ascending order; returns the words that replaced something, by order.
    QVector<Applied> run();

    /// After run: the replaced occurrences by position.
    const QVector<Occurrence> &replaced() const { return replaced_; }

private:
    int textLength_;
    QVector<Occurrence> candidates_;
    QVector<Occurrence> replaced_;
};
