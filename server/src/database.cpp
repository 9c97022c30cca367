#include "database.h"

#include "postgresstatement.h"
#include "postgreswriter.h"
#include "serviceconfig.h"
#include "sqlitestatement.h"
#include "sqlitewriter.h"

#include <QHash>
#include <QSharedPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <chrono>
#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <unordered_map>

namespace
{
std::atomic<quint64> nextDatabaseId{1};
} // namespace

/// Statements prepared through a database's own interface on one connection, by text.
template <class Handle, class Statement> struct KeptStatements {
    Handle *handle = nullptr; ///< the connection they were prepared on
    std::unordered_map<QString, std::unique_ptr<Statement>> statements;
    quint64 prepared = 0; ///< statements prepared so far on `handle`

    /// The statement for `sql`, prepared by `prepare(handle, sql, number, error)` the first time
    /// (`number` counts the connection's preparations from 1); null, with `error` set, when it
    /// does not prepare.
    template <class Prepare>
    Statement *get(Handle *connection, const QString &sql, QString *error, Prepare prepare)
    {
        if (handle != connection) {
            // Opened again since: what was prepared belongs to the connection before.
            statements.clear();
            handle = connection;
            prepared = 0;
        }
        auto found = statements.find(sql);
        if (found != statements.end())
            return found->second.get();
        // The same bound as the Qt statements: the service's own texts are a bounded set.
        if (statements.size() >= 512)
            statements.clear();
        std::unique_ptr<Statement> made = prepare(handle, sql, ++prepared, error);
        if (!made)
            return nullptr;
        return statements.emplace(sql, std::move(made)).first->second.get();
    }
};

/// SQLite's own statements kept on one SQLite connection. Shared with the Database, which
/// finalizes them before it closes a connection of a thread still running (SQLite does not close
/// a connection that has statements left).
struct KeptSqlite : KeptStatements<sqlite3, SqliteStatement> {
};

/// Statements prepared through libpq on one PostgreSQL connection. They are named on the server
/// by their number (a name is not used twice on a connection); they end with the connection and
/// need nothing done before it closes.
struct KeptPostgres : KeptStatements<PGconn, PostgresStatement> {
};

/// One connection of the current thread and the statements prepared on it.
struct ThreadConnection {
    Database *database = nullptr;
    QString name;
    QHash<QString, QSharedPointer<QSqlQuery>> statements;
    std::shared_ptr<KeptSqlite> sqlite;     ///< null on PostgreSQL
    std::shared_ptr<KeptPostgres> postgres; ///< null on SQLite
    /// When the connection's socket was last looked at for a cut (PostgreSQL).
    std::chrono::steady_clock::time_point socketCheckedAt;
};

