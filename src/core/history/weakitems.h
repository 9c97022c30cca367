// What one finished session says about the characters and words a typist finds hard.
#pragma once

#include "core/history/committimeline.h"

#include <QSet>
#include <QString>
#include <QStringList>

/// The items a session missed (typed wrong, or far slower than the typist's own median in that
/// session) and a test of whether a given item was typed right and fast. Only letters count as
/// items: a slow comma or a wrong blank is nothing to practise.
class WeakItems
{
public:
    struct Options {
        /// A stretch is slow when its time per character exceeds this multiple of the median.
        double slowFactor = 2.5;
        /// Fewer timed stretches than this give no median worth judging by: nothing is slow.
        int minTimed = 8;
    };

    /// text is the session's reference text, typedLength how much of it was typed, wrong the
    /// reference characters typed wrong (in text order), stretches the commit times (may be empty).
    static WeakItems judge(const QString &text, int typedLength, const QString &wrong,
                           const QVector<CommitTimeline::Stretch> &stretches, Options options);
    static WeakItems judge(const QString &text, int typedLength, const QString &wrong,
                           const QVector<CommitTimeline::Stretch> &stretches)
    {
        return judge(text, typedLength, wrong, stretches, Options());
    }

    /// Wrong characters first, then slow characters and words; each once.
    const QStringList &missed() const { return missed_; }
    /// The slow characters and words alone.
    const QStringList &slow() const { return slow_; }
    /// The median time per character of the timed stretches; 0 when too few were timed.
    double medianMs() const { return median_; }
    /// True when item occurs in the typed text, was not missed, and none of its characters was
    /// typed wrong anywhere in the session.
    bool typedWell(const QString &item) const;

    /// True for a character or word worth practising: letters only.
    static bool isItem(const QString &text);

private:
    void addMissed(const QString &item);

    QString typed_;
    QSet<QChar> wrong_;
    QStringList missed_;
    QStringList slow_;
    QSet<QString> missedSet_;
    double median_ = 0;
};
