/*
 * Time moves only through tick, ticks and runFor, each tick adding the interval given to
 * startTicks.
 */
#include "fakes/fakeclock.h"

FakeClock::FakeClock(const QDateTime &start)
    : now_(start)
{
}

void FakeClock::startTicks(int intervalMs, std::function<void()> onTick)
{
    interval_ = intervalMs;
    onTick_ = std::move(onTick);
    running_ = true;
    ++starts_;
}

void FakeClock::tick()
{
    now_ = now_.addMSecs(interval_);
    if (running_ && onTick_)
        onTick_();
}

void FakeClock::ticks(int count)
{
    for (int i = 0; i < count; ++i)
        tick();
}

void FakeClock::runFor(qint64 ms)
{
    const QDateTime end = now_.addMSecs(ms);
    // Stops as soon as a handler calls stopTicks; otherwise time may end up to one interval past
    // end.
    while (now_ < end && running_)
        tick();
}
