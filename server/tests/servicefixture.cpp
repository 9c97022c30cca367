/*
 * Runs the service in the test process and speaks its HTTP API through an httplib client. The
 * constructor points config at a fresh SQLite file and data folder in the temporary directory.
 * Tests may change config before start(), which builds the server with the shared FixedClock and
 * connects the client to the port the server reports. signedBody() reproduces the program's
 * signing, and post() sends such bodies. newUser() chains the site's register form and the API
 * login to get a session token.
 */
#include "servicefixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QUrl>
#include <httplib.h>

ServiceFixture::ServiceFixture()
{
    // Port 0 leaves the choice to the service; start() reads the actual port back from the server.
    config.port = 0;
    config.workerThreads = 4;
    config.sqliteFile = dir.filePath(QStringLiteral("mozhu.sqlite"));
    config.dataDir = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(config.dataDir);
}

ServiceFixture::~ServiceFixture()
{
    stop();
}

QString ServiceFixture::dataPath(const QString &relative) const
{
    return QDir(config.dataDir).filePath(relative);
}

bool ServiceFixture::start(QString *error)
{
    // The server uses the fixture's clock, so tests move time with `clock` instead of waiting.
    m_server = std::make_unique<MozhuServer>(config, clock);
    if (!m_server->start(error)) {
        // A server that failed to start is dropped, so port() returns 0 and stop() finds nothing
        // to stop.
        m_server.reset();
        return false;
    }
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
    m_client->set_tcp_nodelay(true);
    m_client->set_read_timeout(30);
    return true;
}

void ServiceFixture::stop()
{
    m_client.reset();
    if (m_server)
        m_server->stop();
    m_server.reset();
}

int ServiceFixture::port() const
{
    return m_server ? m_server->port() : 0;
}

// Builds "k1=v1&k2=v2" in key order, skipping empty values, then hex MD5 of that text plus the
// salt. For example, {a:"1", b:"", c:"x y"} gives "a=1&c=x y" + salt, with values unencoded here
// even though the body encodes them. chop drops the trailing '&'; when every value is empty, raw
// stays empty.
QByteArray ServiceFixture::sign(const Params &params, const QString &salt)
{
    QString raw;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (!it.value().isEmpty())
            raw += it.key() + QLatin1Char('=') + it.value() + QLatin1Char('&');
    }
    raw.chop(1);
    return QCryptographicHash::hash((raw + salt).toUtf8(), QCryptographicHash::Md5).toHex();
}

QByteArray ServiceFixture::signedBody(Params params, const QString &token)
{
    // One second per call gives each request its own timestamp and so its own signature.
    clock.advanceSecs(1);
    return signedBodyAt(std::move(params), token, clock.nowSecs());
}

QByteArray ServiceFixture::signedBodyAt(Params params, const QString &token, qint64 timestamp) const
{
    // The common pairs are added before signing so the signature covers them; insert replaces any
    // pair of the same name from the caller. An empty token is left out.
    params.insert(QStringLiteral("from"), QStringLiteral("pc"));
    params.insert(QStringLiteral("timestamp"), QString::number(timestamp));
    if (!token.isEmpty())
        params.insert(QStringLiteral("token"), token);
    params.insert(QStringLiteral("version"), QStringLiteral("v1.68"));
    QByteArray body;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        // Empty values are skipped exactly as sign() skips them, so the body and the signature
        // cover the same pairs.
        if (!it.value().isEmpty())
            body += it.key().toUtf8() + '=' + QUrl::toPercentEncoding(it.value()) + '&';
    }
    return body + "sign=" + sign(params, config.signSalt);
}

QJsonObject ServiceFixture::postRaw(const QString &path, const QByteArray &body, int *status)
{
    auto res = m_client->Post(("/index.php" + path).toUtf8().constData(), body.toStdString(),
                              "application/x-www-form-urlencoded");
    // 0 when no HTTP reply arrived.
    if (status)
        *status = res ? res->status : 0;
    if (!res)
        return QJsonObject();
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
}

QJsonObject ServiceFixture::post(const QString &path, const Params &params, const QString &token)
{
    return postRaw(path, signedBody(params, token));
}

QJsonObject ServiceFixture::payload(const QJsonObject &reply)
{
    // The API's "msg" is a string that holds JSON; a non-JSON or non-object msg gives an empty
    // object.
    return QJsonDocument::fromJson(reply.value(QStringLiteral("msg")).toString().toUtf8()).object();
}

QByteArray ServiceFixture::get(const QString &pathAndQuery, int *status, const char *header,
                               QByteArray *headerValue)
{
    auto res = m_client->Get(pathAndQuery.toUtf8().constData());
    if (status)
        *status = res ? res->status : 0;
    if (!res)
        return QByteArray();
    // The header is read only when both its name and a place to store it are given.
    if (header && headerValue)
        *headerValue = QByteArray::fromStdString(res->get_header_value(header));
    return QByteArray::fromStdString(res->body);
}

bool ServiceFixture::registerUser(const QString &name, const QString &password)
{
    const QByteArray form = "username=" + QUrl::toPercentEncoding(name) +
                            "&password=" + QUrl::toPercentEncoding(password) +
                            "&password2=" + QUrl::toPercentEncoding(password);
    auto res = m_client->Post("/register", form.toStdString(), "application/x-www-form-urlencoded");
    return res && res->status == 200;
}

QString ServiceFixture::login(const QString &name, const QString &password)
{
    const QJsonObject reply =
        post(QStringLiteral("/Api/User/login"),
             {{QStringLiteral("username"), name}, {QStringLiteral("password"), password}});
    return payload(reply).value(QStringLiteral("token")).toString();
}

QString ServiceFixture::newUser(const QString &name)
{
    // The password is "secret-" + name. An empty token means registration or login failed.
    return registerUser(name, QStringLiteral("secret-") + name)
               ? login(name, QStringLiteral("secret-") + name)
               : QString();
}