/// The connections opened by the current thread, by database instance; removed at thread end.
struct ThreadConnections {
    QHash<quint64, ThreadConnection> byDatabase;
    ~ThreadConnections()
    {
        for (ThreadConnection &entry : byDatabase) {
            entry.statements.clear(); // before their connection goes
            if (entry.sqlite)
                entry.sqlite->statements.clear();
            entry.postgres.reset();
            {
                QSqlDatabase db = QSqlDatabase::database(entry.name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(entry.name);
            entry.database->forget(entry.name);
        }
    }
};

namespace
{
thread_local ThreadConnections threadConnections;
}

Database::Database(const ServiceConfig &config)
    : m_id(nextDatabaseId++)
    , m_driver(config.dbDriver)
    , m_sqliteFile(config.sqliteFile)
    , m_postgresOptions(config.postgresOptions)
{
}

Database::~Database()
{
    removeConnections();
}

namespace
{
/// Transactions begun through Database::begin on this thread and not yet ended.
thread_local int openTransactions = 0;

/// Whether PostgreSQL has cut `entry`'s connection `db`: a restart of the server, or an
/// administrator ending the session. An idle connection learns of it only by reading: the
/// server's farewell, and the end of the stream, wait on its socket. The service never listens for
/// notifications, so anything the server sends unasked to an idle connection is taken for that
/// farewell (at worst, a connection opened again for nothing). A request hands the connection out
/// for each of its statements: the socket is looked at once in the same moment, not each time.
bool cutByServer(ThreadConnection &entry, const QSqlDatabase &db)
{
    PGconn *connection = Database::postgresHandle(db);
    if (!connection)
        return false;
    if (PQstatus(connection) == CONNECTION_BAD)
        return true;
    if (PQtransactionStatus(connection) != PQTRANS_IDLE)
        return false; // in use: the statement running on it sees the failure itself
    const auto now = std::chrono::steady_clock::now();
    if (now - entry.socketCheckedAt < std::chrono::milliseconds(1))
        return false;
    entry.socketCheckedAt = now;
    pollfd socket{PQsocket(connection), POLLIN, 0};
    return poll(&socket, 1, 0) > 0;
}
} // namespace

QSqlDatabase Database::connection()
{
    auto it = threadConnections.byDatabase.find(m_id);
    if (it != threadConnections.byDatabase.end()) {
        QSqlDatabase db = QSqlDatabase::database(it->name, false);
        // Within a transaction the connection stays as it is, whatever became of it: opened again
        // under the transaction, its later statements would run and commit on their own.
        if (openTransactions > 0)
            return db;
        const bool open = db.isOpen();
        if (open && !(isPostgres() && cutByServer(*it, db)))
            return db;
        if (open)
            qWarning("sql: PostgreSQL cut the connection; connecting again");
        // What was prepared went with the old connection (Qt closes one it finds broken itself).
        it->statements.clear();
        if (it->postgres)
            *it->postgres = KeptPostgres();
        if (it->sqlite)
            it->sqlite->statements.clear();
        if (open)
            db.close();
        if (db.open())
            return db;
        QMutexLocker lock(&m_mutex);
        m_lastError = db.lastError().text();
        return db;
    }
    const QString name =
        QStringLiteral("mz%1-thread%2").arg(m_id).arg(quintptr(QThread::currentThreadId()), 0, 16);
    std::shared_ptr<KeptSqlite> sqlite = isPostgres() ? nullptr : std::make_shared<KeptSqlite>();
    {
        QMutexLocker lock(&m_mutex);
        m_names.insert(name);
        if (sqlite)
            m_sqliteStatements.insert(name, sqlite);
    }
    threadConnections.byDatabase.insert(
        m_id,
        ThreadConnection{this, name, {}, sqlite, isPostgres() ? std::make_shared<KeptPostgres>() : nullptr});
    return open(name);
}

QSqlDatabase Database::open(const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_driver, name);
    if (isPostgres()) {
        applyPostgresOptions(db, m_postgresOptions);
    } else {
        db.setDatabaseName(m_sqliteFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db.open()) {
        QMutexLocker lock(&m_mutex);
        m_lastError = db.lastError().text();
        return db;
    }
    if (!isPostgres()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    return db;
}

void Database::applyPostgresOptions(QSqlDatabase &db, const QString &options)
{
    const QStringList pairs = options.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const int eq = pair.indexOf(QLatin1Char('='));
        const QString key = pair.left(eq), value = pair.mid(eq + 1);
        if (key == QLatin1String("host"))
            db.setHostName(value);
        else if (key == QLatin1String("port"))
            db.setPort(value.toInt());
        else if (key == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else if (key == QLatin1String("user"))
            db.setUserName(value);
    }
}

QString Database::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

void Database::forget(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_names.remove(name);
    m_sqliteStatements.remove(name);
}

namespace
{
/// This thread's entry for the connection `db`; null when `db` is none of this thread's.
ThreadConnection *entryOf(const QSqlDatabase &db)
{
    const QString name = db.connectionName();
    for (ThreadConnection &entry : threadConnections.byDatabase) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

/// The native connection behind `db` when it is an open connection of `driver`, whose handle
/// Qt names `type`.
template <class Handle> Handle *driverHandle(const QSqlDatabase &db, QLatin1String driver, const char *type)
{
    if (!db.driver() || db.driverName() != driver)
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), type) != 0)
        return nullptr;
    return *static_cast<Handle *const *>(handle.constData());
}
} // namespace

QSqlQuery *Database::statement(const QSqlDatabase &db, const QString &sql)
{
    if (ThreadConnection *entry = entryOf(db)) {
        QSharedPointer<QSqlQuery> &q = entry->statements[sql];
        if (!q) {
            // The statements are the service's own texts, a bounded set; the bound guards
            // against one built from data by mistake.
            if (entry->statements.size() > 512) {
                entry->statements.clear();
                return statement(db, sql);
            }
            q = QSharedPointer<QSqlQuery>::create(db);
            if (!q->prepare(sql)) {
                entry->statements.remove(sql);
                return nullptr;
            }
        }
        return q.data();
    }
    return nullptr;
}

sqlite3 *Database::sqliteHandle(const QSqlDatabase &db)
{
    return driverHandle<sqlite3>(db, QLatin1String("QSQLITE"), "sqlite3*");
}

SqliteStatement *Database::sqliteStatement(const QSqlDatabase &db, const QString &sql)
{
    ThreadConnection *entry = entryOf(db);
    sqlite3 *handle = sqliteHandle(db);
    if (!entry || !entry->sqlite || !handle)
        return nullptr;
    QString error; // the caller's fallback to Qt's statement reports why
    return entry->sqlite->get(handle, sql, &error,
                              [](sqlite3 *connection, const QString &text, quint64, QString *why) {
                                  return SqliteStatement::prepare(connection, text, why);
                              });
}

PGconn *Database::postgresHandle(const QSqlDatabase &db)
{
    return driverHandle<PGconn>(db, QLatin1String("QPSQL"), "PGconn*");
}

PostgresStatement *Database::postgresStatement(const QSqlDatabase &db, const QString &sql)
{
    ThreadConnection *entry = entryOf(db);
    PGconn *handle = postgresHandle(db);
    if (!entry || !entry->postgres || !handle)
        return nullptr;
    QString error;
    PostgresStatement *statement = entry->postgres->get(
        handle, sql, &error, [](PGconn *connection, const QString &text, quint64 number, QString *why) {
            return PostgresStatement::prepare(connection, text, "mz_kept_" + QByteArray::number(number), why);
        });
    if (!statement)
        qWarning("sql: prepare failed: %s: %s", qPrintable(sql.left(80)), qPrintable(error));
    return statement;
}

SqliteWriter *Database::writer(const QSqlDatabase &db)
{
    ThreadConnection *entry = entryOf(db);
    if (!entry || entry->database->isPostgres())
        return nullptr;
    Database *d = entry->database;
    QMutexLocker lock(&d->m_mutex);
    if (!d->m_writer)
        d->m_writer = std::make_unique<SqliteWriter>(*d);
    return d->m_writer.get();
}

PostgresWriter *Database::postgresWriter()
{
    if (!isPostgres())
        return nullptr;
    QMutexLocker lock(&m_mutex);
    if (!m_postgresWriter)
        m_postgresWriter = std::make_unique<PostgresWriter>(*this);
    return m_postgresWriter.get();
}

bool Database::inOneCommit(const std::function<bool()> &work)
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return false;
    if (SqliteWriter *w = writer(db)) {
        bool kept = false;
        const bool committed = w->run([&](QSqlDatabase &own) {
            // A savepoint keeps the job whole within the writer's shared transaction; its
            // statements are kept prepared, as every upload runs them.
            auto run = [&own](const QString &sql) { return SqliteWriter::execute(own, sql); };
            if (!run(QStringLiteral("SAVEPOINT request")))
                return;
            kept = work();
            if (SqliteWriter::autocommits(own))
                return; // an error ended the shared transaction; the writer reports it
            if (!kept)
                run(QStringLiteral("ROLLBACK TO request"));
            run(QStringLiteral("RELEASE request"));
        });
        return committed && kept;
    }
    if (!begin(db))
        return false;
    if (work() && commit(db))
        return true;
    rollback(db);
    return false;
}

