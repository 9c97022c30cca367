#include "sqlitewriter.h"

#include "database.h"
#include "sqlitecheckpointer.h"
#include "sqlitestatement.h"

#include <QVariant>
#include <sqlite3.h>

namespace
{

/// The most writes one transaction carries: enough to share a commit among many callers, few
/// enough that none waits long.
constexpr size_t batchLimit = 64;
} // namespace

SqliteWriter::SqliteWriter(Database &database)
    : m_database(database)
    , m_checkpointer(std::make_unique<SqliteCheckpointer>(database))
    , m_thread([this] { loop(); })
{
}

SqliteWriter::~SqliteWriter()
{
    m_queue.stop();
    m_thread.join();
    m_checkpointer.reset();
}

bool SqliteWriter::execute(QSqlDatabase &db, const QString &statement)
{
    SqliteStatement *s = Database::sqliteStatement(db, statement);
    if (!s)
        return false;
    QString error;
    const bool ok = s->run({}, &error);
    s->finish();
    return ok;
}

bool SqliteWriter::autocommits(const QSqlDatabase &db)
{
    sqlite3 *handle = Database::sqliteHandle(db);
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
    m_queue.runAndWait(&job);
    return job.committed;
}

void SqliteWriter::loop()
{
    for (;;) {
        const std::vector<BatchQueue::Entry *> taken = m_queue.take(batchLimit);
        if (taken.empty())
            return;
        std::vector<Job *> batch;
        for (BatchQueue::Entry *entry : taken)
            batch.push_back(static_cast<Job *>(entry));
        runBatch(batch);
        m_queue.finish(taken);
    }
}

int SqliteWriter::checkpointsBeside() const
{
    return m_checkpointer->completed();
}

int SqliteWriter::committed(void *writer, sqlite3 *db, const char *name, int pages)
{
    SqliteWriter &self = *static_cast<SqliteWriter *>(writer);
    if (pages < self.m_checkpointAskedAt)
        self.m_checkpointAskedAt = 0; // the log has started over
    if (pages >= ownCheckpointPages) {
        // The checkpoints beside did not keep up (a busy machine): this one waits for the one
        // running beside it (SQLite would refuse it meanwhile), so that the log starts over and
        // stays within its bound.
        self.m_checkpointer->waitUntilIdle();
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    } else if (pages >= self.m_checkpointAskedAt + checkpointPages) {
        // Once per `checkpointPages` new pages: each checkpoint syncs the log and the file, which
        // is worth it for many pages and not for the few of one commit.
        self.m_checkpointAskedAt = pages;
        self.m_checkpointer->request();
    }
    return SQLITE_OK;
}

void SqliteWriter::runBatch(const std::vector<Job *> &batch)
{
    QSqlDatabase db = m_database.connection();
    sqlite3 *handle = Database::sqliteHandle(db);
    if (handle && handle != m_hooked) {
        // In place of SQLite's own checkpoint in the commit.
        sqlite3_wal_hook(handle, &SqliteWriter::committed, this);
        // A log that grew long under a burst is cut back when it starts over.
        const QByteArray limit = "PRAGMA journal_size_limit=" + QByteArray::number(ownCheckpointPages * 4096);
        sqlite3_exec(handle, limit.constData(), nullptr, nullptr, nullptr);
        m_hooked = handle;
    }
    size_t next = 0;
    while (next < batch.size()) {
        // IMMEDIATE takes the write lock at once (waiting for another process's writer), so no
        // statement of the batch can fail for want of it.
        if (!db.isOpen() || !execute(db, QStringLiteral("BEGIN IMMEDIATE")))
            return; // the rest stay uncommitted
        const size_t first = next;
        bool aborted = false;
        for (; next < batch.size() && !aborted; ++next) {
            (*batch[next]->work)(db);
            // Some errors (a full disk, an I/O error) roll the whole transaction back: what ran
            // before in it is lost, and what follows starts a new one.
            aborted = autocommits(db);
        }
        const bool committed = !aborted && execute(db, QStringLiteral("COMMIT"));
        if (!committed && !aborted)
            execute(db, QStringLiteral("ROLLBACK"));
        for (size_t i = first; i < next; ++i)
            batch[i]->committed = committed;
    }
}
