// The service's connections under hostile and heavy traffic, against the executable: bodies are
// not read past their limit on any route, slow peers neither stop the service nor hold it for
// long, one address cannot take every worker, keep-alive and the listen queue are sized for many
// clients.
#include "serviceprocess.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

/// A raw client socket, for requests no well-behaved client would make.
class RawConnection
{
public:
    explicit RawConnection(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool isConnected() const { return m_fd >= 0; }

    /// Sends all of `data`, waiting at most `timeoutMs` for room; false when the peer closed or
    /// stopped reading.
    bool send(const QByteArray &data, int timeoutMs = 5000)
    {
        qint64 sent = 0;
        while (sent < data.size()) {
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return false;
            const ssize_t n = ::send(m_fd, data.constData() + sent, size_t(data.size() - sent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    /// Whether the service has answered or closed: something (or the end) is there to read.
    bool hasReply(int timeoutMs = 0) const
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) > 0;
    }

    /// Reads until the connection closes or `timeoutMs` passes without data.
    QByteArray readAll(int timeoutMs = 5000)
    {
        QByteArray out;
        char buffer[4096];
        while (hasReply(timeoutMs)) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            out.append(buffer, int(n));
        }
        return out;
    }

    /// Reads one response with a Content-Length body; empty when the connection ended first.
    QByteArray readResponse(int timeoutMs = 10000)
    {
        for (;;) {
            const int headEnd = m_pending.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                const QRegularExpressionMatch length =
                    QRegularExpression(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"),
                                       QRegularExpression::CaseInsensitiveOption)
                        .match(QString::fromLatin1(m_pending.left(headEnd + 2)));
                const int total = headEnd + 4 + (length.hasMatch() ? length.captured(1).toInt() : 0);
                if (m_pending.size() >= total) {
                    const QByteArray response = m_pending.left(total);
                    m_pending.remove(0, total);
                    return response;
                }
            }
            char buffer[4096];
            if (!hasReply(timeoutMs))
                return QByteArray();
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return QByteArray();
            m_pending.append(buffer, int(n));
        }
    }

private:
    int m_fd = -1;
    QByteArray m_pending;
};

/// Resident memory of a process, in bytes.
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB"))
                                          .match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

const QByteArray rankingRequest = "GET /index.php/Rank/result HTTP/1.1\r\nHost: localhost\r\n\r\n";

} // namespace

class tst_ServerTransport : public QObject
{
    Q_OBJECT

private slots:
    void oversizedBodiesAreNotRead_data();
    void oversizedBodiesAreNotRead();
    void slowPeersAreServedBesideAndCut_data();
    void slowPeersAreServedBesideAndCut();
    void connectionsPerAddressAreCapped();
    void keepAliveServesManyRequests();
    void listenQueueIsLong();

private:
    bool startService(ServiceProcess &service, const QStringList &extra)
    {
        return service.start(QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                         QStringLiteral("--db"), m_dir.filePath(QStringLiteral("m.sqlite")),
                                         QStringLiteral("--data"), m_dir.path()} +
                             extra);
    }
    QTemporaryDir m_dir;
};

void tst_ServerTransport::oversizedBodiesAreNotRead_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("chunked");
    const QByteArray chunked = "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray announced = "Content-Length: 1073741824\r\n\r\n";
    const QByteArray form = "Content-Type: application/x-www-form-urlencoded\r\n";
    QTest::newRow("chunked POST, unknown route") << "POST /nowhere HTTP/1.1\r\nHost: x\r\n" + chunked << true;
    QTest::newRow("chunked POST, unknown API")
        << "POST /index.php/Api/No/route HTTP/1.1\r\nHost: x\r\n" + form + chunked << true;
    QTest::newRow("chunked POST, page route")
        << "POST /register HTTP/1.1\r\nHost: x\r\n" + form + chunked << true;
    QTest::newRow("chunked PUT") << "PUT /index.php/Rank/result HTTP/1.1\r\nHost: x\r\n" + chunked << true;
    QTest::newRow("chunked GET, page")
        << "GET /index.php/Rank/result HTTP/1.1\r\nHost: x\r\n" + chunked << true;
    QTest::newRow("chunked GET, missing file") << "GET /missing.7z HTTP/1.1\r\nHost: x\r\n" + chunked << true;
    QTest::newRow("announced POST, unknown route")
        << "POST /nowhere HTTP/1.1\r\nHost: x\r\n" + announced << false;
    QTest::newRow("announced GET, page")
        << "GET /index.php/Rank/result HTTP/1.1\r\nHost: x\r\n" + announced << false;
    QTest::newRow("announced DELETE") << "DELETE /x HTTP/1.1\r\nHost: x\r\n" + announced << false;
}

