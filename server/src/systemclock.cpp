/*
 * Current seconds since the Unix epoch, as the Clock interface asks.
 */
#include "systemclock.h"

#include <QDateTime>

qint64 SystemClock::nowSecs() const
{
    return QDateTime::currentSecsSinceEpoch();
}
