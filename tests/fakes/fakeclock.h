// A session clock that moves only when a test says so.
#pragma once

#include "core/session/sessionclock.h"

/// Starts at a fixed local time; tick() advances by the tick interval (93 ms for the session) and
/// calls the tick handler when it runs.
class FakeClock : public SessionClock
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2026, 3, 14), QTime(10, 0)));

    QDateTime now() const override { return now_; }
    void startTicks(int intervalMs, std::function<void()> onTick) override;
    void stopTicks() override { running_ = false; }
    bool isTicking() const override { return running_; }

    /// One tick: time moves by the interval and, while running, the handler runs.
    void tick();
    /// count ticks.
    void ticks(int count);
    /// Ticks until at least ms milliseconds passed since the call or the clock stops.
    void runFor(qint64 ms);
    /// Moves time without ticking (a pause, or the wall clock being set).
    void advance(qint64 ms) { now_ = now_.addMSecs(ms); }
    void setNow(const QDateTime &now) { now_ = now; }
    int interval() const { return interval_; }
    int startCount() const { return starts_; }

private:
    QDateTime now_;
    std::function<void()> onTick_;
    int interval_ = 93;
    int starts_ = 0;
    bool running_ = false;
};
