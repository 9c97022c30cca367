/*
 * Stores and reads typing results, records, code lookups and challenges through the Sql helpers,
 * on the connection from Database, with times from Clock. A result insert is built apart by
 * resultInsert() and later run by addResult(), or wrapped by addResultWhenAdmitted() so it only
 * stores on admission. Rankings and bestSpeed() read result_bests, which the schema's insert
 * trigger on results keeps, not results itself. Reads find column positions once per query with
 * Columns and fill each ResultEntry with entryFrom().
 */
#include "resultstore.h"

#include "clock.h"
#include "database.h"
#include "sql.h"

#include <QDateTime>
#include <memory>

namespace
{
/// Column positions of a result or record row, found once per query: a look-up by name builds the
/// whole record each time, which made a ranking page of 200 rows cost milliseconds.
struct Columns {
    // A column missing from the query gets -1: the records query has no `uploads` column, so
    // uploads is -1 there and entryFrom() keeps the entry's default of 1.
    explicit Columns(const QSqlRecord &r)
        : userId(r.indexOf(QStringLiteral("user_id")))
        , username(r.indexOf(QStringLiteral("username")))
        , sectName(r.indexOf(QStringLiteral("sect_name")))
        , specialTitle(r.indexOf(QStringLiteral("special_title")))
        , textTitle(r.indexOf(QStringLiteral("text_title")))
        , speed(r.indexOf(QStringLiteral("speed")))
        , keystrokes(r.indexOf(QStringLiteral("keystrokes")))
        , maChang(r.indexOf(QStringLiteral("ma_chang")))
        , wordNum(r.indexOf(QStringLiteral("word_num")))
        , metrics(r.indexOf(QStringLiteral("metrics")))
        , typingOverTime(r.indexOf(QStringLiteral("typing_over_time")))
        , inputMethod(r.indexOf(QStringLiteral("input_method")))
        , createdAt(r.indexOf(QStringLiteral("created_at")))
        , uploads(r.indexOf(QStringLiteral("uploads")))
    {
    }
    int userId, username, sectName, specialTitle, textTitle, speed, keystrokes, maChang, wordNum, metrics,
        typingOverTime, inputMethod, createdAt, uploads;
};

// The prefix ends in a space and has no VALUES, so it serves both the VALUES form of
// resultInsert() and the SELECT form of addResultWhenAdmitted(). Its 17 columns line up, in order,
// with the 17 placeholders below and the 17 values of resultValues().
const QString resultColumns = QStringLiteral(
    "INSERT INTO results (user_id, text_title, competition_id, speed, keystrokes, ma_chang, word_num, "
    "wrong_num, typing_time, metrics, typing_over_time, is_first_submit, skill_hit_num, group_number, "
    "raw_result, input_method, created_at) ");
const QString resultPlaces = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");

// A competitionId of 0 or less becomes a typed null, so the row belongs to no competition. This
// keeps the competition_id reference valid and lets the trigger skip competition bests.
// firstSubmit is stored as 1 or 0, and `now` becomes created_at.
QVariantList resultValues(const ResultEntry &e, qint64 now)
{
    return {e.userId,
            e.textTitle,
            e.competitionId > 0 ? QVariant(e.competitionId) : QVariant(QVariant::LongLong),
            e.speed,
            e.keystrokes,
            e.maChang,
            e.wordNum,
            e.wrongNum,
            e.typingTime,
            e.metrics,
            e.typingOverTime,
            e.firstSubmit ? 1 : 0,
            e.skillHitNum,
            e.groupNumber,
            e.rawResult,
            e.inputMethod,
            now};
}

// Fills only the columns the read queries return. competitionId, wrongNum, typingTime,
// firstSubmit, skillHitNum, groupNumber and rawResult keep their defaults.
ResultEntry entryFrom(const SqlRow &q, const Columns &c)
{
    ResultEntry e;
    e.userId = q.value(c.userId).toLongLong();
    e.username = q.value(c.username).toString();
    e.sectName = q.value(c.sectName).toString();
    e.specialTitle = q.value(c.specialTitle).toString();
    e.textTitle = q.value(c.textTitle).toString();
    e.speed = q.value(c.speed).toDouble();
    e.keystrokes = q.value(c.keystrokes).toDouble();
    e.maChang = q.value(c.maChang).toDouble();
    e.wordNum = q.value(c.wordNum).toInt();
    e.metrics = q.value(c.metrics).toString();
    e.typingOverTime = q.value(c.typingOverTime).toLongLong();
    e.inputMethod = q.value(c.inputMethod).toString();
    e.createdAt = q.value(c.createdAt).toLongLong();
    if (c.uploads >= 0)
        e.uploads = q.value(c.uploads).toInt();
    return e;
}
} // namespace

