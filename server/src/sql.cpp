#include "sql.h"

#include "database.h"
#include <QHash>
#include <QMutex>
#include <QSqlDriver>

#include <QSqlError>
#include <sqlite3.h>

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

/// Writers of one SQLite file in this process take turns here. SQLite lets one writer in at a
/// time and makes the others sleep and retry (a millisecond and more each time), which under load
/// cost many times the writes themselves. A statement inside an explicit transaction does not
/// wait here: its transaction may already hold SQLite's lock, which a waiting writer would need.
class SqliteWriteTurn
{
public:
    SqliteWriteTurn(QSqlDatabase &db, bool write)
    {
        if (!write || db.driverName() != QLatin1String("QSQLITE"))
            return;
        const QVariant handle = db.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
        if (!connection || !sqlite3_get_autocommit(connection))
            return;
        static QMutex registryMutex;
        static QHash<QString, QMutex *> byFile;
        {
            QMutexLocker lock(&registryMutex);
            QMutex *&mutex = byFile[db.databaseName()];
            if (!mutex)
                mutex = new QMutex; // one per file for the life of the process
            m_mutex = mutex;
        }
        m_mutex->lock();
    }
    ~SqliteWriteTurn()
    {
        if (m_mutex)
            m_mutex->unlock();
    }
    SqliteWriteTurn(const SqliteWriteTurn &) = delete;
    SqliteWriteTurn &operator=(const SqliteWriteTurn &) = delete;

private:
    QMutex *m_mutex = nullptr;
};
} // namespace

namespace
{
/// Binds `values` in order to a prepared query and runs it; logs and returns false on error.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // A null QString would bind as SQL NULL; texts are stored as empty strings instead.
        if (v.userType() == QMetaType::QString && v.toString().isNull())
            q.bindValue(i, QString(QLatin1String("")));
        else
            q.bindValue(i, v);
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
void runKept(QSqlDatabase &db, const QString &sql, const QVariantList &values, bool write, Read read)
{
    QSqlQuery *kept = Database::statement(db, sql);
    QSqlQuery own(db);
    if (!kept && !own.prepare(sql)) {
        qWarning("sql: prepare failed: %s: %s", qPrintable(sql.left(80)), qPrintable(own.lastError().text()));
        return;
    }
    QSqlQuery &q = kept ? *kept : own;
    SqliteWriteTurn turn(db, write);
    if (run(q, sql, values))
        read(q);
    q.finish();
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

QSqlRecord Sql::one(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlRecord r;
    runKept(db, sql, values, isWrite(sql), [&r](QSqlQuery &q) {
        if (q.next())
            r = q.record();
    });
    return r;
}

QVariant Sql::scalar(QSqlDatabase &db, const QString &sql, const QVariantList &values,
                     const QVariant &fallback)
{
    QVariant v = fallback;
    runKept(db, sql, values, isWrite(sql), [&v](QSqlQuery &q) {
        if (q.next())
            v = q.value(0);
    });
    return v;
}

int Sql::change(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    int changed = -1;
    runKept(db, sql, values, true, [&changed](QSqlQuery &q) { changed = q.numRowsAffected(); });
    return changed;
}
