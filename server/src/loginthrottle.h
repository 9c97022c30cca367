// A limit on failed logins, per account name and address, that an attacker cannot turn against
// the account's owner.
#pragma once

#include <QByteArray>
#include <QString>

class Clock;
class Database;

/// Counts password checks that failed, in storage, under three subjects:
///  - the name from one address: `limit` failures within `windowSecs` lock that pair until the
///    window that began with its first failure has passed;
///  - the address over all names: ten times `limit` failures lock the address likewise;
///  - the name over all addresses: after four times `limit` failures the name is slowed, not
///    locked: one check per `slowSecs` from any new address until the window has passed.
/// An address the account has logged in from before counts only its own pair, with four times
/// `limit`: neither guesses from elsewhere nor neighbours behind the same address lock the owner
/// out, and a guesser at the owner's address still gets a bounded number of checks.
///
/// A check is reserved before the password is verified, in one transaction over all subjects, so
/// a burst of simultaneous guesses gets no more checks than sequential ones. A success gives the
/// reservation back. Names and addresses are stored only as keyed digests.
class LoginThrottle
{
public:
    static constexpr int slowSecs = 60;

    LoginThrottle(Database &db, const Clock &clock, int limit, int windowSecs);
    /// The key of the stored digests; set once before the first use.
    void setKey(const QByteArray &key);

    /// True when the account has logged in from `address` before.
    bool isKnownAddress(qint64 userId, const QString &address);
    /// Reserves one password check of the name with comparison key `nameKey` from `address`.
    /// Returns 0 when reserved, the seconds to wait when refused, -1 when storage failed.
    int reserve(const QString &nameKey, const QString &address, bool knownAddress);
    /// The reserved check succeeded: it is given back, the pair's failures are cleared and the
    /// address becomes known for the account.
    void succeeded(qint64 userId, const QString &nameKey, const QString &address, bool knownAddress);

private:
    enum Kind { Lock, Slow };
    struct Subject {
        QString digest;
        int limit;
        Kind kind;
    };
    bool take(const Subject &s, qint64 now);
    int waitFor(const Subject &s, qint64 now);
    Subject nameSubject(const QString &nameKey) const;
    Subject pairSubject(const QString &nameKey, const QString &address, bool knownAddress) const;
    Subject addressSubject(const QString &address) const;
    Database &m_db;
    const Clock &m_clock;
    const int m_limit;
    const int m_windowSecs;
    QByteArray m_key;
};
