/*
 * Serves the HTTP library a non-blocking socket that is read through a 4096-byte buffer. The first
 * read of a request starts its deadline and byte budget. Writing a final status line ends the
 * request, so the next read starts a new one. Reads wait with poll() in steps no longer than
 * ioTimeout, and writes retry partial and would-block sends the same way.
 */
#include "connectionstream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace
{
void addressOf(const sockaddr_storage &addr, socklen_t length, std::string &ip, int &port)
{
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&addr), length, host, sizeof(host), service,
                    sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        // Only numeric forms are used; on failure ip and port stay as they were.
        ip = host;
        port = std::atoi(service);
    }
}

int pollFor(int socket, short events, std::chrono::milliseconds timeout)
{
    pollfd p{socket, events, 0};
    for (;;) {
        // A negative timeout polls without waiting.
        const int n = ::poll(&p, 1, int(std::max<std::chrono::milliseconds::rep>(0, timeout.count())));
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? -1 : n;
    }
}
} // namespace

ConnectionStream::ConnectionStream(socket_t socket, const Limits &limits)
    : m_socket(socket)
    , m_limits(limits)
{
}

bool ConnectionStream::is_readable() const
{
    // Buffered bytes count as readable without asking the socket.
    return m_begin < m_end || pollIn(m_limits.ioTimeout) > 0;
}

bool ConnectionStream::is_writable() const
{
    return pollOut(m_limits.ioTimeout) > 0;
}

void ConnectionStream::beginRequest()
{
    m_inRequest = true;
    m_timedOut = false;
    m_overBudget = false;
    m_requestBytes = 0;
    m_deadline = Clock::now() + m_limits.requestTimeout;
}

ssize_t ConnectionStream::read(char *ptr, size_t size)
{
    if (!m_inRequest)
        beginRequest();
    // The budget is checked before any wait, so the read after the last allowed byte fails and
    // sets overBudget.
    if (m_requestBytes >= m_limits.requestBytes) {
        m_overBudget = true;
        return -1;
    }
    while (m_begin == m_end) {
        const Clock::time_point now = Clock::now();
        if (now >= m_deadline) {
            m_timedOut = true;
            return -1;
        }
        // The extra millisecond keeps poll from waking just short of the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - now) +
                          std::chrono::milliseconds(1);
        const int ready = pollIn(std::min(left, m_limits.ioTimeout));
        if (ready < 0)
            return -1;
        if (ready == 0) {
            // E.g. 25 s left with ioTimeout 10 s: an empty poll means no byte for 10 s, and the
            // read fails. With 4 s left, the loop goes round and the deadline check sets timedOut.
            if (left > m_limits.ioTimeout)
                return -1; // the peer went quiet
            continue;      // the deadline, checked above
        }
        // End of stream or a receive error makes the read return 0.
        if (!fill())
            return 0;
    }
    if (Clock::now() >= m_deadline) {
        m_timedOut = true;
        return -1;
    }
    // E.g. with 100 budget bytes left and 4096 buffered, 100 are returned.
    const size_t n = std::min({size, m_end - m_begin, m_limits.requestBytes - m_requestBytes});
    std::memcpy(ptr, m_buffer + m_begin, n);
    m_begin += n;
    m_requestBytes += n;
    return ssize_t(n);
}

ssize_t ConnectionStream::write(const char *ptr, size_t size)
{
    // An interim "100 Continue" comes before the body; any other status line means the request
    // has been read, and the next byte read belongs to the next one.
    if (m_inRequest && size >= 12 && std::memcmp(ptr, "HTTP/1.", 7) == 0 && ptr[9] != '1') {
        // A size of 12 covers "HTTP/1.x " and the three status digits. An interim 1xx reply leaves
        // the request open.
        m_inRequest = false;
        m_lastStatus = std::atoi(std::string(ptr + 9, 3).c_str());
    }
    size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. A would-block send
        // waits up to ioTimeout for room.
        const ssize_t n = ::send(m_socket, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && pollOut(m_limits.ioTimeout) > 0)
            continue;
        // A send of 0 bytes or any other error fails the whole write.
        return -1;
    }
    return ssize_t(sent);
}

void ConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage addr{};
    socklen_t length = sizeof(addr);
    if (getpeername(m_socket, reinterpret_cast<sockaddr *>(&addr), &length) == 0)
        addressOf(addr, length, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage addr{};
    socklen_t length = sizeof(addr);
    if (getsockname(m_socket, reinterpret_cast<sockaddr *>(&addr), &length) == 0)
        addressOf(addr, length, ip, port);
}

bool ConnectionStream::fill()
{
    for (;;) {
        const ssize_t n = ::recv(m_socket, m_buffer, sizeof(m_buffer), MSG_DONTWAIT);
        if (n > 0) {
            m_begin = 0;
            m_end = size_t(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Readiness was reported but nothing came: the caller waits again.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

int ConnectionStream::pollIn(std::chrono::milliseconds timeout) const
{
    return pollFor(m_socket, POLLIN, timeout);
}

int ConnectionStream::pollOut(std::chrono::milliseconds timeout) const
{
    return pollFor(m_socket, POLLOUT, timeout);
}
