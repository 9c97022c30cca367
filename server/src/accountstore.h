// Accounts, sessions, sign-ins, daily records and site messages.
#pragma once

#include "boundedmemory.h"
#include "sql.h"
#include "useraccount.h"

#include <QString>
#include <QStringList>

class Database;
class Clock;

class AccountStore
{
public:
    /// Session tokens lapse `tokenLifetimeDays` after their last use.
    AccountStore(Database &db, const Clock &clock, int tokenLifetimeDays = 30);

    /// Creates an account. Fails with a message for the user when the name or one that looks the
    /// same (`AccountName::key`) is taken, or the name or password does not fit (name 2–20
    /// characters without spaces or hidden characters, password 6–64).
    bool registerUser(const QString &username, const QString &password, QString *error);
    /// Checks the password; on success opens a session and returns its token (else empty).
    QString login(const QString &username, const QString &password, UserAccount *user);
    /// The account a session token belongs to; invalid for an empty, unknown or lapsed token.
    /// Each use moves the token's lapse date on.
    UserAccount userForToken(const QString &token);
    /// userForToken() in two steps, for a caller that reads first and writes later in a commit of
    /// its own: the account alone, with `dateDue` set when the token's lapse date should move on;
    /// then touchSession() moves it.
    UserAccount sessionUser(const QString &token, bool *dateDue);
    /// Moves the session's last use on; with `onlyWhenDue` only when it is due.
    void touchSession(const QString &token, bool onlyWhenDue = false);
    /// The account of a session this service has looked up before, with its id and name only
    /// (neither changes for a token); invalid when none is remembered. It is not known to hold
    /// still: the commit that relies on it checks sessionCondition() with its writes. `dateDue`
    /// as for sessionUser(); the commit moves the date on (the memory counts it as moved).
    UserAccount rememberedSession(const QString &token, bool *dateDue);
    /// An SQL condition, with its values, that holds while `token` is a live session of `userId`.
    Sql::Statement sessionCondition(const QString &token, qint64 userId) const;
    /// touchSession() as a statement that runs only when the request was admitted
    /// (ReplayGuard::admitWith()), and changes the token only when its date is due.
    Sql::Statement touchSessionWhenAdmitted(const QString &token) const;
    /// Drops a remembered session whose condition failed.
    void forgetSession(const QString &token);
    /// Ends a session: the token is deleted. False when there was no such session.
    bool logout(const QString &token);
    /// Sets the account's password (administration); false when there is no such user.
    bool setPassword(const QString &username, const QString &password);
    /// The account with that name; invalid when there is none.
    UserAccount userByName(const QString &username);
    /// The address of the music the user chose for his wins; empty when none.
    QString music(qint64 userId);
    bool setMusic(qint64 userId, const QString &file);
    UserAccount user(qint64 id);

    /// Today's sign-in; false when the user already signed in today.
    bool signIn(qint64 userId, int score);
    /// Starts a new day's record count when the stored one belongs to an earlier day;
    /// true when it did (the program then clears its own daily count).
    bool rollDay(qint64 userId);
    /// Adds finished sessions to the daily and total records.
    bool addRecords(qint64 userId, int records, qint64 keystrokes, double time, qint64 words);
    bool updateSetting(qint64 userId, const QString &inputMethod, const QString &keyboard);
    bool addScore(qint64 userId, int score, int diamond, int force);
    /// addScore() as a statement that changes the account only when the request was admitted
    /// (ReplayGuard::admitWith()).
    static Sql::Statement addScoreWhenAdmitted(qint64 userId, int score, int diamond, int force);
    /// Counts one more challenge today; false when it is not the first and no diamond is left
    /// to pay for it (the diamond is taken otherwise).
    bool takeChallenge(qint64 userId, QString *error);
    /// Counts a challenge outcome for the challenger.
    bool countChallenge(qint64 userId, bool won, int force);
    /// Marks today's tournament entry; false when the user entered today already.
    bool enterTournament(qint64 userId, int period, int cost, QString *error);

    bool addMessage(qint64 userId, const QString &body);
    int unreadCount(qint64 userId);
    /// The newest messages (up to 50), newest first; marks them read.
    QStringList takeMessages(qint64 userId);

private:
    QString today() const;
    /// The statement that moves the session's last use on (with `onlyWhenDue`, only when due).
    Sql::Statement touchStatement(const QString &token, bool onlyWhenDue) const;
    Database &m_db;
    const Clock &m_clock;
    const qint64 m_tokenLifetimeSecs;
    struct Identity {
        qint64 id = 0;
        QString username;
        qint64 lastUsed = 0; ///< as stored, or as its commit will store it
    };
    BoundedMemory<QString, Identity> m_sessions{100000}; ///< by token digest
};
