// The HTTP listener with the limits a public service needs against slow or greedy peers.
#pragma once

#include "connectionstream.h"

#include <atomic>
#include <chrono>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>

class ElasticThreadPool;

/// An httplib server that serves each connection itself: every request has a deadline and a
/// byte budget (`ConnectionStream`), one address holds at most `perAddress` connections at once
/// (further ones get 503 and are closed), the worker pool grows from `threads` to `maxThreads`
/// while connections wait, and an idle keep-alive connection gives its worker up when the pool is
/// full and others wait.
class GuardedHttpServer : public httplib::Server
{
public:
    struct Limits {
        int threads = 8;
        int maxThreads = 64;
        int perAddress = 32; ///< 0: no limit
        ConnectionStream::Limits request;
        std::chrono::milliseconds idleThreadExit{10000};
    };

    explicit GuardedHttpServer(const Limits &limits);

    /// Binds like `bind_to_port` (`port` 0: any free port) with a listen backlog the size the
    /// system allows; the bound port, or -1.
    int bind(const std::string &host, int port);

    /// Whether the request being served on this thread was cut for its deadline or its size
    /// (for the status of the error reply).
    static bool requestTimedOut();
    static bool requestOverBudget();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool admit(const std::string &address);
    void release(const std::string &address);

    const Limits m_limits;
    std::atomic<ElasticThreadPool *> m_pool{nullptr}; ///< owned by the listener while it runs
    std::mutex m_mutex;
    std::map<std::string, int> m_connections;
};
