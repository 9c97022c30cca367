/*
 * Accepts an uploaded log only after charging its size to a per-address daily quota. The charge,
 * the insert, the running total and pruning share one transaction, so a failing step also rolls
 * back the charge. Addresses are kept only as keyed digests. Pruning drops lapsed quota rows and
 * then deletes the oldest logs until the running total in log_totals fits bytesTotal.
 */
#include "clientlogstore.h"

#include "clock.h"
#include "credentials.h"
#include "database.h"
#include "sql.h"

ClientLogStore::ClientLogStore(Database &db, const Clock &clock, qint64 bytesPerAddress, qint64 bytesTotal)
    : m_db(db)
    , m_clock(clock)
    , m_bytesPerAddress(bytesPerAddress)
    , m_bytesTotal(bytesTotal)
{
}

void ClientLogStore::setKey(const QByteArray &key)
{
    m_key = key;
}

ClientLogStore::Outcome ClientLogStore::add(qint64 userId, const QString &address, const QString &content)
{
    // E.g. 1,000 UTF-8 bytes are charged 1,512. A single log above the per-address limit is
    // refused before the database is touched.
    const qint64 charge = content.toUtf8().size() + rowOverhead;
    if (charge > m_bytesPerAddress)
        return Outcome::OverQuota;
    const qint64 now = m_clock.nowSecs();
    const qint64 lapsed = now - quotaWindowSecs;
    QSqlDatabase db = m_db.connection();
    if (!Database::begin(db))
        return Outcome::Failed;
    // The address's day is charged and checked in one step; a day that has passed starts anew.
    const int charged = Sql::change(
        db,
        QStringLiteral("INSERT INTO log_quotas (subject, bytes, window_start) VALUES (?, ?, ?) "
                       "ON CONFLICT (subject) DO UPDATE SET "
                       "bytes = CASE WHEN log_quotas.window_start <= ? THEN ? ELSE log_quotas.bytes + ? END, "
                       "window_start = CASE WHEN log_quotas.window_start <= ? THEN ? "
                       "ELSE log_quotas.window_start END "
                       "WHERE log_quotas.window_start <= ? OR log_quotas.bytes + ? <= ?"),
        {Credentials::keyedDigest(m_key, QStringLiteral("log\n") + address), charge, now, lapsed, charge,
         charge, lapsed, now, lapsed, charge, m_bytesPerAddress});
    // The conditional update changes no row when the day is still running and bytes + charge would
    // pass the limit, e.g. 99,000 + 1,512 against 100,000; that is the OverQuota case, and any
    // other count is an error.
    if (charged != 1) {
        Database::rollback(db);
        return charged == 0 ? Outcome::OverQuota : Outcome::Failed;
    }
    // A logged-out upload stores a null user_id.
    const bool stored =
        Sql::change(db,
                    QStringLiteral(
                        "INSERT INTO client_logs (user_id, content, created_at, size) VALUES (?, ?, ?, ?)"),
                    {userId > 0 ? QVariant(userId) : QVariant(QVariant::LongLong), content, now, charge}) ==
            1 &&
        Sql::change(db, QStringLiteral("UPDATE log_totals SET bytes = bytes + ? WHERE id = 1"), {charge}) ==
            1 &&
        prune(now);
    if (stored && Database::commit(db))
        return Outcome::Stored;
    Database::rollback(db);
    return Outcome::Failed;
}

bool ClientLogStore::prune(qint64 now)
{
    QSqlDatabase db = m_db.connection();
    if (Sql::change(db, QStringLiteral("DELETE FROM log_quotas WHERE window_start <= ?"),
                    {now - quotaWindowSecs}) < 0)
        return false;
    // A missing totals row reads as -1, which skips the loop and makes prune fail.
    qint64 total =
        Sql::scalar(db, QStringLiteral("SELECT bytes FROM log_totals WHERE id = 1"), {}, -1).toLongLong();
    // The oldest logs go, a batch at a time, until the rest fit; the running total spares a scan
    // of every stored log on each upload.
    while (total > m_bytesTotal) {
        QSqlQuery q(db);
        if (!Sql::exec(q, QStringLiteral("SELECT id, size FROM client_logs ORDER BY id LIMIT 64")))
            return false;
        qint64 lastId = -1, freed = 0;
        // E.g. total 10,500, limit 10,000, oldest sizes 300 and 400: after both, 9,800 fits, so
        // the two are removed in one delete.
        while (total - freed > m_bytesTotal && q.next()) {
            lastId = q.value(0).toLongLong();
            freed += q.value(1).toLongLong();
        }
        // Ends the select before the delete runs.
        q.finish();
        if (lastId < 0) // a total that drifted from the rows: count again
            return Sql::change(db, QStringLiteral(
                                       "UPDATE log_totals SET bytes = "
                                       "(SELECT COALESCE(SUM(size), 0) FROM client_logs) WHERE id = 1")) == 1;
        if (Sql::change(db, QStringLiteral("DELETE FROM client_logs WHERE id <= ?"), {lastId}) < 0 ||
            Sql::change(db, QStringLiteral("UPDATE log_totals SET bytes = bytes - ? WHERE id = 1"),
                        {freed}) != 1)
            return false;
        total -= freed;
    }
    return total >= 0;
}
