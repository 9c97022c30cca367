// Storage connections: one Qt SQL connection per thread, SQLite or PostgreSQL through one code path.
#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>

class PostgresStatement;
class PostgresWriter;
class ServiceConfig;
class SqliteStatement;
class SqliteWriter;
struct KeptSqlite;
struct sqlite3;
struct pg_conn;

/// Hands every thread its own connection (Qt SQL connections must stay in the thread that
/// opened them). The connection is named after the database instance and the thread, cached
/// in a thread_local, dropped when the thread ends and, for any still left, by
/// `removeConnections()` when the service stops.
class Database
{
public:
    explicit Database(const ServiceConfig &config);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// The calling thread's open connection; an invalid or closed one when the database is
    /// unreachable (`lastError()` tells why).
    QSqlDatabase connection();
    bool isPostgres() const { return m_driver == QLatin1String("QPSQL"); }
    QString lastError() const;

    /// Runs `work` so that all it stores commits at once, or none of it: on SQLite as one job of
    /// the writer (on the writer's thread and connection, sharing its commit with other writes),
    /// on PostgreSQL in a transaction of the calling thread's connection. `work` returns whether
    /// its changes are to be kept; false undoes them. Returns whether they were committed.
    /// `work` may not open a transaction of its own.
    bool inOneCommit(const std::function<bool()> &work);
    /// A transaction on `db`, this thread's connection: begun, committed, undone. While one is
    /// open, a connection PostgreSQL has cut is left as it is, so the transaction's later
    /// statements fail with it, instead of being opened again under it, where they would run and
    /// commit on their own.
    static bool begin(QSqlDatabase &db);
    static bool commit(QSqlDatabase &db);
    static void rollback(QSqlDatabase &db);

    /// Closes and removes every connection this instance still has open.
    void removeConnections();

    /// The calling thread's query for `sql` on `db`, prepared the first time and kept with the
    /// connection, so that a statement run again is neither parsed nor (with PostgreSQL) prepared
    /// and released again; null when `db` is not this thread's connection of a Database or the
    /// statement does not prepare. The caller finishes it before the next use.
    static QSqlQuery *statement(const QSqlDatabase &db, const QString &sql);
    /// The SQLite handle of `db`; null when it is not an open SQLite connection.
    static sqlite3 *sqliteHandle(const QSqlDatabase &db);
    /// Like `statement`, SQLite's own statement for `sql`, when `db` is an SQLite connection of
    /// this thread; null otherwise or when it does not prepare.
    static SqliteStatement *sqliteStatement(const QSqlDatabase &db, const QString &sql);
    /// The libpq connection of `db`; null when it is not an open PostgreSQL connection.
    static pg_conn *postgresHandle(const QSqlDatabase &db);
    /// Like `sqliteStatement`, a statement prepared through libpq, when `db` is a PostgreSQL
    /// connection of this thread; null otherwise or when it does not prepare.
    static PostgresStatement *postgresStatement(const QSqlDatabase &db, const QString &sql);
    /// The writer of the Database whose connection on this thread is `db` (started on first use),
    /// when that is an SQLite database; null otherwise.
    static SqliteWriter *writer(const QSqlDatabase &db);
    /// The writer of one-statement uploads of this database (started on first use), when it is a
    /// PostgreSQL database; null otherwise.
    PostgresWriter *postgresWriter();
    /// Sets host, port, database and user of `db` from libpq-style "key=value" pairs; the
    /// password stays out of them (PGPASSWORD).
    static void applyPostgresOptions(QSqlDatabase &db, const QString &options);

private:
    QSqlDatabase open(const QString &name);
    void forget(const QString &name);

    friend struct ThreadConnections;
    const quint64 m_id;
    const QString m_driver;
    const QString m_sqliteFile;
    const QString m_postgresOptions;
    mutable QMutex m_mutex;
    QSet<QString> m_names;
    QHash<QString, std::shared_ptr<KeptSqlite>> m_sqliteStatements; ///< by connection name
    QString m_lastError;
    std::unique_ptr<SqliteWriter> m_writer;           ///< under m_mutex
    std::unique_ptr<PostgresWriter> m_postgresWriter; ///< under m_mutex
};
