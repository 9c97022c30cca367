#include "sqlitewriter.h"

#include "database.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>

namespace
{
sqlite3 *handleOf(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QSQLITE") || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

/// Runs one of the few statements every batch runs, kept prepared with the connection.
bool execute(QSqlDatabase &db, const char *statement)
{
    QSqlQuery *q = Database::statement(db, QString::fromLatin1(statement));
    if (!q)
        return false;
    const bool ok = q->exec();
    q->finish();
    return ok;
}

/// The most writes one transaction carries: enough to share a commit among many callers, few
/// enough that none waits long.
constexpr size_t batchLimit = 64;
} // namespace

SqliteWriter::SqliteWriter(Database &database)
    : m_database(database)
    , m_thread([this] { loop(); })
{
}

SqliteWriter::~SqliteWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool SqliteWriter::autocommits(const QSqlDatabase &db)
{
    sqlite3 *handle = handleOf(db);
    return handle && sqlite3_get_autocommit(handle);
}

bool SqliteWriter::run(const Work &work)
{
    // Work already on this thread runs inside the writer's transaction; a statement reaching here
    // means that transaction ended early, and waiting for itself would never end.
    if (std::this_thread::get_id() == m_thread.get_id())
        return false;
    Job job;
    job.work = &work;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_pending.push_back(&job);
    if (m_idle)
        m_wake.notify_one();
    job.finished.wait(lock, [&job] { return job.done; });
    return job.committed;
}

void SqliteWriter::loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_idle = true;
        m_wake.wait(lock, [this] { return !m_pending.empty() || m_stopping; });
        m_idle = false;
        if (m_pending.empty())
            return;
        std::vector<Job *> batch;
        while (!m_pending.empty() && batch.size() < batchLimit) {
            batch.push_back(m_pending.front());
            m_pending.pop_front();
        }
        lock.unlock();
        runBatch(batch);
        lock.lock();
        for (Job *job : batch) {
            job->done = true;
            job->finished.notify_one();
        }
    }
}

void SqliteWriter::runBatch(const std::vector<Job *> &batch)
{
    QSqlDatabase db = m_database.connection();
    size_t next = 0;
    while (next < batch.size()) {
        // IMMEDIATE takes the write lock at once (waiting for another process's writer), so no
        // statement of the batch can fail for want of it.
        if (!db.isOpen() || !execute(db, "BEGIN IMMEDIATE"))
            return; // the rest stay uncommitted
        const size_t first = next;
        bool aborted = false;
        for (; next < batch.size() && !aborted; ++next) {
            (*batch[next]->work)(db);
            // Some errors (a full disk, an I/O error) roll the whole transaction back: what ran
            // before in it is lost, and what follows starts a new one.
            aborted = autocommits(db);
        }
        const bool committed = !aborted && execute(db, "COMMIT");
        if (!committed && !aborted)
            execute(db, "ROLLBACK");
        for (size_t i = first; i < next; ++i)
            batch[i]->committed = committed;
    }
}
