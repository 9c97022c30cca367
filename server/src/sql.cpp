#include "sql.h"

#include "database.h"
#include "postgresstatement.h"
#include "sqlitestatement.h"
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
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, Sql::storable(values.at(i)));
    if (!q.exec()) {
        qWarning("sql: %s: %s", qPrintable(sql.left(80)), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

/// A run query as the readers below see it, whichever way it ran.
struct QtRun {
    QSqlQuery &q;
    bool next() { return q.next(); }
    SqlRow row() const { return SqlRow(q); }
    int changes() const { return q.numRowsAffected(); }
};
/// A statement run through SQLite's or libpq's own interface.
template <class Statement> struct NativeRun {
    Statement &s;
    bool next() { return s.next(); }
    SqlRow row() const { return SqlRow(s); }
    int changes() const { return s.changes(); }
};

/// Runs `sql` on a statement of the database's own interface, reads it and finishes it.
template <class Statement, class Read>
void runNative(Statement &native, const QString &sql, const QVariantList &values, Read read)
{
    QString error;
    if (native.run(Sql::storable(values), &error)) {
        NativeRun<Statement> ran{native};
        read(ran);
    } else {
        qWarning("sql: %s: %s", qPrintable(sql.left(80)), qPrintable(error));
    }
    native.finish();
}

/// Runs `sql` on the thread's kept statement (or a new query when there is none), hands the run
/// to `read` and finishes it, which ends its read or write transaction. The kept statement is
/// SQLite's or libpq's own.
template <class Read>
void runKept(QSqlDatabase &db, const QString &sql, const QVariantList &values, Read read)
{
    if (SqliteStatement *native = Database::sqliteStatement(db, sql))
        return runNative(*native, sql, values, read);
    if (PostgresStatement *native = Database::postgresStatement(db, sql))
        return runNative(*native, sql, values, read);
    QSqlQuery *kept = Database::statement(db, sql);
    QSqlQuery own(db);
    if (!kept && !own.prepare(sql)) {
        qWarning("sql: prepare failed: %s: %s", qPrintable(sql.left(80)), qPrintable(own.lastError().text()));
        return;
    }
    QSqlQuery &q = kept ? *kept : own;
    if (run(q, sql, values)) {
        QtRun ran{q};
        read(ran);
    }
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

Sql::Statement Sql::allOf(const QVector<Statement> &conditions)
{
    Statement all;
    for (const Statement &c : conditions) {
        all.text +=
            (all.text.isEmpty() ? QStringLiteral("(") : QStringLiteral(" AND (")) + c.text + QLatin1Char(')');
        all.values += c.values;
    }
    return all;
}

QVariant Sql::storable(const QVariant &v)
{
    if (v.userType() != QMetaType::QString)
        return v;
    QString text = v.toString();
    if (text.isNull())
        text = QLatin1String("");
    if (text.contains(QChar(0)))
        text.remove(QChar(0));
    return text;
}

QVariantList Sql::storable(const QVariantList &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const QVariant &v : values)
        out.append(storable(v));
    return out;
}

bool Sql::exec(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql)) {
        qWarning("sql: prepare failed: %s: %s", qPrintable(sql.left(80)), qPrintable(q.lastError().text()));
        return false;
    }
    return run(q, sql, values);
}

bool Sql::each(QSqlDatabase &db, const QString &sql, const QVariantList &values,
               const std::function<void(const SqlRow &)> &row)
{
    bool ran = false;
    runKept(db, sql, values, [&](auto &q) {
        ran = true;
        while (q.next())
            row(q.row());
    });
    return ran;
}

QSqlRecord Sql::one(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlRecord r;
    auto read = [&r](auto &q) {
        if (q.next())
            r = q.row().record();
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
    auto read = [&v](auto &q) {
        if (q.next())
            v = q.row().value(0);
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
    if (!runWrite(db, sql, values, [&changed](auto &q) { changed = q.changes(); }))
        changed = -1;
    return changed;
}
