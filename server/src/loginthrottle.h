// A limit on failed logins, per account name and per address.
#pragma once

#include <QString>

class Clock;
class Database;

/// Counts failed logins in storage. Once `limit` failures of one name (or ten times as many
/// from one address) fall within `windowSecs`, further attempts are refused without checking
/// the password until the window that began with the first failure has passed.
class LoginThrottle
{
public:
    LoginThrottle(Database &db, const Clock &clock, int limit, int windowSecs);

    /// Seconds until `username` may try again from `address`; 0 when it may try now.
    int waitSecs(const QString &username, const QString &address);
    void recordFailure(const QString &username, const QString &address);
    /// A successful login clears the name's failures (not the address's).
    void recordSuccess(const QString &username);

private:
    int waitFor(const QString &subject, int limit, qint64 now);
    void count(const QString &subject, qint64 now);
    Database &m_db;
    const Clock &m_clock;
    const int m_limit;
    const int m_windowSecs;
};
