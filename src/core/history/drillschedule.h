// Leitner boxes by day over the characters and words a typist misses or types slowly.
#pragma once

#include "core/history/drillitem.h"

#include <QHash>
#include <QVector>

/// The schedule of weak items. A miss puts an item in box 1, due the same day. Typed right and fast
/// on a day when it is due (and later than the day of its last change), it moves up one box and
/// waits that box's interval; after `retireAfter` such days in a row it leaves the schedule. A miss
/// at any time starts it over. Pure bookkeeping: the caller says which day it is.
class DrillSchedule
{
public:
    struct Policy {
        /// Days an item waits in each box, box 1 first.
        QVector<int> intervals = {1, 2, 4, 8, 16};
        /// Right-and-fast reviews on distinct days, without a miss in between, that retire an item.
        int retireAfter = 3;
    };

    DrillSchedule();
    explicit DrillSchedule(Policy policy);

    /// The item was typed wrong or slowly on day: back to box 1 (or into the schedule).
    void miss(const QString &item, const QDate &day);
    /// The item was typed right and fast on day. Counts only for a scheduled item that is due
    /// and was not changed on the same day; returns true when it moved up or left the schedule.
    bool typedWell(const QString &item, const QDate &day);

    /// Items due on day (due on or before it): lowest box first, then the longest waiting, then
    /// the most missed, then by text so that the order is stable.
    QVector<DrillItem> due(const QDate &day) const;
    /// The earliest due day of all items; invalid when the schedule is empty.
    QDate nextDue() const;

    bool contains(const QString &item) const { return items_.contains(item); }
    DrillItem item(const QString &item) const { return items_.value(item); }
    int size() const { return items_.size(); }
    bool isEmpty() const { return items_.isEmpty(); }
    /// Every item, in no particular order.
    QVector<DrillItem> items() const;
    /// Replaces the schedule (loaded from storage). Boxes outside the policy are clamped.
    void setItems(const QVector<DrillItem> &items);

    const Policy &policy() const { return policy_; }
    int boxCount() const { return policy_.intervals.size(); }

private:
    Policy policy_;
    QHash<QString, DrillItem> items_;
};
