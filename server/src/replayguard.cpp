#include "replayguard.h"

#include "clock.h"
#include "database.h"
#include "postgreswriter.h"
#include "sql.h"

ReplayGuard::ReplayGuard(Database &db, const Clock &clock, int windowSecs)
    : m_db(db)
    , m_clock(clock)
    , m_windowSecs(windowSecs)
{
}

bool ReplayGuard::isFresh(const QByteArray &timestamp) const
{
    if (timestamp.isEmpty() || timestamp.size() > 18)
        return false;
    for (const char c : timestamp) {
        if (c < '0' || c > '9')
            return false;
    }
    const qint64 sent = timestamp.toLongLong();
    const qint64 now = m_clock.nowSecs();
    return sent >= now - m_windowSecs && sent <= now + m_windowSecs;
}

ReplayGuard::Verdict ReplayGuard::admit(const QString &path, const QByteArray &timestamp,
                                        const QByteArray &sign, const Sql::Statement &condition)
{
    if (!isFresh(timestamp))
        return Stale;
    const qint64 now = m_clock.nowSecs();
    prune(now);
    QSqlDatabase db = m_db.connection();
    const bool conditional = !condition.text.isEmpty();
    // A condition is asked in the insert itself; on its own only when nothing was stored. (SQLite
    // needs a WHERE before ON CONFLICT in any case: it would read the ON as a join's.)
    const Sql::Statement insert =
        signInsert(path, timestamp, sign,
                   QStringLiteral("WHERE ") + (conditional ? condition.text : QStringLiteral("TRUE")));
    const int added = Sql::change(db, insert.text, insert.values + condition.values);
    if (added < 0)
        return StorageFailed;
    if (added == 1)
        return Fresh;
    if (conditional) {
        const QVariant held = Sql::scalar(
            db, QStringLiteral("SELECT CASE WHEN ") + condition.text + QStringLiteral(" THEN 1 ELSE 0 END"),
            condition.values);
        if (!held.isValid())
            return StorageFailed;
        if (held.toInt() != 1)
            return ConditionFailed;
    }
    return Replayed;
}

ReplayGuard::Verdict ReplayGuard::admitWith(const QString &path, const QByteArray &timestamp,
                                            const QByteArray &sign, const QVector<Sql::Statement> &writes,
                                            const QVector<Sql::Statement> &conditions)
{
    if (!isFresh(timestamp))
        return Stale;
    prune(m_clock.nowSecs());
    QString text = QStringLiteral("WITH ");
    QVariantList values;
    if (!conditions.isEmpty()) {
        const Sql::Statement all = Sql::allOf(conditions);
        text += QStringLiteral("held AS (SELECT 1 WHERE ") + all.text + QStringLiteral("), ");
        values += all.values;
    }
    const Sql::Statement insert =
        signInsert(path, timestamp, sign, conditions.isEmpty() ? QString() : QStringLiteral("FROM held"));
    text += QStringLiteral("admitted AS (") + insert.text + QStringLiteral(" RETURNING 1)");
    values += insert.values;
    // A data-modifying part of a WITH runs to its end whether or not the query reads it.
    for (int i = 0; i < writes.size(); ++i) {
        text += QStringLiteral(", write%1 AS (%2)").arg(i).arg(writes.at(i).text);
        values += writes.at(i).values;
    }
    text += QStringLiteral(" SELECT (SELECT COUNT(*) FROM admitted), ") +
            (conditions.isEmpty() ? QStringLiteral("1") : QStringLiteral("(SELECT COUNT(*) FROM held)"));
    // Sent with those of other callers: the statement is the whole of an upload's commit.
    QSqlRecord r;
    PostgresWriter *writer = m_db.postgresWriter();
    if (!writer || !writer->firstRow(text, values, &r) || r.isEmpty())
        return StorageFailed;
    if (r.value(1).toLongLong() != 1)
        return ConditionFailed;
    return r.value(0).toLongLong() == 1 ? Fresh : Replayed;
}

Sql::Statement ReplayGuard::signInsert(const QString &path, const QByteArray &timestamp,
                                       const QByteArray &sign, const QString &source) const
{
    // The signature stays remembered as long as its timestamp would still pass the window. The
    // signature covers the timestamp, so a replay comes with the same expiry and meets this key.
    return {QStringLiteral("INSERT INTO request_signs (path, sign, expires_at) SELECT ?, ?, ? ") + source +
                QStringLiteral(" ON CONFLICT (expires_at, path, sign) DO NOTHING"),
            {path, QString::fromLatin1(sign.toLower()), timestamp.toLongLong() + m_windowSecs}};
}

void ReplayGuard::prune(qint64 now)
{
    qint64 last = m_lastPrune.load();
    if (now - last < 60 && now >= last)
        return;
    if (!m_lastPrune.compare_exchange_strong(last, now))
        return; // another thread is pruning
    QSqlDatabase db = m_db.connection();
    Sql::change(db, QStringLiteral("DELETE FROM request_signs WHERE expires_at < ?"), {now});
}