// Whatever the route and framing, the service stops reading a body at its limit: the sender
// cannot get much more than the limit (plus what socket buffers hold) into it, and its memory
// does not grow with what is sent.
void tst_ServerTransport::oversizedBodiesAreNotRead()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, chunked);
    ServiceProcess service;
    QVERIFY2(startService(service, {QStringLiteral("--max-body"), QStringLiteral("65536")}),
             service.output().constData());
    const qint64 before = residentBytes(service.pid());
    QVERIFY(before > 0);
    RawConnection c(service.port());
    QVERIFY(c.isConnected());
    QVERIFY(c.send(head));
    const QByteArray piece(256 * 1024, 'a');
    const QByteArray frame = chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece;
    const qint64 attempt = 192LL * 1024 * 1024;
    qint64 sent = 0;
    while (sent < attempt && c.send(frame))
        sent += frame.size();
    const qint64 after = residentBytes(service.pid());
    QVERIFY2(sent < 48LL * 1024 * 1024, qPrintable(QString::number(sent)));
    QVERIFY2(after - before < 64LL * 1024 * 1024,
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    // The service still answers.
    int status = 0;
    service.get(QStringLiteral("/index.php/Rank/result"), &status);
    QCOMPARE(status, 200);
    QVERIFY(service.terminate());
}

void tst_ServerTransport::slowPeersAreServedBesideAndCut_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("drip"); ///< sent a byte at a time while the test runs
    QTest::addColumn<QByteArray>("cutReply");
    QTest::newRow("slow headers") << QByteArray("GET /index.php/Rank/result HTTP/1.1\r\n")
                                  << QByteArray(4096, 'x').prepend("X-Slow: ") << QByteArray("HTTP/1.1 408");
    QTest::newRow("slow body") << QByteArray("POST /index.php/Api/User/login HTTP/1.1\r\nHost: x\r\n"
                                             "Content-Type: application/x-www-form-urlencoded\r\n"
                                             "Content-Length: 4000\r\n\r\n")
                               << QByteArray(3000, 'a') << QByteArray("HTTP/1.1 408");
    QTest::newRow("body shorter than announced")
        << QByteArray(
               "POST /register HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               "Content-Length: 1000\r\n\r\nusername=a")
        << QByteArray() << QByteArray("HTTP/1.1 408");
}

// As many slow peers as there are worker threads, and one more, leave the service answering a
// normal request while they are still connected; each is cut when its request's time is up.
void tst_ServerTransport::slowPeersAreServedBesideAndCut()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, drip);
    QFETCH(QByteArray, cutReply);
    const int threads = 2;
    ServiceProcess service;
    QVERIFY2(startService(service, {QStringLiteral("--threads"), QString::number(threads),
                                    QStringLiteral("--request-timeout"), QStringLiteral("8"),
                                    QStringLiteral("--per-address"), QStringLiteral("0")}),
             service.output().constData());
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < threads + 1; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service.port()));
        QVERIFY(slow.back()->isConnected());
        QVERIFY(slow.back()->send(start));
    }
    int dripped = 0;
    auto dripOnce = [&] {
        if (dripped >= drip.size())
            return;
        for (auto &c : slow)
            c->send(drip.mid(dripped, 1), 100);
        ++dripped;
    };
    for (int i = 0; i < 3; ++i) {
        dripOnce();
        QTest::qWait(100);
    }
    // A normal request is answered while every slow peer still holds its connection.
    int status = 0;
    service.get(QStringLiteral("/index.php/Rank/result"), &status);
    QCOMPARE(status, 200);
    for (auto &c : slow)
        QVERIFY2(!c->hasReply(), "a slow connection was cut before the normal request was answered");
    // Each is cut in bounded time although it keeps sending.
    int cut = 0;
    for (int round = 0; round < 300 && cut < int(slow.size()); ++round) {
        dripOnce();
        cut = 0;
        for (auto &c : slow)
            cut += c->hasReply(0) ? 1 : 0;
        QTest::qWait(100);
    }
    QCOMPARE(cut, int(slow.size()));
    for (auto &c : slow) {
        const QByteArray reply = c->readAll(2000);
        QVERIFY2(reply.startsWith(cutReply), reply.left(200).constData());
    }
    QVERIFY(service.terminate());
}

