// A clock the test sets by hand.
#pragma once

#include "clock.h"

#include <atomic>

class FixedClock : public Clock
{
public:
    qint64 nowSecs() const override { return m_now.load(); }
    void set(qint64 secs) { m_now.store(secs); }
    void advanceDays(int days) { m_now += qint64(days) * 86400; }
    void advanceSecs(qint64 secs) { m_now += secs; }
    /// Moves the clock on to `secs`, never back, whichever of several threads comes first.
    void advanceTo(qint64 secs)
    {
        qint64 now = m_now.load();
        while (now < secs && !m_now.compare_exchange_weak(now, secs)) {
        }
    }

private:
    std::atomic<qint64> m_now{1700000000}; // 2023-11-15 06:13 in UTC+8
};