bool Database::begin(QSqlDatabase &db)
{
    if (!db.transaction())
        return false;
    ++openTransactions;
    return true;
}

bool Database::commit(QSqlDatabase &db)
{
    if (!db.commit())
        return false; // the caller undoes it
    openTransactions = qMax(0, openTransactions - 1);
    return true;
}

void Database::rollback(QSqlDatabase &db)
{
    db.rollback();
    openTransactions = qMax(0, openTransactions - 1);
}

void Database::removeConnections()
{
    // The writer first: it ends its own connection with its thread.
    std::unique_ptr<SqliteWriter> writer;
    std::unique_ptr<PostgresWriter> postgresWriter;
    {
        QMutexLocker lock(&m_mutex);
        writer.swap(m_writer);
        postgresWriter.swap(m_postgresWriter);
    }
    writer.reset();
    postgresWriter.reset();

    threadConnections.byDatabase.remove(m_id);
    QSet<QString> names;
    QHash<QString, std::shared_ptr<KeptSqlite>> sqliteStatements;
    {
        QMutexLocker lock(&m_mutex);
        names.swap(m_names);
        sqliteStatements.swap(m_sqliteStatements);
    }
    for (const QString &name : qAsConst(names)) {
        if (const auto kept = sqliteStatements.value(name))
            kept->statements.clear();
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}
