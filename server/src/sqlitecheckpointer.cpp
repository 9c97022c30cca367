#include "sqlitecheckpointer.h"

#include "database.h"

#include <sqlite3.h>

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
    if (m_requested)
        return;
    m_requested = true;
    m_wake.notify_one();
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
        if (m_stopping)
            return;
        m_requested = false;
        lock.unlock();
        // This thread's own connection (opened on first use, closed when the thread ends).
        if (sqlite3 *handle = Database::sqliteHandle(m_database.connection())) {
            const int rc =
                sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            if (rc != SQLITE_OK && rc != SQLITE_BUSY)
                qWarning("sqlite: checkpoint: %s", sqlite3_errmsg(handle));
        }
        lock.lock();
        ++m_completed;
    }
}
