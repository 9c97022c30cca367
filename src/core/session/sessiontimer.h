// Start, pause and resume of the session clock, and the guard against a clock set backwards.
#pragma once

#include <QDateTime>
#include <QString>

/// The arithmetic of the session clock on times handed in: elapsed time survives pauses, and a wall
/// clock that moved back below the last second seen is refused.
class SessionTimer
{
public:
    /// First start: the session starts now. Resume: the start moves so that the time before the
    /// pause stays elapsed and the pause does not count.
    void resume(const QDateTime &now);
    /// The moment of a pause.
    void pause(const QDateTime &now) { pause_ = now; }
    /// Milliseconds from the start to now.
    qint64 elapsedAt(const QDateTime &now) const { return start_.msecsTo(now); }
    /// Whether the session clock ever started since the last reset.
    bool started() const { return !start_.isNull(); }
    /// No start, no pause, no wall clock seen.
    void reset();
    /// Notes now's second; false when it lies before the last one noted (the clock was set back).
    bool acceptWallClock(const QDateTime &now);

    /// "mm:ss.zzz" with minutes not wrapped at 60.
    static QString timeText(qint64 ms);

private:
    QDateTime start_;
    QDateTime pause_;
    qint64 lastWallClock_ = 0;
};
