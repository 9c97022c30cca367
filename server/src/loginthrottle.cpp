/*
 * Keeps failure counters in login_failures, one row per keyed digest of a subject, and remembered
 * addresses in login_addresses. reserve builds the subjects for an attempt and charges a failure
 * on each through take, all in one transaction. If any subject refuses, the charges are rolled
 * back and waitFor gives the wait. succeeded gives the charge back and records the address. All
 * digests depend on the key given to setKey.
 */
#include "loginthrottle.h"

#include "clock.h"
#include "credentials.h"
#include "database.h"
#include "sql.h"

#include <QVector>

LoginThrottle::LoginThrottle(Database &db, const Clock &clock, int limit, int windowSecs)
    : m_db(db)
    , m_clock(clock)
    , m_limit(limit)
    , m_windowSecs(windowSecs)
{
}

void LoginThrottle::setKey(const QByteArray &key)
{
    m_key = key;
}

LoginThrottle::Subject LoginThrottle::nameSubject(const QString &nameKey) const
{
    // The prefix keeps a name digest apart from a pair or address digest built over the same text.
    return {Credentials::keyedDigest(m_key, QStringLiteral("name\n") + nameKey), m_limit * 4, Slow};
}

LoginThrottle::Subject LoginThrottle::pairSubject(const QString &nameKey, const QString &address,
                                                  bool knownAddress) const
{
    // For a known address the pair is the only subject counted, and it gets four times the limit.
    return {Credentials::keyedDigest(m_key, QStringLiteral("pair\n") + address + QLatin1Char('\n') + nameKey),
            knownAddress ? m_limit * 4 : m_limit, Lock};
}

LoginThrottle::Subject LoginThrottle::addressSubject(const QString &address) const
{
    return {Credentials::keyedDigest(m_key, QStringLiteral("addr\n") + address), m_limit * 10, Lock};
}

bool LoginThrottle::isKnownAddress(qint64 userId, const QString &address)
{
    if (userId <= 0)
        return false;
    QSqlDatabase db = m_db.connection();
    return Sql::scalar(
               db,
               QStringLiteral("SELECT COUNT(*) FROM login_addresses WHERE user_id = ? AND address_key = ?"),
               {userId, Credentials::keyedDigest(m_key, address)}, 0)
               .toInt() > 0;
}

bool LoginThrottle::take(const Subject &s, qint64 now)
{
    QSqlDatabase db = m_db.connection();
    const qint64 lapsed = now - m_windowSecs;
    // A failure after the window has passed starts a new window. The WHERE of the update makes
    // the count and the check one step: the row is locked while it is read.
    const QString allowed =
        s.kind == Slow ? QStringLiteral("OR login_failures.last_at <= %1").arg(now - slowSecs) : QString();
    // When the subject is at its limit in a live window, the WHERE leaves the row unchanged, so
    // the number of changed rows is the answer. It is 1 for a new row, a lapsed window, a count
    // below the limit or a slow row past its pause, and otherwise 0.
    const int n =
        Sql::change(db,
                    QStringLiteral("INSERT INTO login_failures (subject, failures, window_start, last_at) "
                                   "VALUES (?, 1, ?, ?) ON CONFLICT (subject) DO UPDATE SET "
                                   "failures = CASE WHEN login_failures.window_start <= ? THEN 1 "
                                   "ELSE login_failures.failures + 1 END, "
                                   "window_start = CASE WHEN login_failures.window_start <= ? THEN ? "
                                   "ELSE login_failures.window_start END, last_at = ? "
                                   "WHERE login_failures.window_start <= ? OR login_failures.failures < ? ") +
                        allowed,
                    {s.digest, now, now, lapsed, lapsed, now, now, lapsed, s.limit});
    return n == 1;
}

int LoginThrottle::waitFor(const Subject &s, qint64 now)
{
    QSqlDatabase db = m_db.connection();
    const QSqlRecord r = Sql::one(
        db, QStringLiteral("SELECT failures, window_start, last_at FROM login_failures WHERE subject = ?"),
        {s.digest});
    if (r.isEmpty())
        return 0;
    // The window ends windowSecs after its start; below the limit, or once the window has ended,
    // there is no wait.
    const qint64 ends = r.value(1).toLongLong() + m_windowSecs;
    if (r.value(0).toInt() < s.limit || ends <= now)
        return 0;
    if (s.kind == Slow)
        return int(qBound<qint64>(0, r.value(2).toLongLong() + slowSecs - now, ends - now));
    return int(ends - now);
}

int LoginThrottle::reserve(const QString &nameKey, const QString &address, bool knownAddress)
{
    const qint64 now = m_clock.nowSecs();
    // The pair is always counted; the name and the address are counted only for an address the
    // account has not used before.
    QVector<Subject> subjects{pairSubject(nameKey, address, knownAddress)};
    if (!knownAddress)
        subjects << nameSubject(nameKey) << addressSubject(address);
    QSqlDatabase db = m_db.connection();
    // Charging all subjects in one transaction lets a refusal by any one of them undo the charges
    // already made.
    if (!Database::begin(db))
        return -1;
    for (const Subject &s : qAsConst(subjects)) {
        if (take(s, now))
            continue;
        Database::rollback(db);
        int wait = 0;
        // The reported wait is the longest among all subjects, read after the rollback.
        for (const Subject &t : qAsConst(subjects))
            wait = qMax(wait, waitFor(t, now));
        // Refused by a row that lapsed in between: the next attempt starts afresh.
        return qMax(wait, 1);
    }
    // Rows whose windows have passed count for nothing any more.
    Sql::change(db, QStringLiteral("DELETE FROM login_failures WHERE last_at < ?"),
                {now - m_windowSecs - slowSecs});
    // A failed commit reports a storage failure, just as a failed begin does.
    if (!Database::commit(db)) {
        Database::rollback(db);
        return -1;
    }
    return 0;
}

void LoginThrottle::succeeded(qint64 userId, const QString &nameKey, const QString &address,
                              bool knownAddress)
{
    QSqlDatabase db = m_db.connection();
    const qint64 now = m_clock.nowSecs();
    // The pair's row is removed entirely, which clears its earlier failures.
    Sql::change(db, QStringLiteral("DELETE FROM login_failures WHERE subject = ?"),
                {pairSubject(nameKey, address, knownAddress).digest});
    if (!knownAddress) {
        // The name and address counters lose the failure that reserve charged in advance. The
        // failures > 0 condition keeps them from going below zero.
        for (const Subject &s : {nameSubject(nameKey), addressSubject(address)})
            Sql::change(
                db,
                QStringLiteral(
                    "UPDATE login_failures SET failures = failures - 1 WHERE subject = ? AND failures > 0"),
                {s.digest});
    }
    // Records or refreshes the address under its keyed digest; this is the row that isKnownAddress
    // later finds.
    Sql::change(db,
                QStringLiteral("INSERT INTO login_addresses (user_id, address_key, last_at) VALUES (?, ?, ?) "
                               "ON CONFLICT (user_id, address_key) DO UPDATE SET last_at = ?"),
                {userId, Credentials::keyedDigest(m_key, address), now, now});
    // An address not logged in from for a year is a stranger again.
    Sql::change(db, QStringLiteral("DELETE FROM login_addresses WHERE user_id = ? AND last_at < ?"),
                {userId, now - 365 * 86400});
}
