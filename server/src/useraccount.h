// One account as stored.
#pragma once

#include "sqlrow.h"

#include <QSqlRecord>
#include <QString>

/// An account row. `id` 0 means "no account".
class UserAccount
{
public:
    qint64 id = 0;
    QString username;
    QString firstDay;
    QString title;
    int score = 0;
    int diamond = 0;
    int force = 0;
    int challengeSuccess = 0;
    int challengeFail = 0;
    int dailyRecord = 0;
    QString dailyDay;
    qint64 totalRecord = 0;
    qint64 totalKeystrokes = 0;
    double totalTime = 0;
    qint64 totalWordNum = 0;
    QString signDay;
    QString sectName;
    QString specialTitle;
    QString inputMethod;
    QString keyboard;
    QString challengeDay;
    int challengesToday = 0;
    int tournamentPeriod = 0;

    bool isValid() const { return id > 0; }
    /// Reads the columns of the `users` table; an empty record gives an invalid account.
    static UserAccount fromRecord(const QSqlRecord &r);
    /// The columns of the `users` table that fromRow() reads, in its order, each named with
    /// `table` (the table's name or alias in the query).
    static QString columns(const QString &table);
    /// Reads `row`, whose columns from `first` on are columns(). By position: a look-up by name
    /// compares every column name of a record built for the purpose, which cost more than the
    /// query itself on a request that checks a session.
    static UserAccount fromRow(const SqlRow &row, int first = 0);
};
