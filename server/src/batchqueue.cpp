#include "batchqueue.h"

#include <set>

void BatchQueue::runAndWait(Entry *entry)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    entry->finished = m_arriving;
    m_pending.push_back(entry);
    if (m_idle > 0)
        m_wake.notify_one();
    const auto finished = entry->finished; // the entry may be gone once done is set
    finished->wait(lock, [entry] { return entry->done; });
}

std::vector<BatchQueue::Entry *> BatchQueue::take(size_t limit, size_t share)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_idle;
    m_wake.wait(lock, [this, share] {
        return m_stopping || (!m_pending.empty() && (m_running == 0 || m_pending.size() >= share));
    });
    --m_idle;
    std::vector<Entry *> batch;
    while (!m_pending.empty() && batch.size() < limit) {
        batch.push_back(m_pending.front());
        m_pending.pop_front();
    }
    // Those who come from now on wait for a later batch. (Entries left over past the limit keep
    // the signal they came with, and are woken, see they are not done, and wait again.)
    if (m_pending.empty())
        m_arriving = std::make_shared<std::condition_variable>();
    if (!batch.empty())
        ++m_running;
    return batch;
}

void BatchQueue::finish(const std::vector<Entry *> &batch)
{
    std::set<std::shared_ptr<std::condition_variable>> toWake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Entry *entry : batch) {
            toWake.insert(entry->finished);
            entry->done = true;
        }
        --m_running;
    }
    // A thread that waits for a share of its own may now take what is left.
    m_wake.notify_one();
    // Woken after the lock is let go, so that they do not wake only to wait for it.
    for (const auto &signal : toWake)
        signal->notify_all();
}

void BatchQueue::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
}
