// The service's notion of now, behind an interface so tests can move the day.
#pragma once

#include <QDate>
#include <QtGlobal>

/// Source of the current time. Days are counted in China Standard Time (UTC+8), the
/// users' own day, whatever the machine's zone.
class Clock
{
public:
    virtual ~Clock() = default;
    /// Seconds since 1970-01-01 00:00 UTC.
    virtual qint64 nowSecs() const = 0;

    /// The calendar day of `nowSecs()` in UTC+8.
    QDate today() const;
    /// Day number used for competition periods: days since 2014-12-01 (the site's first day), + 1.
    int period() const;
};
