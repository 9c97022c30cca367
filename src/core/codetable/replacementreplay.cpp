/*
 * Candidates are collected first; run sorts them by order and position and walks each order's
 * group left to right. A per-character flag array marks what is already replaced, so no later
 * candidate can touch those characters.
 */
#include "core/codetable/replacementreplay.h"

#include <algorithm>
#include <vector>

ReplacementReplay::ReplacementReplay(int textLength)
    : textLength_(textLength)
{
}

void ReplacementReplay::add(int order, int position, int length)
{
    candidates_.append(Occurrence{order, position, length});
}

QVector<ReplacementReplay::Applied> ReplacementReplay::run()
{
    std::sort(candidates_.begin(), candidates_.end(), [](const Occurrence &a, const Occurrence &b) {
        return a.order != b.order ? a.order < b.order : a.position < b.position;
    });
    std::vector<bool> consumed(size_t(textLength_), false);
    QVector<Applied> applied;
    replaced_.clear();
    for (int i = 0; i < candidates_.size();) {
        const int order = candidates_.at(i).order;
        int next = 0; // a replace-all pass resumes after each match
        int count = 0;
        // The reported length is taken from the group's first candidate, so every occurrence of
        // one order is taken to have the same length.
        int length = candidates_.at(i).length;
        for (; i < candidates_.size() && candidates_.at(i).order == order; ++i) {
            const Occurrence &o = candidates_.at(i);
            // Skips overlaps within one word: "aa" found at 0 and at 1 in "aaa" replaces only the
            // one at 0.
            if (o.position < next)
                continue;
            const auto from = consumed.begin() + o.position;
            // Skips a candidate if any of its characters was consumed by an earlier order.
            if (std::find(from, from + o.length, true) != from + o.length)
                continue;
            std::fill(from, from + o.length, true);
            next = o.position + o.length;
            replaced_.append(o);
            ++count;
        }
        if (count > 0)
            applied.append(Applied{order, length, count});
    }
    // The walk appended by order; callers get the replaced parts sorted by position.
    std::sort(replaced_.begin(), replaced_.end(),
              [](const Occurrence &a, const Occurrence &b) { return a.position < b.position; });
    return applied;
}
