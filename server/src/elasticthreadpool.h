// The service's worker threads: a floor that always runs, more while connections wait, down to
// the floor again when they are idle.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <httplib.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

/// A task queue for the HTTP listener. Each task serves one connection for as long as it stays
/// open, so a fixed pool lets as many slow peers as it has threads stop the service; this one
/// starts another thread whenever a task would wait, up to `ceiling`, and lets threads above
/// `floor` end after `idleExit` without work.
class ElasticThreadPool : public httplib::TaskQueue
{
public:
    ElasticThreadPool(int floor, int ceiling, std::chrono::milliseconds idleExit);
    ~ElasticThreadPool() override;
    ElasticThreadPool(const ElasticThreadPool &) = delete;
    ElasticThreadPool &operator=(const ElasticThreadPool &) = delete;

    void enqueue(std::function<void()> task) override;
    /// Runs what is queued, then ends and joins every thread.
    void shutdown() override;

    /// Every thread is busy at the ceiling and tasks are waiting: an idle keep-alive connection
    /// should make room.
    bool saturated() const;
    int threadCount() const;

private:
    void startThread();
    void work();

    const int m_floor;
    const int m_ceiling;
    const std::chrono::milliseconds m_idleExit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::map<std::thread::id, std::thread> m_threads;
    std::vector<std::thread> m_ended; ///< returned from work(), joined outside the lock
    int m_idle = 0;
    bool m_stopping = false;
};
