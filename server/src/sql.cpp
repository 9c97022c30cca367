#include "sql.h"

#include "database.h"
#include "sqlitewriter.h"

#include <QSqlError>

namespace
{
bool isWrite(const QString &sql)
{
    const QStringRef verb = sql.leftRef(sql.indexOf(QLatin1Char(' '))).trimmed();
    for (const char *w : {"INSERT", "UPDATE", "DELETE", "REPLACE"}) {
        if (verb.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

namespace
{
/// Binds `values` in order to a prepared query and runs it; logs and returns false on error.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        if (v.userType() != QMetaType::QString) {
            q.bindValue(i, v);
            continue;
        }
        QString text = v.toString();
        // A null QString would bind as SQL NULL; texts are stored as empty strings instead.
        if (text.isNull())
            text = QLatin1String("");
        // PostgreSQL cannot hold a NUL in text (its driver cuts the statement there), and no text
        // we keep means anything by one: both back ends store the text without them.
        if (text.contains(QChar(0)))
            text.remove(QChar(0));
        q.bindValue(i, text);
    }
    if (!q.exec()) {
        qWarning("sql: %s: %s", qPrintable(sql.left(80)), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

/// Runs `sql` on the thread's kept statement (or a new query when there is none), hands it to
/// `read` and finishes it, which ends its read or write transaction.
template <class Read>
void runKept(QSqlDatabase &db, const QString &sql, const QVariantList &values, Read read)
{
    QSqlQuery *kept = Database::statement(db, sql);
    QSqlQuery own(db);
    if (!kept && !own.prepare(sql)) {
        qWarning("sql: prepare failed: %s: %s", qPrintable(sql.left(80)), qPrintable(own.lastError().text()));
        return;
    }
    QSqlQuery &q = kept ? *kept : own;
    if (run(q, sql, values))
        read(q);
    q.finish();
}

/// Runs a statement that may write: on an SQLite connection outside a transaction through the
/// database's writer (its commit shared with other writes), else on `db`. False when the write's
/// transaction did not commit.
template <class Read>
bool runWrite(QSqlDatabase &db, const QString &sql, const QVariantList &values, Read read)
{
    SqliteWriter *writer = SqliteWriter::autocommits(db) ? Database::writer(db) : nullptr;
    if (!writer) {
        runKept(db, sql, values, read);
        return true;
    }
    return writer->run([&](QSqlDatabase &own) { runKept(own, sql, values, read); });
}
} // namespace

bool Sql::exec(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql)) {
        qWarning("sql: prepare failed: %s: %s", qPrintable(sql.left(80)), qPrintable(q.lastError().text()));
        return false;
    }
    return run(q, sql, values);
}

bool Sql::each(QSqlDatabase &db, const QString &sql, const QVariantList &values,
               const std::function<void(const QSqlQuery &)> &row)
{
    bool ran = false;
    runKept(db, sql, values, [&](QSqlQuery &q) {
        ran = true;
        while (q.next())
            row(q);
    });
    return ran;
}

QSqlRecord Sql::one(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlRecord r;
    auto read = [&r](QSqlQuery &q) {
        if (q.next())
            r = q.record();
    };
    if (!isWrite(sql))
        runKept(db, sql, values, read);
    else if (!runWrite(db, sql, values, read))
        r = QSqlRecord();
    return r;
}

QVariant Sql::scalar(QSqlDatabase &db, const QString &sql, const QVariantList &values,
                     const QVariant &fallback)
{
    QVariant v = fallback;
    auto read = [&v](QSqlQuery &q) {
        if (q.next())
            v = q.value(0);
    };
    if (!isWrite(sql))
        runKept(db, sql, values, read);
    else if (!runWrite(db, sql, values, read))
        v = fallback;
    return v;
}

int Sql::change(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    int changed = -1;
    if (!runWrite(db, sql, values, [&changed](QSqlQuery &q) { changed = q.numRowsAffected(); }))
        changed = -1;
    return changed;
}
