// Callers that wait while a writer thread runs their jobs, many at a time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

/// The hand-over between callers and the threads that run their jobs in batches. A caller
/// queues a job and waits; a thread takes what has arrived (up to a limit), runs it and marks it
/// done, which wakes the callers of that batch with one call.
class BatchQueue
{
public:
    /// A job as the queue sees it; the writer's own jobs derive from it.
    struct Entry {
        bool done = false;
        /// Woken once for all the callers that wait on it. The callers of one batch share one,
        /// so that a finished batch wakes its callers and no one else.
        std::shared_ptr<std::condition_variable> finished;
    };

    /// Queues `entry` and returns once a batch holding it is done.
    void runAndWait(Entry *entry);
    /// For a running thread: waits for jobs and takes up to `limit`; empty once stopped and
    /// nothing is left. While another thread runs a batch, it waits for `share` jobs: a second
    /// thread that took each job as it came would cut the batches small.
    std::vector<Entry *> take(size_t limit, size_t share = 1);
    /// Marks a batch done and wakes its callers.
    void finish(const std::vector<Entry *> &batch);
    /// Lets the threads end once the queue is empty.
    void stop();

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Entry *> m_pending;
    std::shared_ptr<std::condition_variable> m_arriving = std::make_shared<std::condition_variable>();
    int m_idle = 0;    ///< threads waiting for work: only then does a new job need to wake one
    int m_running = 0; ///< batches taken and not yet finished
    bool m_stopping = false;
};
