// The writes of one SQLite database, run on one thread and committed together.
#pragma once

#include "batchqueue.h"

#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class Database;
class SqliteCheckpointer;
struct sqlite3;

/// SQLite commits one transaction at a time, and a commit costs far more than the insert in it
/// (every page written again to the log, the log's index updated, locks taken and released);
/// separate writers also make each other sleep and retry. So the service's single-statement
/// writes are handed to this thread, which runs those that arrive together in one transaction.
/// A caller returns only once its transaction has committed, so an accepted write is as durable
/// as before. The log is copied back into the database file beside it (`SqliteCheckpointer`).
class SqliteWriter
{
public:
    using Work = std::function<void(QSqlDatabase &)>;

    explicit SqliteWriter(Database &database);
    /// Runs what is queued, then ends the thread.
    ~SqliteWriter();
    SqliteWriter(const SqliteWriter &) = delete;
    SqliteWriter &operator=(const SqliteWriter &) = delete;

    /// Runs `work` on the writer's connection inside a transaction, and returns whether that
    /// transaction committed.
    bool run(const Work &work);

    /// Runs a statement without values, kept prepared with the connection (the few every batch
    /// runs: transaction and savepoint statements); whether it succeeded.
    static bool execute(QSqlDatabase &db, const QString &statement);

    /// Whether `db` is an SQLite connection outside any transaction (a statement on it would
    /// commit by itself).
    static bool autocommits(const QSqlDatabase &db);

    /// Checkpoints run beside the writer so far.
    int checkpointsBeside() const;

    /// The log's length in pages from which a checkpoint is asked for beside the writer, and
    /// from which the writer checkpoints itself. A checkpoint beside a busy writer never catches
    /// up with the last commit, and the log starts over only after one that did; the writer's own
    /// copies what is left (little, the pages before were copied beside it) and lets it start
    /// over, so the log stays within about `ownCheckpointPages`.
    static constexpr int checkpointPages = 1000;
    static constexpr int ownCheckpointPages = 4000;

private:
    struct Job : BatchQueue::Entry {
        const Work *work = nullptr;
        bool committed = false;
    };
    void loop();
    /// Runs a batch in as few transactions as possible; marks each job's outcome.
    void runBatch(const std::vector<Job *> &batch);
    /// Called by SQLite after each commit with the log's length.
    static int committed(void *writer, sqlite3 *db, const char *name, int pages);

    Database &m_database;
    std::unique_ptr<SqliteCheckpointer> m_checkpointer;
    sqlite3 *m_hooked = nullptr; ///< the connection whose commits report to `committed`
    int m_checkpointAskedAt = 0; ///< the log's length when a checkpoint was last asked for
    BatchQueue m_queue;
    std::thread m_thread;
};
