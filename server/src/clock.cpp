/*
 * Derives the UTC+8 calendar day and the competition period number from nowSecs().
 */
#include "clock.h"

#include <QDateTime>

QDate Clock::today() const
{
    return QDateTime::fromSecsSinceEpoch(nowSecs(), Qt::OffsetFromUTC, 8 * 3600).date();
}

int Clock::period() const
{
    return int(QDate(2014, 12, 1).daysTo(today())) + 1;
}
