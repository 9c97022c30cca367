/*
 * Sends one HTTP/1.1 POST over a raw socket whose local end is bound to a chosen loopback address,
 * so the server sees a distinct peer address for each simulated caller. The request asks the
 * server to close the connection. The reply is then read until that close, and only the text after
 * the header block is parsed as JSON.
 */
#include "loopbackclient.h"

#include <QJsonDocument>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

QJsonObject LoopbackClient::post(const QString &source, int port, const QString &path, const QByteArray &body,
                                 const QByteArray &host)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return QJsonObject();
    sockaddr_in from{};
    from.sin_family = AF_INET;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port));
    // Stays empty if any setup step fails, so the status-line check at the end returns an empty
    // object.
    QByteArray reply;
    // The whole loopback network is local on Linux: any 127.x.y.z can be bound without setup.
    if (::inet_pton(AF_INET, source.toLatin1().constData(), &from.sin_addr) == 1 &&
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr) == 1 &&
        ::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
        // "Connection: close" lets the receive loop below end when the server closes, with no need
        // to parse Content-Length.
        const QByteArray request =
            "POST /index.php" + path.toUtf8() + " HTTP/1.1\r\nHost: " + host +
            "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body;
        qint64 sent = 0;
        // send may write only part of the request, so the loop resumes from the offset reached.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
        while (sent < request.size()) {
            const ssize_t n =
                ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        char buffer[16384];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, int(n));
    }
    ::close(fd);
    // The body starts after the first blank line. For example, "HTTP/1.1 200
    // OK\r\n...\r\n\r\n{...}" yields "{...}". A body that is not a JSON object gives an empty
    // object.
    const int bodyStart = reply.indexOf("\r\n\r\n");
    if (!reply.startsWith("HTTP/1.1 ") || bodyStart < 0)
        return QJsonObject();
    return QJsonDocument::fromJson(reply.mid(bodyStart + 4)).object();
}
