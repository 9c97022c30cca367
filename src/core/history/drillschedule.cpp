/*
 * Keeps weak items in a hash keyed by text. miss, typedWell and setItems are the only ways to
 * change them, and each change uses the day the caller gives. due, nextDue and items only read the
 * hash.
 */
#include "core/history/drillschedule.h"

#include <algorithm>

DrillSchedule::DrillSchedule()
    : DrillSchedule(Policy())
{
}

DrillSchedule::DrillSchedule(Policy policy)
    : policy_(std::move(policy))
{
    // Forcing at least one box and at least one review keeps boxCount at 1 or more, so
    // intervals.at(box - 1) and the box clamps stay valid.
    if (policy_.intervals.isEmpty())
        policy_.intervals = {1};
    policy_.retireAfter = std::max(1, policy_.retireAfter);
}

void DrillSchedule::miss(const QString &item, const QDate &day)
{
    if (item.isEmpty() || !day.isValid())
        return;
    // A first miss creates the entry; a later miss keeps its misses count and adds to it.
    DrillItem &entry = items_[item];
    entry.text = item;
    entry.box = 1;
    entry.streak = 0;
    // Practised from today on; the move up waits for another day, so a right typing minutes after
    // the miss proves nothing yet.
    entry.due = day;
    entry.lastDay = day;
    ++entry.misses;
}

bool DrillSchedule::typedWell(const QString &item, const QDate &day)
{
    const auto found = items_.find(item);
    if (found == items_.end() || !day.isValid())
        return false;
    DrillItem &entry = *found;
    // Nothing changes on a day before the item is due, or on a day no later than its last change.
    if (day < entry.due || day <= entry.lastDay)
        return false;
    // With the default policy, the third good day removes the item. Before that, a box 1 item
    // typed well on day D moves to box 2 and is due on D + 2.
    if (++entry.streak >= policy_.retireAfter) {
        items_.erase(found);
        return true;
    }
    entry.box = std::min(entry.box + 1, boxCount());
    entry.due = day.addDays(policy_.intervals.at(entry.box - 1));
    entry.lastDay = day;
    return true;
}

QVector<DrillItem> DrillSchedule::due(const QDate &day) const
{
    QVector<DrillItem> list;
    for (const DrillItem &entry : items_) {
        if (entry.due <= day)
            list.append(entry);
    }
    std::sort(list.begin(), list.end(), [](const DrillItem &a, const DrillItem &b) {
        if (a.box != b.box)
            return a.box < b.box;
        if (a.due != b.due)
            return a.due < b.due;
        if (a.misses != b.misses)
            return a.misses > b.misses;
        return a.text < b.text;
    });
    return list;
}

QDate DrillSchedule::nextDue() const
{
    QDate earliest;
    for (const DrillItem &entry : items_) {
        // An empty schedule leaves earliest invalid.
        if (!earliest.isValid() || entry.due < earliest)
            earliest = entry.due;
    }
    return earliest;
}

QVector<DrillItem> DrillSchedule::items() const
{
    QVector<DrillItem> list;
    list.reserve(items_.size());
    for (const DrillItem &entry : items_)
        list.append(entry);
    return list;
}

void DrillSchedule::setItems(const QVector<DrillItem> &items)
{
    items_.clear();
    for (DrillItem entry : items) {
        // Entries with empty text or an invalid due day are dropped. A later entry with the same
        // text replaces an earlier one.
        if (entry.text.isEmpty() || !entry.due.isValid())
            continue;
        entry.box = std::clamp(entry.box, 1, boxCount());
        items_.insert(entry.text, entry);
    }
}
