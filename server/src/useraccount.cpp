/*
 * Maps one account row between SQL results and UserAccount in two ways. By position, columns()
 * produces a qualified select list and fromRow() reads the values in the same order from a given
 * offset. By name, fromRecord() reads a QSqlRecord. columnNames is the single order that both
 * columns() and fromRow() depend on. A new field needs its name added here, a read at the matching
 * position in fromRow(), and a by-name read in fromRecord().
 */
#include "useraccount.h"

#include <QVariant>

namespace
{
// Entry k is read by fromRow() as value first + k. The 23 names here match the 23 reads there, so
// reordering one side without the other shifts every later field onto the wrong column.
const char *const columnNames[] = {"id",
                                   "username",
                                   "first_day",
                                   "title",
                                   "score",
                                   "diamond",
                                   "force_value",
                                   "challenge_success",
                                   "challenge_fail",
                                   "daily_record",
                                   "daily_day",
                                   "total_record",
                                   "total_keystrokes",
                                   "total_time",
                                   "total_word_num",
                                   "sign_day",
                                   "sect_name",
                                   "special_title",
                                   "input_method",
                                   "keyboard",
                                   "challenge_day",
                                   "challenges_today",
                                   "tournament_period"};
} // namespace

// Joins "table.name" pairs with ", ". For example, columns("u") gives "u.id, u.username, ...,
// u.tournament_period". A join can then select the account columns after its own columns and pass
// their starting offset to fromRow().
QString UserAccount::columns(const QString &table)
{
    QStringList names;
    for (const char *name : columnNames)
        names << table + QLatin1Char('.') + QLatin1String(name);
    return names.join(QStringLiteral(", "));
}

// Reads 23 consecutive values starting at `first`, each incrementing `i`. For a query "SELECT
// s.token, " + columns("u"), the account starts at first = 1, so id is value 1 and
// tournament_period is value 23. Each read's conversion must match the field's type, such as
// qint64 for the counters and double for total_time.
UserAccount UserAccount::fromRow(const SqlRow &q, int first)
{
    UserAccount u;
    int i = first;
    u.id = q.value(i++).toLongLong();
    u.username = q.value(i++).toString();
    u.firstDay = q.value(i++).toString();
    u.title = q.value(i++).toString();
    u.score = q.value(i++).toInt();
    u.diamond = q.value(i++).toInt();
    u.force = q.value(i++).toInt();
    u.challengeSuccess = q.value(i++).toInt();
    u.challengeFail = q.value(i++).toInt();
    u.dailyRecord = q.value(i++).toInt();
    u.dailyDay = q.value(i++).toString();
    u.totalRecord = q.value(i++).toLongLong();
    u.totalKeystrokes = q.value(i++).toLongLong();
    u.totalTime = q.value(i++).toDouble();
    u.totalWordNum = q.value(i++).toLongLong();
    u.signDay = q.value(i++).toString();
    u.sectName = q.value(i++).toString();
    u.specialTitle = q.value(i++).toString();
    u.inputMethod = q.value(i++).toString();
    u.keyboard = q.value(i++).toString();
    u.challengeDay = q.value(i++).toString();
    u.challengesToday = q.value(i++).toInt();
    u.tournamentPeriod = q.value(i++).toInt();
    return u;
}

UserAccount UserAccount::fromRecord(const QSqlRecord &r)
{
    UserAccount u;
    // A record with no fields, for example from a query that found no row, returns the default
    // account: id 0, so isValid() is false.
    if (r.isEmpty())
        return u;
    // Each read is by column name, so column order in the query does not matter here, unlike
    // fromRow(). The field `force` reads the column force_value.
    u.id = r.value(QStringLiteral("id")).toLongLong();
    u.username = r.value(QStringLiteral("username")).toString();
    u.firstDay = r.value(QStringLiteral("first_day")).toString();
    u.title = r.value(QStringLiteral("title")).toString();
    u.score = r.value(QStringLiteral("score")).toInt();
    u.diamond = r.value(QStringLiteral("diamond")).toInt();
    u.force = r.value(QStringLiteral("force_value")).toInt();
    u.challengeSuccess = r.value(QStringLiteral("challenge_success")).toInt();
    u.challengeFail = r.value(QStringLiteral("challenge_fail")).toInt();
    u.dailyRecord = r.value(QStringLiteral("daily_record")).toInt();
    u.dailyDay = r.value(QStringLiteral("daily_day")).toString();
    u.totalRecord = r.value(QStringLiteral("total_record")).toLongLong();
    u.totalKeystrokes = r.value(QStringLiteral("total_keystrokes")).toLongLong();
    u.totalTime = r.value(QStringLiteral("total_time")).toDouble();
    u.totalWordNum = r.value(QStringLiteral("total_word_num")).toLongLong();
    u.signDay = r.value(QStringLiteral("sign_day")).toString();
    u.sectName = r.value(QStringLiteral("sect_name")).toString();
    u.specialTitle = r.value(QStringLiteral("special_title")).toString();
    u.inputMethod = r.value(QStringLiteral("input_method")).toString();
    u.keyboard = r.value(QStringLiteral("keyboard")).toString();
    u.challengeDay = r.value(QStringLiteral("challenge_day")).toString();
    u.challengesToday = r.value(QStringLiteral("challenges_today")).toInt();
    u.tournamentPeriod = r.value(QStringLiteral("tournament_period")).toInt();
    return u;
}
