// Results and rankings, typing records, client logs, code lookups and challenges.
#pragma once

#include "resultentry.h"
#include "sql.h"

#include <QVector>

class Database;
class Clock;

class ResultStore
{
public:
    ResultStore(Database &db, const Clock &clock);

    /// The insert of `e`, values and all: made where the request is read, so that a writer
    /// that runs the inserts of many callers one after another only runs it (addResult()).
    Sql::Statement resultInsert(const ResultEntry &e) const;
    /// Runs an insert made by resultInsert(); the table's trigger updates the user's best.
    bool addResult(const Sql::Statement &insert);
    /// An insert made by resultInsert() as a statement that stores only when the request was
    /// admitted (ReplayGuard::admitWith()).
    static Sql::Statement addResultWhenAdmitted(const Sql::Statement &insert);
    /// Best result per user on a text (or, with `competitionId` > 0, in a competition), fastest
    /// first, at most `limit` users.
    QVector<ResultEntry> ranking(const QString &textTitle, qint64 competitionId, int limit = 100);
    /// The user's best speed on a text; -1 when he has none.
    double bestSpeed(qint64 userId, const QString &textTitle);

    bool addRecord(const ResultEntry &e, const QString &content, bool systemText);
    /// The user's newest records, newest first.
    QVector<ResultEntry> records(qint64 userId, int limit);

    bool countLookup(const QString &word, const QString &edition);

    qint64 openChallenge(qint64 challengerId, qint64 targetId, int kind, const QString &textTitle);
    /// Settles the challenger's newest open challenge against `targetId`; returns its text
    /// title in `textTitle`, or false when there is none.
    bool takeOpenChallenge(qint64 challengerId, qint64 targetId, QString *textTitle, qint64 *challengeId);
    bool settleChallenge(qint64 challengeId, bool won);
    /// The newest settled challenges of a user, as lines for the battle page.
    QStringList challengeHistory(qint64 userId, int limit);

private:
    Database &m_db;
    const Clock &m_clock;
};
