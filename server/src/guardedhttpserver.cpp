#include "guardedhttpserver.h"

#include "elasticthreadpool.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
thread_local const ConnectionStream *currentStream = nullptr;

const std::string busyReply = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n"
                              "Content-Length: 11\r\nConnection: close\r\n\r\nServer busy";
/// After these replies part of the request may still be unread: the connection ends rather than
/// read the rest as the next request.
bool mayHaveUnreadBody(const ConnectionStream &stream)
{
    const int status = stream.lastStatus();
    return stream.timedOut() || stream.overBudget() || status == 400 || status == 408 || status == 411 ||
           status == 413 || status == 414 || status == 431;
}

/// Ends the connection so that the last reply reaches the peer: closing with unread input would
/// reset the connection and could discard the reply (a 413 or 503 sent before the request was
/// read). What is still arriving is read and dropped for a moment.
void closeGently(socket_t sock)
{
    ::shutdown(sock, SHUT_WR);
    char sink[4096];
    for (size_t dropped = 0; dropped < 256 * 1024;) {
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            break;
        const ssize_t n = ::recv(sock, sink, sizeof(sink), MSG_DONTWAIT);
        if (n <= 0)
            break;
        dropped += size_t(n);
    }
    ::close(sock);
}
} // namespace

GuardedHttpServer::GuardedHttpServer(const Limits &limits)
    : m_limits(limits)
{
    new_task_queue = [this] {
        auto *pool = new ElasticThreadPool(m_limits.threads, m_limits.maxThreads, m_limits.idleThreadExit);
        m_pool.store(pool);
        return pool;
    };
}

int GuardedHttpServer::bind(const std::string &host, int port)
{
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // The library listens with a backlog of 5, which drops connections under a burst of clients;
    // listening again only raises the queue length.
    if (bound > 0 && ::listen(svr_sock_, SOMAXCONN) != 0)
        return -1;
    return bound;
}

bool GuardedHttpServer::requestTimedOut()
{
    return currentStream && currentStream->timedOut();
}

bool GuardedHttpServer::requestOverBudget()
{
    return currentStream && currentStream->overBudget();
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock)
{
    std::string address;
    int port = 0;
    ConnectionStream stream(sock, m_limits.request);
    stream.get_remote_ip_and_port(address, port);
    bool served = false;
    if (!admit(address)) {
        stream.write(busyReply.data(), busyReply.size());
    } else {
        currentStream = &stream;
        const auto idleWait = std::chrono::seconds(keep_alive_timeout_sec_);
        for (size_t left = keep_alive_max_count_; left > 0; --left) {
            if (!stream.waitForRequest(idleWait, [this] {
                    return svr_sock_ != INVALID_SOCKET && !(m_pool.load() && m_pool.load()->saturated());
                }))
                break;
            bool closed = false;
            served = process_request(stream, left == 1, closed, nullptr);
            if (!served || closed || mayHaveUnreadBody(stream))
                break;
        }
        currentStream = nullptr;
        release(address);
    }
    closeGently(sock);
    return served;
}

bool GuardedHttpServer::admit(const std::string &address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int &count = m_connections[address];
    if (m_limits.perAddress > 0 && count >= m_limits.perAddress)
        return false;
    ++count;
    return true;
}

void GuardedHttpServer::release(const std::string &address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_connections.find(address);
    if (it != m_connections.end() && --it->second <= 0)
        m_connections.erase(it);
}
