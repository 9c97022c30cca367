/*
 * Keeps the session's start and pause times, shifting the start on resume so that paused time is
 * left out. It also refuses wall-clock seconds that move backwards.
 */
#include "core/session/sessiontimer.h"

#include <algorithm>

void SessionTimer::resume(const QDateTime &now)
{
    if (start_.isNull()) {
        start_ = pause_ = now;
        return;
    }
    // Example: start at 0 s, pause at 30 s, resume at 60 s moves the start to 30 s, so 30 s stays
    // elapsed.
    start_ = now.addMSecs(-start_.msecsTo(pause_));
}

void SessionTimer::reset()
{
    start_ = pause_ = QDateTime();
    lastWallClock_ = 0;
}

bool SessionTimer::acceptWallClock(const QDateTime &now)
{
    const qint64 seconds = std::max<qint64>(0, now.toSecsSinceEpoch());
    if (seconds < lastWallClock_)
        return false;
    lastWallClock_ = seconds;
    return true;
}

QString SessionTimer::timeText(qint64 ms)
{
    // 125678 ms gives "02:05.678".
    return QString::asprintf("%02lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                             static_cast<long long>((ms / 1000) % 60), static_cast<long long>(ms % 1000));
}
