// Freshness of signed requests: the timestamp window and the refusal of replayed signatures.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>

class Clock;
class Database;

/// Each signed request carries `timestamp` (seconds since 1970 UTC). A request is fresh when
/// that lies within `windowSecs` of the service clock and its signature was not seen on the same
/// path before; seen signatures are kept in storage (shared by every instance on one database)
/// until their window has passed.
class ReplayGuard
{
public:
    enum Verdict { Fresh, Stale, Replayed, StorageFailed };

    ReplayGuard(Database &db, const Clock &clock, int windowSecs);

    /// Judges one verified request and, when fresh, remembers its signature.
    Verdict admit(const QString &path, const QByteArray &timestamp, const QByteArray &sign);
    /// True when `timestamp` is a decimal number of seconds within the window.
    bool isFresh(const QByteArray &timestamp) const;

private:
    void prune(qint64 now);
    Database &m_db;
    const Clock &m_clock;
    const int m_windowSecs;
    std::atomic<qint64> m_lastPrune{0};
};
