/*
 * Supplies the session clock: local wall time from QDateTime, plus a coarse repeating QTimer whose
 * timeouts call the callback that startTicks stored.
 */
#include "core/session/systemclock.h"

SystemClock::SystemClock(QObject *parent)
    : QObject(parent)
{
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A timeout that arrives before any callback is stored does nothing.
        if (onTick_)
            onTick_();
    });
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::startTicks(int intervalMs, std::function<void()> onTick)
{
    // The callback is stored before the timer starts, so the first timeout already calls the new
    // one.
    onTick_ = std::move(onTick);
    timer_.start(intervalMs);
}

void SystemClock::stopTicks()
{
    timer_.stop();
}

bool SystemClock::isTicking() const
{
    return timer_.isActive();
}
