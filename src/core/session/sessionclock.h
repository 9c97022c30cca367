// Time for the typing session: the wall clock and the 93 ms tick.
#pragma once

#include <QDateTime>

#include <functional>

/// The session's source of time. The engine never reads the wall clock or owns a timer itself,
/// so a test drives a whole session with a fake.
class SessionClock
{
public:
    virtual ~SessionClock() = default;

    /// The current local date and time.
    virtual QDateTime now() const = 0;

    /// Starts a repeating tick every intervalMs milliseconds that calls onTick; replaces a running one.
    virtual void startTicks(int intervalMs, std::function<void()> onTick) = 0;

    /// Stops the tick; no call of onTick follows.
    virtual void stopTicks() = 0;

    /// True while the tick runs.
    virtual bool isTicking() const = 0;
};
