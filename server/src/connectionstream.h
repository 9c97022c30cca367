// One client connection as the HTTP library reads and writes it, with a deadline and a byte budget
// per request.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <httplib.h>

/// A buffered socket stream. A request starts with its first byte and lasts until its response
/// is written; within it, reading stops (the read fails) when the request's deadline passes or
/// when more than its byte budget has come in. So a peer that sends its headers or its body
/// slowly, or a body shorter than announced, holds a worker for a bounded time, and no route
/// reads more than the budget, whatever the framing (length, chunked or none).
class ConnectionStream : public httplib::Stream
{
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        /// Longest wait for any single read or write.
        std::chrono::milliseconds ioTimeout{10000};
        /// From a request's first byte until its body has been read.
        std::chrono::milliseconds requestTimeout{30000};
        /// Bytes of one request: request line, headers and body together.
        size_t requestBytes = 4 * 1024 * 1024;
    };

    ConnectionStream(socket_t socket, const Limits &limits);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override { return m_socket; }

    /// Waits up to `timeout` for the next request's first byte; false when the peer closed the
    /// connection, the wait ran out or `keepWaiting` said to stop (asked about every few
    /// milliseconds).
    template <class Predicate> bool waitForRequest(std::chrono::milliseconds timeout, Predicate keepWaiting)
    {
        const Clock::time_point end = Clock::now() + timeout;
        while (m_begin == m_end) {
            const Clock::time_point now = Clock::now();
            if (now >= end || !keepWaiting())
                return false;
            const int ready = pollIn(std::min<std::chrono::milliseconds>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - now),
                std::chrono::milliseconds(50)));
            if (ready < 0 || (ready > 0 && !fill()))
                return false;
        }
        return true;
    }

    /// Status of the last response written (0 before the first).
    int lastStatus() const { return m_lastStatus; }
    /// The current (or last) request ran past its deadline.
    bool timedOut() const { return m_timedOut; }
    /// The current (or last) request brought more bytes than its budget.
    bool overBudget() const { return m_overBudget; }

private:
    void beginRequest();
    /// Reads what has arrived into the (empty) buffer, which stays empty when nothing had; false
    /// on end of stream or error.
    bool fill();
    /// poll() for input: 1 ready, 0 timed out, -1 error.
    int pollIn(std::chrono::milliseconds timeout) const;
    int pollOut(std::chrono::milliseconds timeout) const;

    const socket_t m_socket;
    const Limits m_limits;
    char m_buffer[4096];
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_inRequest = false;
    bool m_timedOut = false;
    bool m_overBudget = false;
    size_t m_requestBytes = 0;
    int m_lastStatus = 0;
    Clock::time_point m_deadline;
};