// One address holds at most --per-address connections; the next gets 503 at once, and a slot
// comes free when a connection ends.
void tst_ServerTransport::connectionsPerAddressAreCapped()
{
    ServiceProcess service;
    QVERIFY2(startService(service, {QStringLiteral("--per-address"), QStringLiteral("2")}),
             service.output().constData());
    // Three connections that have begun a request; whichever comes third is refused.
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(std::make_unique<RawConnection>(service.port()));
        QVERIFY(open.back()->isConnected());
        QVERIFY(open.back()->send("GET /index.php/Rank/result HTTP/1.1\r\n"));
    }
    auto answered = [&open] {
        int n = 0;
        for (auto &c : open)
            n += c->hasReply() ? 1 : 0;
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(answered() > 0, 10000);
    QCOMPARE(answered(), 1);
    for (auto it = open.begin(); it != open.end(); ++it) {
        if ((*it)->hasReply()) {
            const QByteArray refused = (*it)->readAll();
            QVERIFY2(refused.startsWith("HTTP/1.1 503"), refused.constData());
            open.erase(it);
            break;
        }
    }
    // One of the two held ends; its slot serves the next connection.
    open.front().reset();
    QByteArray answer;
    for (int i = 0; i < 100 && !answer.startsWith("HTTP/1.1 200"); ++i) {
        RawConnection next(service.port());
        QVERIFY(next.send(rankingRequest));
        answer = next.readResponse();
        if (!answer.startsWith("HTTP/1.1 200"))
            QTest::qWait(100);
    }
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    // The one still held finishes its request.
    QVERIFY(open.back()->send("Host: x\r\n\r\n"));
    QVERIFY(open.back()->readResponse().startsWith("HTTP/1.1 200"));
    QVERIFY(service.terminate());
}

// One connection carries many requests, not five.
void tst_ServerTransport::keepAliveServesManyRequests()
{
    ServiceProcess service;
    QVERIFY2(startService(service, {}), service.output().constData());
    RawConnection c(service.port());
    QVERIFY(c.isConnected());
    for (int i = 0; i < 50; ++i) {
        QVERIFY(c.send(rankingRequest));
        const QByteArray response = c.readResponse();
        QVERIFY2(response.startsWith("HTTP/1.1 200"), qPrintable(QStringLiteral("request %1").arg(i + 1)));
        QVERIFY2(!response.contains("Connection: close"),
                 qPrintable(QStringLiteral("request %1").arg(i + 1)));
    }
    QVERIFY(service.terminate());
}

// The listen queue holds a burst of clients, not five.
void tst_ServerTransport::listenQueueIsLong()
{
    ServiceProcess service;
    QVERIFY2(startService(service, {}), service.output().constData());
    QProcess ss;
    ss.start(QStringLiteral("ss"),
             {QStringLiteral("-ltnH"), QStringLiteral("sport = :%1").arg(service.port())});
    if (!ss.waitForStarted())
        QSKIP("ss (iproute2) is not installed");
    QVERIFY(ss.waitForFinished());
    // "LISTEN  0  4096  127.0.0.1:PORT  0.0.0.0:*": the third column is the queue length.
    const QStringList fields = QString::fromLatin1(ss.readAllStandardOutput())
                                   .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QVERIFY2(fields.size() >= 4 && fields.at(0) == QLatin1String("LISTEN"), qPrintable(fields.join(' ')));
    QVERIFY2(fields.at(2).toInt() >= 128, qPrintable(fields.join(' ')));
    QVERIFY(service.terminate());
}

QTEST_GUILESS_MAIN(tst_ServerTransport)
#include "tst_servertransport.moc"
