// Freshness of signed requests: the timestamp window and the refusal of replayed signatures.
#pragma once

#include "sql.h"

#include <QByteArray>
#include <QString>
#include <QVector>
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
    /// ConditionFailed: a condition given to admit() or admitWith() did not hold; nothing was stored.
    enum Verdict { Fresh, Stale, Replayed, StorageFailed, ConditionFailed };

    ReplayGuard(Database &db, const Clock &clock, int windowSecs);

    /// Judges one verified request and, when fresh, remembers its signature. With a `condition`
    /// (SQL and its values) nothing is stored unless it holds (ConditionFailed).
    Verdict admit(const QString &path, const QByteArray &timestamp, const QByteArray &sign,
                  const Sql::Statement &condition = {});
    /// admit() and, only when fresh, `writes`, as one PostgreSQL statement, sent through the
    /// database's PostgresWriter with those of other callers: the signature's insert is the table `admitted`,
    /// with a row when the signature is new, and each write stores only while it has one (`WHERE EXISTS
    /// (SELECT 1 FROM admitted)`). Either all of it is stored or (StorageFailed) none. With `conditions` (SQL
    /// conditions and their values) nothing is stored, not even the signature, unless all of them hold
    /// (ConditionFailed).
    Verdict admitWith(const QString &path, const QByteArray &timestamp, const QByteArray &sign,
                      const QVector<Sql::Statement> &writes, const QVector<Sql::Statement> &conditions = {});
    /// True when `timestamp` is a decimal number of seconds within the window.
    bool isFresh(const QByteArray &timestamp) const;

private:
    /// The insert that remembers a signature, with `source` (a WHERE or FROM clause) after its
    /// values: it stores a row only when the signature is new.
    Sql::Statement signInsert(const QString &path, const QByteArray &timestamp, const QByteArray &sign,
                              const QString &source) const;
    void prune(qint64 now);
    Database &m_db;
    const Clock &m_clock;
    const int m_windowSecs;
    std::atomic<qint64> m_lastPrune{0};
};
