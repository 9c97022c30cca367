// Starts the real service on a free loopback port and talks HTTP to it like the program does.
#pragma once

#include "fixedclock.h"
#include "mozhuserver.h"
#include "serviceconfig.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

namespace httplib
{
class Client;
}

/// One service over a fresh SQLite file (or the PostgreSQL options given) in a temporary folder.
class ServiceFixture
{
public:
    /// Parameters as the program's map holds them: name → value, kept sorted.
    using Params = QMap<QString, QString>;

    ServiceFixture();
    ~ServiceFixture();

    ServiceConfig config;
    FixedClock clock;
    QTemporaryDir dir;

    /// The data folder (created) where tests put downloads, pictures and texts.
    QString dataPath(const QString &relative = QString()) const;
    /// Starts the service; QVERIFY-friendly: false with the reason in `error`.
    bool start(QString *error);
    void stop();
    int port() const;

    /// The signed body the program sends: the common pairs added, pairs in key order, the
    /// signature over the raw text, each value percent-encoded. The clock moves on one second
    /// first, so two equal calls are two requests and not a replay of one.
    QByteArray signedBody(Params params, const QString &token = QString());
    /// The same with the timestamp given, the clock left as it is (safe from several threads).
    QByteArray signedBodyAt(Params params, const QString &token, qint64 timestamp) const;
    /// The signature alone, computed as the program does.
    static QByteArray sign(const Params &params, const QString &salt);

    /// POSTs a raw body to an API path; returns {"error", "msg"}, or an empty object when the
    /// HTTP exchange failed or the reply was not JSON.
    QJsonObject postRaw(const QString &path, const QByteArray &body, int *status = nullptr);
    QJsonObject post(const QString &path, const Params &params = {}, const QString &token = QString());
    /// The reply's "msg" parsed as a JSON object.
    static QJsonObject payload(const QJsonObject &reply);

    /// GET of any path; returns the body, the status and the named header.
    QByteArray get(const QString &pathAndQuery, int *status = nullptr, const char *header = nullptr,
                   QByteArray *headerValue = nullptr);

    /// Registers through the site's form; true on success.
    bool registerUser(const QString &name, const QString &password);
    /// Logs in through the API; the token, or empty.
    QString login(const QString &name, const QString &password);
    /// Registers and logs in.
    QString newUser(const QString &name);

private:
    std::unique_ptr<MozhuServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};
