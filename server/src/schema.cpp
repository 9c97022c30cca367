/*
 * Creates and evolves the database schema, for both SQLite and PostgreSQL, through numbered
 * migrations. Each migration is a function of the connection and a postgres flag; most pass
 * statement lists to run(), which rewrites the %ID% key type through dialect() and stops at the
 * first failure. migrate() serialises services on PostgreSQL with an advisory lock.
 * migrateLocked() then applies every migration above the stored version, each in one transaction
 * with the schema_version row that records it. Later migrations build on earlier tables: version 8
 * fills result_bests from results and installs the trigger that rankings read through.
 */
#include "schema.h"

#include "accountname.h"
#include "seedtexts.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace
{

// "CREATE TABLE t (id %ID%)" becomes "id BIGSERIAL PRIMARY KEY" on PostgreSQL and "id INTEGER
// PRIMARY KEY AUTOINCREMENT" on SQLite.
QString dialect(QString sql, bool postgres)
{
    sql.replace(QLatin1String("%ID%"), postgres ? QLatin1String("BIGSERIAL PRIMARY KEY")
                                                : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
    return sql;
}

// One query object runs every statement in order. The warning shows only the first 60 characters
// of the failing statement. Statements after a failure are not run; the caller rolls back the
// whole migration.
bool run(QSqlDatabase &db, bool postgres, const QStringList &statements)
{
    QSqlQuery q(db);
    for (const QString &s : statements) {
        if (!q.exec(dialect(s, postgres))) {
            qWarning("schema: %s: %s", qPrintable(s.left(60)), qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

// users comes first because tokens and messages reference users(id).
bool createAccounts(QSqlDatabase &db, bool pg)
{
    return run(
        db, pg,
        {QStringLiteral(
             "CREATE TABLE users (id %ID%, username TEXT NOT NULL UNIQUE, "
             "password_hash TEXT NOT NULL, created_at BIGINT NOT NULL, first_day TEXT NOT NULL, "
             "title TEXT NOT NULL DEFAULT '新手', score INTEGER NOT NULL DEFAULT 0, "
             "diamond INTEGER NOT NULL DEFAULT 0, force_value INTEGER NOT NULL DEFAULT 0, "
             "challenge_success INTEGER NOT NULL DEFAULT 0, "
             "challenge_fail INTEGER NOT NULL DEFAULT 0, "
             "daily_record INTEGER NOT NULL DEFAULT 0, daily_day TEXT NOT NULL DEFAULT '', "
             "total_record BIGINT NOT NULL DEFAULT 0, total_keystrokes BIGINT NOT NULL DEFAULT 0, "
             "total_time DOUBLE PRECISION NOT NULL DEFAULT 0, "
             "total_word_num BIGINT NOT NULL DEFAULT 0, sign_day TEXT NOT NULL DEFAULT '', "
             "sect_name TEXT NOT NULL DEFAULT '逍遥派', special_title TEXT NOT NULL DEFAULT '', "
             "input_method TEXT NOT NULL DEFAULT '', keyboard TEXT NOT NULL DEFAULT '', "
             "challenge_day TEXT NOT NULL DEFAULT '', challenges_today INTEGER NOT NULL DEFAULT 0, "
             "tournament_period INTEGER NOT NULL DEFAULT 0)"),
         QStringLiteral("CREATE TABLE tokens (token_hash TEXT PRIMARY KEY, "
                        "user_id BIGINT NOT NULL REFERENCES users(id), created_at BIGINT NOT NULL)"),
         QStringLiteral(
             "CREATE TABLE messages (id %ID%, user_id BIGINT NOT NULL REFERENCES users(id), "
             "body TEXT NOT NULL, is_read INTEGER NOT NULL DEFAULT 0, created_at BIGINT NOT NULL)"),
         QStringLiteral("CREATE TABLE service_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)")});
}

// texts comes first because competitions and airdrops reference it. A competition is unique by
// name and by (kind, group_number, period). The primary key of airdrop_claims lets each user claim
// an airdrop once.
bool createTexts(QSqlDatabase &db, bool pg)
{
    return run(
        db, pg,
        {QStringLiteral("CREATE TABLE texts (id %ID%, title TEXT NOT NULL UNIQUE, content TEXT NOT NULL, "
                        "category TEXT NOT NULL DEFAULT 'article', created_at BIGINT NOT NULL)"),
         QStringLiteral(
             "CREATE TABLE competitions (id %ID%, kind INTEGER NOT NULL, "
             "group_number TEXT NOT NULL DEFAULT '', period INTEGER NOT NULL, name TEXT NOT NULL UNIQUE, "
             "text_id BIGINT NOT NULL REFERENCES texts(id), tips TEXT NOT NULL DEFAULT '', "
             "skill_key TEXT NOT NULL DEFAULT '', UNIQUE (kind, group_number, period))"),
         QStringLiteral("CREATE TABLE cloud_groups (id %ID%, group_name TEXT NOT NULL, "
                        "group_number TEXT NOT NULL UNIQUE)"),
         QStringLiteral("CREATE TABLE web_posts (id %ID%, user_id BIGINT NOT NULL REFERENCES users(id), "
                        "title TEXT NOT NULL, body TEXT NOT NULL, segment_content TEXT, "
                        "segment_number INTEGER NOT NULL DEFAULT 0, created_at BIGINT NOT NULL)"),
         QStringLiteral("CREATE TABLE airdrops (id %ID%, period INTEGER NOT NULL UNIQUE, "
                        "text_id BIGINT NOT NULL REFERENCES texts(id), reward INTEGER NOT NULL)"),
         QStringLiteral("CREATE TABLE airdrop_claims (airdrop_id BIGINT NOT NULL REFERENCES airdrops(id), "
                        "user_id BIGINT NOT NULL REFERENCES users(id), PRIMARY KEY (airdrop_id, user_id))")});
}

// results references competitions from version 2, so this must run after it. competition_id is
// nullable for results outside competitions. In challenges, a NULL outcome marks an open
// challenge, which ResultStore relies on. The two results indexes are dropped again in version 9.
bool createResults(QSqlDatabase &db, bool pg)
{
    return run(
        db, pg,
        {QStringLiteral("CREATE TABLE results (id %ID%, user_id BIGINT NOT NULL REFERENCES users(id), "
                        "text_title TEXT NOT NULL, competition_id BIGINT REFERENCES competitions(id), "
                        "speed DOUBLE PRECISION NOT NULL, keystrokes DOUBLE PRECISION NOT NULL, "
                        "ma_chang DOUBLE PRECISION NOT NULL, word_num INTEGER NOT NULL, "
                        "wrong_num INTEGER NOT NULL, typing_time TEXT NOT NULL, metrics TEXT NOT NULL, "
                        "typing_over_time BIGINT NOT NULL, is_first_submit INTEGER NOT NULL, "
                        "skill_hit_num INTEGER NOT NULL, group_number TEXT NOT NULL DEFAULT '', "
                        "raw_result TEXT NOT NULL DEFAULT '', input_method TEXT NOT NULL DEFAULT '', "
                        "created_at BIGINT NOT NULL)"),
         QStringLiteral("CREATE INDEX results_by_title ON results (text_title, speed)"),
         QStringLiteral("CREATE INDEX results_by_competition ON results (competition_id, speed)"),
         QStringLiteral("CREATE TABLE records (id %ID%, user_id BIGINT NOT NULL REFERENCES users(id), "
                        "text_title TEXT NOT NULL, content TEXT NOT NULL, speed DOUBLE PRECISION NOT NULL, "
                        "keystrokes DOUBLE PRECISION NOT NULL, ma_chang DOUBLE PRECISION NOT NULL, "
                        "word_num INTEGER NOT NULL, metrics TEXT NOT NULL, typing_over_time BIGINT NOT NULL, "
                        "is_system_text INTEGER NOT NULL, input_method TEXT NOT NULL DEFAULT '', "
                        "created_at BIGINT NOT NULL)"),
         QStringLiteral("CREATE INDEX records_by_user ON records (user_id, id)"),
         QStringLiteral("CREATE TABLE client_logs (id %ID%, user_id BIGINT, content TEXT NOT NULL, "
                        "created_at BIGINT NOT NULL)"),
         QStringLiteral("CREATE TABLE lookups (word TEXT NOT NULL, edition TEXT NOT NULL, "
                        "times INTEGER NOT NULL, PRIMARY KEY (word, edition))"),
         QStringLiteral(
             "CREATE TABLE challenges (id %ID%, challenger_id BIGINT NOT NULL REFERENCES users(id), "
             "target_id BIGINT NOT NULL REFERENCES users(id), kind INTEGER NOT NULL, "
             "text_title TEXT NOT NULL, created_at BIGINT NOT NULL, outcome INTEGER)")});
}

// Ignores the postgres flag. One prepared statement is bound and run per row, and all texts share
// one created_at. Any failed insert returns false, and migrateLocked() then rolls back the whole
// seed.
bool seed(QSqlDatabase &db, bool)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO texts (title, content, category, created_at) VALUES (?, ?, 'article', ?)"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const auto &text : SeedTexts::articles()) {
        q.addBindValue(text.first);
        q.addBindValue(text.second);
        q.addBindValue(now);
        if (!q.exec())
            return false;
    }
    q.prepare(QStringLiteral("INSERT INTO cloud_groups (group_name, group_number) VALUES (?, ?)"));
    for (const auto &group : SeedTexts::cloudGroups()) {
        q.addBindValue(group.first);
        q.addBindValue(group.second);
        if (!q.exec())
            return false;
    }
    return true;
}

// last_used_at is added with 0 and then set to created_at, so existing tokens count as last used
// when they were made. request_signs holds a (path, sign) pair at most once, with the time it
// expires.
bool createSafeguards(QSqlDatabase &db, bool pg)
{
    return run(
        db, pg,
        {QStringLiteral("ALTER TABLE tokens ADD COLUMN last_used_at BIGINT NOT NULL DEFAULT 0"),
         QStringLiteral("UPDATE tokens SET last_used_at = created_at"),
         QStringLiteral("CREATE TABLE request_signs (path TEXT NOT NULL, sign TEXT NOT NULL, "
                        "expires_at BIGINT NOT NULL, PRIMARY KEY (path, sign))"),
         QStringLiteral("CREATE INDEX request_signs_by_expiry ON request_signs (expires_at)"),
         QStringLiteral("CREATE TABLE login_failures (subject TEXT PRIMARY KEY, failures INTEGER NOT NULL, "
                        "window_start BIGINT NOT NULL)"),
         QStringLiteral("ALTER TABLE users ADD COLUMN music TEXT NOT NULL DEFAULT ''")});
}

// name_key is added as a nullable column and filled from the users read in id order, so the oldest
// account of each look-alike group gets the key. All users are read into memory first because the
// same query object is then reused for the updates.
bool addNameKeys(QSqlDatabase &db, bool pg)
{
    if (!run(db, pg, {QStringLiteral("ALTER TABLE users ADD COLUMN name_key TEXT")}))
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT id, username FROM users ORDER BY id")))
        return false;
    QVector<QPair<qint64, QString>> users;
    while (q.next())
        users.append({q.value(0).toLongLong(), q.value(1).toString()});
    // Existing accounts whose names look alike all keep their names and logins; the oldest holds
    // the key, so no new look-alike of any of them can be registered.
    QSet<QString> keys;
    q.prepare(QStringLiteral("UPDATE users SET name_key = ? WHERE id = ?"));
    for (const auto &user : qAsConst(users)) {
        // If users 3 and 7 give the same key, user 3 stores it and user 7 keeps a NULL name_key.
        const QString key = AccountName::key(user.second);
        if (keys.contains(key))
            continue;
        keys.insert(key);
        q.addBindValue(key);
        q.addBindValue(user.first);
        if (!q.exec())
            return false;
    }
    // The unique index is built only after filling, which the skip above keeps free of duplicates.
    // NULL keys do not collide in a unique index on either engine, so skipped look-alikes keep
    // their rows.
    return run(db, pg, {QStringLiteral("CREATE UNIQUE INDEX users_by_name_key ON users (name_key)")});
}

// Rebuilds login_failures with last_at and an index on it, and adds login_addresses and the log
// size bookkeeping.
bool keyLoginsAndBoundLogs(QSqlDatabase &db, bool pg)
{
    // Existing logs get their content's byte length plus 512 as size (OCTET_LENGTH on PostgreSQL,
    // the BLOB cast on SQLite, both counting bytes rather than characters), so 10 bytes of content
    // gives 522. log_totals holds one row, id 1, with their sum; COALESCE makes it 0 when there
    // are no logs.
    return run(
        db, pg,
        {// The old rows hold typed names in clear; they go.
         QStringLiteral("DROP TABLE login_failures"),
         QStringLiteral("CREATE TABLE login_failures (subject TEXT PRIMARY KEY, failures INTEGER NOT NULL, "
                        "window_start BIGINT NOT NULL, last_at BIGINT NOT NULL)"),
         QStringLiteral("CREATE INDEX login_failures_by_last ON login_failures (last_at)"),
         QStringLiteral(
             "CREATE TABLE login_addresses (user_id BIGINT NOT NULL REFERENCES users(id), "
             "address_key TEXT NOT NULL, last_at BIGINT NOT NULL, PRIMARY KEY (user_id, address_key))"),
         QStringLiteral("ALTER TABLE client_logs ADD COLUMN size BIGINT NOT NULL DEFAULT 0"),
         pg ? QStringLiteral("UPDATE client_logs SET size = OCTET_LENGTH(content) + 512")
            : QStringLiteral("UPDATE client_logs SET size = LENGTH(CAST(content AS BLOB)) + 512"),
         QStringLiteral("CREATE TABLE log_totals (id INTEGER PRIMARY KEY, bytes BIGINT NOT NULL)"),
         QStringLiteral(
             "INSERT INTO log_totals (id, bytes) SELECT 1, COALESCE(SUM(size), 0) FROM client_logs"),
         QStringLiteral("CREATE TABLE log_quotas (subject TEXT PRIMARY KEY, bytes BIGINT NOT NULL, "
                        "window_start BIGINT NOT NULL)"),
         QStringLiteral("CREATE INDEX log_quotas_by_start ON log_quotas (window_start)")});
}

/// The upsert that keeps one user's best row in one scope (`competition`, `title`) with a new
/// result `NEW`. The best row is the fastest, the earliest of equal ones (also when uploads commit
/// out of order).
QString bestsUpsert(const QString &competition, const QString &title, const QString &condition)
{
    // `excluded` is the proposed new row. It replaces the stored best when strictly faster, or
    // equally fast with a smaller result_id. With a stored best of speed 120 at id 50, a
    // later-committed id 40 at 120 takes over, but id 60 at 120 does not.
    const QString better =
        QStringLiteral("excluded.speed > result_bests.speed OR (excluded.speed = "
                       "result_bests.speed AND excluded.result_id < result_bests.result_id)");
    // The SELECT ... WHERE form lets the competition variant insert nothing for a NULL
    // competition. SQLite needs a WHERE on the SELECT of an upsert to parse the ON CONFLICT, hence
    // "TRUE" for texts. uploads counts every result, best or not. The trailing semicolon lets two
    // upserts share one trigger body.
    return QStringLiteral(
               "INSERT INTO result_bests (competition_id, text_title, user_id, result_id, speed, uploads) "
               "SELECT %1, %2, NEW.user_id, NEW.id, NEW.speed, 1 WHERE %3 "
               "ON CONFLICT (competition_id, text_title, user_id) DO UPDATE SET "
               "result_id = CASE WHEN %4 THEN excluded.result_id ELSE result_bests.result_id END, "
               "speed = CASE WHEN %4 THEN excluded.speed ELSE result_bests.speed END, "
               "uploads = result_bests.uploads + 1;")
        .arg(competition, title, condition, better);
}

// Text scope: competition_id 0 and the result's own title; it takes every result, competition ones
// included.
QString textBestsUpsert()
{
    return bestsUpsert(QStringLiteral("0"), QStringLiteral("NEW.text_title"), QStringLiteral("TRUE"));
}

// Competition scope: an empty title, and only results that carry a competition.
QString competitionBestsUpsert()
{
    return bestsUpsert(QStringLiteral("NEW.competition_id"), QStringLiteral("''"),
                       QStringLiteral("NEW.competition_id IS NOT NULL"));
}

/// Each user's best result and number of uploads per text (competition_id 0) and per competition
/// (text_title empty), so a ranking reads as many rows as it shows however many results there
/// are. A trigger keeps it with every insert into results, whoever makes it; the results already
/// stored fill it first.
bool createResultBests(QSqlDatabase &db, bool pg)
{
    // The two upserts, each ending in a semicolon, run one after the other in a single trigger
    // body.
    const QString body = textBestsUpsert() + ' ' + competitionBestsUpsert();
    // PostgreSQL needs a plpgsql function plus a row trigger calling it; RETURN NULL suits an
    // AFTER trigger, whose result is ignored. SQLite takes the body inline, and its triggers
    // already run per row.
    const QStringList trigger =
        pg ? QStringList{QStringLiteral("CREATE FUNCTION result_bests_add() RETURNS trigger AS $$ BEGIN ") +
                             body + QStringLiteral(" RETURN NULL; END $$ LANGUAGE plpgsql"),
                         QStringLiteral("CREATE TRIGGER results_keep_bests AFTER INSERT ON results "
                                        "FOR EACH ROW EXECUTE FUNCTION result_bests_add()")}
           : QStringList{QStringLiteral("CREATE TRIGGER results_keep_bests AFTER INSERT ON results BEGIN ") +
                         body + QStringLiteral(" END")};
    // The inner query finds each user's top speed and result count per scope. Joining back on that
    // speed finds the rows that reached it, and the outer GROUP BY keeps the lowest id, the same
    // tie rule as the trigger. Speeds 100 (id 4), 130 (id 9) and 130 (id 12) give best 130,
    // result_id 9 and uploads 3.
    const QString fill = QStringLiteral(
        "INSERT INTO result_bests (competition_id, text_title, user_id, result_id, speed, uploads) "
        "SELECT %1, %2, r.user_id, MIN(r.id), b.best, b.uploads FROM results r "
        "JOIN (SELECT %3 AS scope, user_id, MAX(speed) AS best, COUNT(*) AS uploads FROM results "
        "WHERE %4 GROUP BY %3, user_id) b ON b.scope = r.%3 AND b.user_id = r.user_id AND r.speed = b.best "
        "GROUP BY r.%3, r.user_id, b.best, b.uploads");
    // The table, then its index in the ranking's filter and sort order, then both fills, and the
    // trigger last. Results inserted from then on are counted only by the trigger, never twice.
    return run(db, pg,
               QStringList{
                   QStringLiteral("CREATE TABLE result_bests (competition_id BIGINT NOT NULL, "
                                  "text_title TEXT NOT NULL, user_id BIGINT NOT NULL REFERENCES users(id), "
                                  "result_id BIGINT NOT NULL REFERENCES results(id), "
                                  "speed DOUBLE PRECISION NOT NULL, uploads INTEGER NOT NULL, "
                                  "PRIMARY KEY (competition_id, text_title, user_id))"),
                   QStringLiteral("CREATE INDEX result_bests_by_speed ON result_bests "
                                  "(competition_id, text_title, speed DESC, result_id)"),
                   fill.arg(QStringLiteral("0"), QStringLiteral("r.text_title"), QStringLiteral("text_title"),
                            QStringLiteral("TRUE")),
                   fill.arg(QStringLiteral("r.competition_id"), QStringLiteral("''"),
                            QStringLiteral("competition_id"), QStringLiteral("competition_id IS NOT NULL"))} +
                   trigger);
}

/// Every upload writes its result and its signature, and each index is one more page written
/// with it: the indexes of results that nothing reads any more go (rankings and the list of texts
/// with results read result_bests), and on SQLite the signatures are kept in their key's order
/// alone, without a row number table beside it.
bool lightenUploads(QSqlDatabase &db, bool pg)
{
    // Drops the results indexes from version 3. On SQLite it rebuilds request_signs as a WITHOUT
    // ROWID table by copy, drop and rename, then creates the expiry index again, since dropping
    // the old table dropped it. On PostgreSQL request_signs is left as it is.
    QStringList statements{QStringLiteral("DROP INDEX results_by_title"),
                           QStringLiteral("DROP INDEX results_by_competition")};
    if (!pg)
        statements << QStringLiteral(
                          "CREATE TABLE request_signs_keyed (path TEXT NOT NULL, sign TEXT NOT NULL, "
                          "expires_at BIGINT NOT NULL, PRIMARY KEY (path, sign)) WITHOUT ROWID")
                   << QStringLiteral("INSERT INTO request_signs_keyed (path, sign, expires_at) "
                                     "SELECT path, sign, expires_at FROM request_signs")
                   << QStringLiteral("DROP TABLE request_signs")
                   << QStringLiteral("ALTER TABLE request_signs_keyed RENAME TO request_signs")
                   << QStringLiteral("CREATE INDEX request_signs_by_expiry ON request_signs (expires_at)");
    return run(db, pg, statements);
}

/// A request's signature covers its timestamp, so the same request always expires at the same
/// second: keyed by that second first, the signatures of one moment share the last pages of the
/// table, each upload adds to a page already written instead of two scattered ones (its key and
/// an index of expiry), and the expired ones are one range at the front.
bool keySignsByExpiry(QSqlDatabase &db, bool pg)
{
    // PostgreSQL changes the key in place; request_signs_pkey is its default name for that table's
    // primary key constraint. The expiry index goes because the new key leads with expires_at. On
    // SQLite the old table's drop takes request_signs_by_expiry with it.
    if (pg)
        return run(db, pg,
                   {QStringLiteral("ALTER TABLE request_signs DROP CONSTRAINT request_signs_pkey"),
                    QStringLiteral("ALTER TABLE request_signs ADD PRIMARY KEY (expires_at, path, sign)"),
                    QStringLiteral("DROP INDEX request_signs_by_expiry")});
    return run(
        db, pg,
        {QStringLiteral("CREATE TABLE request_signs_by_expiry_key (path TEXT NOT NULL, sign TEXT NOT NULL, "
                        "expires_at BIGINT NOT NULL, PRIMARY KEY (expires_at, path, sign)) WITHOUT ROWID"),
         QStringLiteral("INSERT INTO request_signs_by_expiry_key (path, sign, expires_at) "
                        "SELECT path, sign, expires_at FROM request_signs"),
         QStringLiteral("DROP TABLE request_signs"),
         QStringLiteral("ALTER TABLE request_signs_by_expiry_key RENAME TO request_signs")});
}

/// Most results belong to no competition: the trigger runs the competition's upsert only for
/// those that do, instead of running it to find its condition false.
bool skipCompetitionBestsWithout(QSqlDatabase &db, bool pg)
{
    // On PostgreSQL only the function is replaced; the trigger calls it by name and stays. SQLite
    // cannot change a trigger's body, so it drops the trigger and creates two, the competition one
    // guarded by a WHEN on competition_id.
    if (pg)
        return run(
            db, pg,
            {QStringLiteral("CREATE OR REPLACE FUNCTION result_bests_add() RETURNS trigger AS $$ BEGIN ") +
             textBestsUpsert() + QStringLiteral(" IF NEW.competition_id IS NOT NULL THEN ") +
             competitionBestsUpsert() + QStringLiteral(" END IF; RETURN NULL; END $$ LANGUAGE plpgsql")});
    return run(db, pg,
               {QStringLiteral("DROP TRIGGER results_keep_bests"),
                QStringLiteral("CREATE TRIGGER results_keep_bests AFTER INSERT ON results BEGIN ") +
                    textBestsUpsert() + QStringLiteral(" END"),
                QStringLiteral("CREATE TRIGGER results_keep_competition_bests AFTER INSERT ON results "
                               "WHEN NEW.competition_id IS NOT NULL BEGIN ") +
                    competitionBestsUpsert() + QStringLiteral(" END")});
}

} // namespace

// Versions are applied in list order, and any version at or below the stored one is skipped. A
// change to a migration already applied never reaches existing databases, so new steps go at the
// end with the next number.
const std::vector<Schema::Migration> &Schema::migrations()
{
    static const std::vector<Migration> list = {
        {1, QStringLiteral("accounts, tokens and messages"), createAccounts},
        {2, QStringLiteral("texts, competitions, groups and airdrops"), createTexts},
        {3, QStringLiteral("results, records, logs, lookups and challenges"), createResults},
        {4, QStringLiteral("built-in texts and cloud groups"), seed},
        {5, QStringLiteral("token use, request signs, login failures and chosen music"), createSafeguards},
        {6, QStringLiteral("comparison keys of account names"), addNameKeys},
        {7, QStringLiteral("keyed login failures, known login addresses and bounded client logs"),
         keyLoginsAndBoundLogs},
        {8, QStringLiteral("best results per user for rankings"), createResultBests},
        {9, QStringLiteral("fewer pages written per upload"), lightenUploads},
        {10, QStringLiteral("signatures kept in the order they expire"), keySignsByExpiry},
        {11, QStringLiteral("competition bests kept only for competition results"),
         skipCompetitionBestsWithout},
    };
    return list;
}

// Returns 0 both when the table is missing and when it is empty (MAX gives NULL, which converts to
// 0), and -1 when the query fails.
int Schema::currentVersion(QSqlDatabase &db)
{
    if (!db.tables().contains(QStringLiteral("schema_version")))
        return 0;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")))
        return -1;
    return q.next() ? q.value(0).toInt() : 0;
}

// SQLite skips the lock. On PostgreSQL the lock is held across the whole migration, and the
// unlock's result is not checked.
bool Schema::migrate(QSqlDatabase &db, bool postgres, QString *error)
{
    if (!postgres)
        return migrateLocked(db, postgres, error);
    // Several services may start on one PostgreSQL database at once: one migrates, the others
    // wait for it and then find the schema current. The lock ends with the statement's session
    // at the latest.
    QSqlQuery lock(db);
    if (!lock.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(migrationLockKey))) {
        *error = QStringLiteral("cannot lock the schema: %1").arg(lock.lastError().text());
        return false;
    }
    const bool migrated = migrateLocked(db, postgres, error);
    QSqlQuery unlock(db);
    unlock.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(migrationLockKey));
    return migrated;
}

// Creates schema_version when it is missing, reads the stored version, then applies every newer
// migration in list order.
bool Schema::migrateLocked(QSqlDatabase &db, bool postgres, QString *error)
{
    if (!db.tables().contains(QStringLiteral("schema_version"))) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral(
                "CREATE TABLE schema_version (version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                "applied_at BIGINT NOT NULL)"))) {
            *error = q.lastError().text();
            return false;
        }
    }
    const int have = currentVersion(db);
    if (have < 0) {
        *error = QStringLiteral("cannot read the schema version");
        return false;
    }
    for (const Migration &m : migrations()) {
        if (m.version <= have)
            continue;
        // A migration and its schema_version row commit or roll back together, and DDL is
        // transactional on both engines. After a failure the stored version stays at the last
        // success, and the next start retries from there.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)"));
        q.addBindValue(m.version);
        q.addBindValue(m.name);
        q.addBindValue(QDateTime::currentSecsSinceEpoch());
        // apply() runs before the version row is written. The error text is the connection's last
        // error, whichever of the two failed.
        if (!m.apply(db, postgres) || !q.exec()) {
            *error = QStringLiteral("migration %1 (%2) failed: %3")
                         .arg(m.version)
                         .arg(m.name, db.lastError().text());
            db.rollback();
            return false;
        }
        // With a stored version of 8, versions 9, 10 and 11 each commit in turn.
        db.commit();
    }
    return true;
}
