#include "loginthrottle.h"

#include "clock.h"
#include "database.h"
#include "sql.h"

namespace
{
QString nameSubject(const QString &username)
{
    return QStringLiteral("name:") + username.toLower();
}

QString addressSubject(const QString &address)
{
    return QStringLiteral("addr:") + address;
}
} // namespace

LoginThrottle::LoginThrottle(Database &db, const Clock &clock, int limit, int windowSecs)
    : m_db(db)
    , m_clock(clock)
    , m_limit(limit)
    , m_windowSecs(windowSecs)
{
}

int LoginThrottle::waitFor(const QString &subject, int limit, qint64 now)
{
    QSqlDatabase db = m_db.connection();
    const QSqlRecord r = Sql::one(
        db, QStringLiteral("SELECT failures, window_start FROM login_failures WHERE subject = ?"), {subject});
    if (r.isEmpty())
        return 0;
    const qint64 ends = r.value(1).toLongLong() + m_windowSecs;
    if (r.value(0).toInt() < limit || ends <= now)
        return 0;
    return int(ends - now);
}

int LoginThrottle::waitSecs(const QString &username, const QString &address)
{
    const qint64 now = m_clock.nowSecs();
    return qMax(waitFor(nameSubject(username), m_limit, now),
                waitFor(addressSubject(address), m_limit * 10, now));
}

void LoginThrottle::count(const QString &subject, qint64 now)
{
    QSqlDatabase db = m_db.connection();
    // A failure after the window has passed starts a new window.
    Sql::change(
        db,
        QStringLiteral("INSERT INTO login_failures (subject, failures, window_start) VALUES (?, 1, ?) "
                       "ON CONFLICT (subject) DO UPDATE SET "
                       "failures = CASE WHEN login_failures.window_start <= ? THEN 1 "
                       "ELSE login_failures.failures + 1 END, "
                       "window_start = CASE WHEN login_failures.window_start <= ? THEN ? "
                       "ELSE login_failures.window_start END"),
        {subject, now, now - m_windowSecs, now - m_windowSecs, now});
}

void LoginThrottle::recordFailure(const QString &username, const QString &address)
{
    const qint64 now = m_clock.nowSecs();
    count(nameSubject(username), now);
    count(addressSubject(address), now);
}

void LoginThrottle::recordSuccess(const QString &username)
{
    QSqlDatabase db = m_db.connection();
    Sql::change(db, QStringLiteral("DELETE FROM login_failures WHERE subject = ?"), {nameSubject(username)});
}
