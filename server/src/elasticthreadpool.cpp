/*
 * A task queue whose threads grow from the floor toward the ceiling while tasks outnumber idle
 * threads. Workers share one mutex-guarded state: the queue, the idle count, the thread map and
 * the stop flag. A thread above the floor that times out with no work moves its own `std::thread`
 * into `m_ended`, and the next `enqueue` or `shutdown` joins it outside the lock.
 */
#include "elasticthreadpool.h"

ElasticThreadPool::ElasticThreadPool(int floor, int ceiling, std::chrono::milliseconds idleExit)
    : m_floor(std::max(1, floor))
    , m_ceiling(std::max(m_floor, ceiling))
    , m_idleExit(idleExit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_floor; ++i)
        startThread();
}

ElasticThreadPool::~ElasticThreadPool()
{
    shutdown();
}

void ElasticThreadPool::enqueue(std::function<void()> task)
{
    std::vector<std::thread> ended;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ended.swap(m_ended);
        m_tasks.push_back(std::move(task));
        // For example, with 2 idle threads and 3 queued tasks, one thread is added unless the pool
        // is already at the ceiling.
        if (int(m_tasks.size()) > m_idle && int(m_threads.size()) < m_ceiling)
            startThread();
    }
    m_wake.notify_one();
    // These threads have already left `work()`, so the join returns at once and needs no lock.
    for (std::thread &thread : ended)
        thread.join();
}

void ElasticThreadPool::shutdown()
{
    std::map<std::thread::id, std::thread> running;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        running.swap(m_threads);
    }
    m_wake.notify_all();
    for (auto &entry : running)
        entry.second.join();
    std::vector<std::thread> ended;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ended.swap(m_ended);
    }
    for (std::thread &thread : ended)
        thread.join();
}

bool ElasticThreadPool::saturated() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_threads.size()) >= m_ceiling && !m_tasks.empty();
}

int ElasticThreadPool::threadCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_threads.size());
}

void ElasticThreadPool::startThread()
{
    std::thread thread([this] { work(); });
    const std::thread::id id = thread.get_id();
    m_threads.emplace(id, std::move(thread));
}

void ElasticThreadPool::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idle;
        // `woken` is false only when the wait timed out with the queue empty and no stop
        // requested.
        const bool woken =
            m_wake.wait_for(lock, m_idleExit, [this] { return !m_tasks.empty() || m_stopping; });
        --m_idle;
        // The queue is checked before the stop flag, so `shutdown` still runs every queued task.
        if (!m_tasks.empty()) {
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        if (m_stopping)
            return;
        if (!woken && int(m_threads.size()) > m_floor) {
            // Hand our own thread object to whoever joins next; the join waits only for the
            // return below.
            auto self = m_threads.find(std::this_thread::get_id());
            if (self != m_threads.end()) {
                m_ended.push_back(std::move(self->second));
                m_threads.erase(self);
                return;
            }
        }
    }
}
