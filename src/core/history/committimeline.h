// When each stretch of the text was committed during one session.
#pragma once

#include <QDateTime>
#include <QVector>

/// Fed the session's position after every change of the typing area. Each time the position passes
/// the furthest point reached, the new stretch (one character, or a word committed at once) gets the
/// time since the previous change. Corrections move the position back without timing anything; the
/// text typed again up to the old furthest point keeps its first time. Costs one comparison and, on
/// growth, one append per change.
class CommitTimeline
{
public:
    struct Stretch {
        int from = 0;
        int length = 0;
        qint64 ms = -1; ///< -1: untimed (the first commit, or one after a break)
    };

    /// A gap longer than this is a break, not slow typing: the stretch after it stays untimed.
    static constexpr qint64 kBreakMs = 10000;

    /// The position after a change at time now. Position 0 starts a new session.
    void observe(int position, const QDateTime &now);
    void clear();

    /// The stretches in the order they were first typed.
    const QVector<Stretch> &stretches() const { return stretches_; }
    /// The furthest position reached.
    int furthest() const { return furthest_; }

private:
    QVector<Stretch> stretches_;
    QDateTime last_;
    int position_ = 0;
    int furthest_ = 0;
};
