/*
 * A thread of its own runs passive SQLite checkpoints on a connection it takes from the Database.
 * `request` sets a flag and wakes it, and repeated calls before the next run merge into one
 * checkpoint. `waitUntilIdle` blocks until nothing is pending or running. The destructor sets the
 * stop flag and joins the thread.
 */
#include "sqlitecheckpointer.h"

#include "database.h"

#include <sqlite3.h>

// m_thread is declared last, so it starts only once the mutex, condition variables and flags that
// `loop` reads are built.
SqliteCheckpointer::SqliteCheckpointer(Database &database)
    : m_database(database)
    , m_thread([this] { loop(); })
{
}

SqliteCheckpointer::~SqliteCheckpointer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SqliteCheckpointer::request()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A pending request already covers this call.
    if (m_requested)
        return;
    m_requested = true;
    m_wake.notify_one();
}

void SqliteCheckpointer::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Stopping also ends the wait, so no caller stays blocked once the thread has ended.
    m_idle.wait(lock, [this] { return (!m_requested && !m_running) || m_stopping; });
}

int SqliteCheckpointer::completed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_completed;
}

void SqliteCheckpointer::loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        // A request still pending at stop is dropped, but a checkpoint under way finishes, because
        // the flag is read only here.
        if (m_stopping) {
            m_idle.notify_all();
            return;
        }
        // The flag is cleared before the run, so a request made during the checkpoint schedules
        // one more run after it.
        m_requested = false;
        m_running = true;
        lock.unlock();
        // This thread's own connection (opened on first use, closed when the thread ends).
        if (sqlite3 *handle = Database::sqliteHandle(m_database.connection())) {
            const int rc =
                sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            // SQLITE_BUSY is not logged.
            if (rc != SQLITE_OK && rc != SQLITE_BUSY)
                qWarning("sqlite: checkpoint: %s", sqlite3_errmsg(handle));
        }
        lock.lock();
        m_running = false;
        // This counts every pass, including ones that had no handle or failed.
        ++m_completed;
        m_idle.notify_all();
    }
}
