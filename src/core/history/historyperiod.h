// The stretch of time the statistics window looks at.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>

/// A half-open range of finish times [from, to) whose ends fall on local midnights. An invalid
/// end is open, so "all" has neither.
class HistoryPeriod
{
public:
    enum Kind { All, Last7Days, Last30Days, ThisYear, Custom };

    /// The period of `kind` as seen on `today`. "Last 7 days" is today and the six days before.
    /// Custom takes the days `first` to `last`, both included, in either order; a missing day
    /// leaves that end open.
    static HistoryPeriod of(Kind kind, const QDate &today, const QDate &first = {}, const QDate &last = {});

    /// The names in the order of Kind, as the period selector shows them.
    static QStringList names();

    Kind kind() const { return kind_; }
    QDateTime from() const { return from_; }
    QDateTime to() const { return to_; }
    bool contains(const QDateTime &at) const;

private:
    Kind kind_ = All;
    QDateTime from_;
    QDateTime to_;
};
