// Copies the SQLite write-ahead log back into the database file, beside the writer.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class Database;

/// SQLite copies its log back into the database file (a checkpoint) inside the commit that makes
/// the log long enough: every page written again and two syncs, while every caller waiting on
/// that commit, and every write behind it, waits too. Here a thread of its own does it while the
/// writer goes on (a passive checkpoint takes no lock a writer needs).
class SqliteCheckpointer
{
public:
    explicit SqliteCheckpointer(Database &database);
    /// Ends the thread (a checkpoint under way is finished first).
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer &) = delete;
    SqliteCheckpointer &operator=(const SqliteCheckpointer &) = delete;

    /// Asks for a checkpoint soon; cheap enough to call after every commit.
    void request();
    /// Returns once no checkpoint runs or waits to run here: SQLite lets one checkpoint run at a
    /// time and refuses a second one at once instead of waiting for it.
    void waitUntilIdle();
    /// Checkpoints run so far.
    int completed() const;

private:
    void loop();

    Database &m_database;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_requested = false;
    bool m_running = false;
    bool m_stopping = false;
    int m_completed = 0;
    std::thread m_thread;
};
