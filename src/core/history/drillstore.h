// The weak-item schedule kept in the practice history's database.
#pragma once

#include "core/history/drillitem.h"

#include <QVector>

class PracticeHistory;

/// Reads and writes the table "drill_items" of an open practice history. The whole schedule is
/// written in one transaction after a session; it holds a few hundred rows at most.
class DrillStore
{
public:
    /// history must outlive the store.
    explicit DrillStore(PracticeHistory &history);

    /// Every stored item; empty when the history is closed or the read failed.
    QVector<DrillItem> load() const;
    /// Replaces the stored schedule with items. False (logged) when it could not be written; the
    /// stored schedule is then the one before.
    bool save(const QVector<DrillItem> &items);

private:
    PracticeHistory &history_;
};
