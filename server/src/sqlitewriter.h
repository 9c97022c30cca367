// The writes of one SQLite database, run on one thread and committed together.
#pragma once

#include <QSqlDatabase>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class Database;

/// SQLite commits one transaction at a time, and a commit costs far more than the insert in it
/// (every page written again to the log, the log's index updated, locks taken and released);
/// separate writers also make each other sleep and retry. So the service's single-statement
/// writes are handed to this thread, which runs those that arrive together in one transaction.
/// A caller returns only once its transaction has committed, so an accepted write is as durable
/// as before.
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

    /// Whether `db` is an SQLite connection outside any transaction (a statement on it would
    /// commit by itself).
    static bool autocommits(const QSqlDatabase &db);

private:
    struct Job {
        const Work *work = nullptr;
        bool committed = false;
        bool done = false;
        /// Its own, so that a finished batch wakes only its callers and not every one waiting.
        std::condition_variable finished;
    };
    void loop();
    /// Runs a batch in as few transactions as possible; marks each job's outcome.
    void runBatch(const std::vector<Job *> &batch);

    Database &m_database;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job *> m_pending;
    bool m_idle = false; ///< the writer waits for work: only then does a new job need to wake it
    bool m_stopping = false;
    std::thread m_thread;
};
