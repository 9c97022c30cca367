/*
 * Times each stretch of text the first time the position passes it, using the gap since the
 * previous change.
 */
#include "core/history/committimeline.h"

void CommitTimeline::observe(int position, const QDateTime &now)
{
    if (position <= 0) {
        clear();
        return;
    }
    if (position == position_)
        return;
    if (position > furthest_) {
        qint64 ms = last_.isValid() ? last_.msecsTo(now) : -1;
        // The first change and any gap longer than kBreakMs leave the stretch untimed; a negative
        // gap, from a clock that went back, does too.
        if (ms > kBreakMs || ms < 0)
            ms = -1;
        stretches_.append({furthest_, position - furthest_, ms});
        furthest_ = position;
    }
    position_ = position;
    last_ = now;
}

void CommitTimeline::clear()
{
    stretches_.clear();
    last_ = QDateTime();
    position_ = 0;
    furthest_ = 0;
}
