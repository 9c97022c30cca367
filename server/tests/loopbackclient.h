// HTTP requests to a service on 127.0.0.1 sent from another loopback address (127.0.0.2, ...),
// so a test can be several callers at once.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class LoopbackClient
{
public:
    /// POSTs a form body to "/index.php" + `path` on 127.0.0.1:`port` from `source`, with `host` as
    /// the Host header; the reply object (empty when the exchange failed or the reply was not JSON).
    static QJsonObject post(const QString &source, int port, const QString &path, const QByteArray &body,
                            const QByteArray &host = "127.0.0.1");
};
