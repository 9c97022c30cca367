/*
 * Builds HistoryPeriod values and tests times against them. of turns a kind and today's date into
 * ends aligned to midnight, and contains checks a finish time against those ends, reading an
 * invalid end as unbounded.
 */
#include "core/history/historyperiod.h"

namespace
{

QDateTime midnight(const QDate &day)
{
    // An invalid day gives an invalid QDateTime, which contains reads as an open end.
    return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
}

} // namespace

HistoryPeriod HistoryPeriod::of(Kind kind, const QDate &today, const QDate &first, const QDate &last)
{
    HistoryPeriod p;
    p.kind_ = kind;
    const QDateTime tomorrow = midnight(today.addDays(1));
    switch (kind) {
    case All:
        break;
    case Last7Days:
        // With today as day 10, from is the midnight of day 4 and to is the midnight of day 11:
        // seven whole days.
        p.from_ = midnight(today.addDays(-6));
        p.to_ = tomorrow;
        break;
    case Last30Days:
        p.from_ = midnight(today.addDays(-29));
        p.to_ = tomorrow;
        break;
    case ThisYear:
        p.from_ = midnight(QDate(today.year(), 1, 1));
        p.to_ = midnight(QDate(today.year() + 1, 1, 1));
        break;
    case Custom: {
        QDate a = first;
        QDate b = last;
        // Reversed days are swapped. The upper end is the midnight after last, so the whole of
        // that day is inside.
        if (a.isValid() && b.isValid() && b < a)
            std::swap(a, b);
        p.from_ = midnight(a);
        p.to_ = b.isValid() ? midnight(b.addDays(1)) : QDateTime();
        break;
    }
    }
    return p;
}

QStringList HistoryPeriod::names()
{
    return {QStringLiteral("全部"), QStringLiteral("最近7天"), QStringLiteral("最近30天"),
            QStringLiteral("今年"), QStringLiteral("自定义")};
}

bool HistoryPeriod::contains(const QDateTime &at) const
{
    return (!from_.isValid() || at >= from_) && (!to_.isValid() || at < to_);
}