ResultStore::ResultStore(Database &db, const Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

Sql::Statement ResultStore::resultInsert(const ResultEntry &e) const
{
    // The clock is read when the statement is built, so created_at is the time the request was
    // read, not the time a writer runs it.
    return {resultColumns + QStringLiteral("VALUES (") + resultPlaces + QLatin1Char(')'),
            resultValues(e, m_clock.nowSecs())};
}

bool ResultStore::addResult(const Sql::Statement &insert)
{
    QSqlDatabase db = m_db.connection();
    // True only when exactly one row was inserted.
    return Sql::change(db, insert.text, insert.values) == 1;
}

Sql::Statement ResultStore::addResultWhenAdmitted(const Sql::Statement &insert)
{
    // The same values as an INSERT ... SELECT whose WHERE EXISTS yields no row, and so inserts
    // nothing, when `admitted` has no row.
    return {resultColumns + QStringLiteral("SELECT ") + resultPlaces +
                QStringLiteral(" WHERE EXISTS (SELECT 1 FROM admitted)"),
            insert.values};
}

// With competitionId > 0 it binds that id and an empty title, matching the competition rows of
// result_bests; otherwise it binds 0 and the title. A negative limit is clamped to 0 and gives an
// empty list. Equal speeds rank by the lower result_id, the earlier upload.
QVector<ResultEntry> ResultStore::ranking(const QString &textTitle, qint64 competitionId, int limit)
{
    QSqlDatabase db = m_db.connection();
    QVector<ResultEntry> out;
    std::unique_ptr<Columns> columns; // found on the first row
    // Each user's best row with his number of uploads: as many rows read as shown. Asked on
    // every ranking page and many replies, so it stays prepared.
    Sql::each(
        db,
        QStringLiteral("SELECT r.*, u.username, u.sect_name, u.special_title, b.uploads "
                       "FROM result_bests b JOIN results r ON r.id = b.result_id "
                       "JOIN users u ON u.id = b.user_id "
                       "WHERE b.competition_id = ? AND b.text_title = ? "
                       "ORDER BY b.speed DESC, b.result_id ASC LIMIT ?"),
        {competitionId > 0 ? competitionId : 0, competitionId > 0 ? QString() : textTitle, qMax(0, limit)},
        [&](const SqlRow &q) {
            // The positions are read from the first row and reused for every later row of the same
            // statement.
            if (!columns)
                columns = std::make_unique<Columns>(q.record());
            out.append(entryFrom(q, *columns));
        });
    return out;
}

double ResultStore::bestSpeed(qint64 userId, const QString &textTitle)
{
    QSqlDatabase db = m_db.connection();
    const QVariant v =
        Sql::scalar(db,
                    QStringLiteral("SELECT speed FROM result_bests WHERE competition_id = 0 AND "
                                   "text_title = ? AND user_id = ?"),
                    {textTitle, userId});
    // With no best row the value is null and the result is -1, so a caller can tell "none" from a
    // speed of 0.
    return v.isNull() ? -1 : v.toDouble();
}

// systemText is stored as 1 or 0 and created_at comes from the clock; true only when one row was
// inserted.
bool ResultStore::addRecord(const ResultEntry &e, const QString &content, bool systemText)
{
    QSqlDatabase db = m_db.connection();
    return Sql::change(db,
                       QStringLiteral(
                           "INSERT INTO records (user_id, text_title, content, speed, keystrokes, ma_chang, "
                           "word_num, metrics, typing_over_time, is_system_text, input_method, created_at) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {e.userId, e.textTitle, content, e.speed, e.keystrokes, e.maChang, e.wordNum,
                        e.metrics, e.typingOverTime, systemText ? 1 : 0, e.inputMethod, m_clock.nowSecs()}) ==
           1;
}

// Column positions are taken once after the query runs. The query has no uploads column, so each
// entry keeps uploads 1. A failed query returns an empty list.
QVector<ResultEntry> ResultStore::records(qint64 userId, int limit)
{
    QSqlDatabase db = m_db.connection();
    QSqlQuery q(db);
    QVector<ResultEntry> out;
    if (Sql::exec(
            q,
            QStringLiteral("SELECT r.*, u.username, u.sect_name, u.special_title FROM records r "
                           "JOIN users u ON u.id = r.user_id WHERE r.user_id = ? ORDER BY r.id DESC LIMIT ?"),
            {userId, limit})) {
        const Columns columns(q.record());
        while (q.next())
            out.append(entryFrom(q, columns));
    }
    return out;
}

// The first lookup of a (word, edition) inserts times 1, and each later one adds 1 through the
// conflict on the primary key, so a third lookup leaves times 3. Either branch touches one row.
bool ResultStore::countLookup(const QString &word, const QString &edition)
{
    QSqlDatabase db = m_db.connection();
    return Sql::change(db,
                       QStringLiteral("INSERT INTO lookups (word, edition, times) VALUES (?, ?, 1) "
                                      "ON CONFLICT (word, edition) DO UPDATE SET times = lookups.times + 1"),
                       {word, edition}) == 1;
}

// The id comes back from RETURNING in the same statement as the insert.
qint64 ResultStore::openChallenge(qint64 challengerId, qint64 targetId, int kind, const QString &textTitle)
{
    QSqlDatabase db = m_db.connection();
    return Sql::scalar(db,
                       QStringLiteral(
                           "INSERT INTO challenges (challenger_id, target_id, kind, text_title, created_at) "
                           "VALUES (?, ?, ?, ?, ?) RETURNING id"),
                       {challengerId, targetId, kind, textTitle, m_clock.nowSecs()}, 0)
        .toLongLong();
}

// Only reads the newest open challenge (outcome NULL, highest id) and does not change it;
// settleChallenge() sets the outcome. When nothing is found the output pointers are left
// untouched.
bool ResultStore::takeOpenChallenge(qint64 challengerId, qint64 targetId, QString *textTitle,
                                    qint64 *challengeId)
{
    QSqlDatabase db = m_db.connection();
    const QSqlRecord r =
        Sql::one(db,
                 QStringLiteral("SELECT id, text_title FROM challenges WHERE challenger_id = ? AND "
                                "target_id = ? AND outcome IS NULL ORDER BY id DESC LIMIT 1"),
                 {challengerId, targetId});
    if (r.isEmpty())
        return false;
    *challengeId = r.value(0).toLongLong();
    *textTitle = r.value(1).toString();
    return true;
}

bool ResultStore::settleChallenge(qint64 challengeId, bool won)
{
    QSqlDatabase db = m_db.connection();
    // The outcome IS NULL guard settles a challenge once; a second call changes no row and returns
    // false.
    return Sql::change(db,
                       QStringLiteral("UPDATE challenges SET outcome = ? WHERE id = ? AND outcome IS NULL"),
                       {won ? 1 : 0, challengeId}) == 1;
}

QStringList ResultStore::challengeHistory(qint64 userId, int limit)
{
    QSqlDatabase db = m_db.connection();
    QSqlQuery q(db);
    QStringList out;
    if (Sql::exec(q,
                  QStringLiteral("SELECT a.username, b.username, c.text_title, c.outcome, c.created_at "
                                 "FROM challenges c JOIN users a ON a.id = c.challenger_id "
                                 "JOIN users b ON b.id = c.target_id WHERE c.outcome IS NOT NULL AND "
                                 "(c.challenger_id = ? OR c.target_id = ?) ORDER BY c.id DESC LIMIT ?"),
                  {userId, userId, limit})) {
        while (q.next()) {
            // Times are shown at a fixed offset of UTC+8, so created_at 0 reads "1970-01-01
            // 08:00".
            const QString when =
                QDateTime::fromSecsSinceEpoch(q.value(4).toLongLong(), Qt::OffsetFromUTC, 8 * 3600)
                    .toString(QStringLiteral("yyyy-MM-dd hh:mm"));
            // Outcome 1 shows as 成功 and any other settled value as 失败. The line reads: time,
            // challenger, 挑战, target, (title), outcome.
            out << QStringLiteral("%1 %2 挑战 %3（%4）：%5")
                       .arg(when, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toInt() == 1 ? QStringLiteral("成功") : QStringLiteral("失败"));
        }
    }
    return out;
}
