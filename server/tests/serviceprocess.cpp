/*
 * Runs the built server executable as a child process and talks to it over HTTP. launch() starts
 * it, optionally behind a wrapper command. waitUntilListening() reads its output until the
 * "listening on" line, which gives the port and creates the HTTP client; until then, every request
 * method returns empty with status 0. terminate() and kill() drop the client, signal the process
 * and wait for it to end. m_output accumulates everything printed, so a test can still read it
 * after exit.
 */
#include "serviceprocess.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <httplib.h>
#include <signal.h>

ServiceProcess::ServiceProcess()
{
    // stdout and stderr arrive as one stream, so the listening line and any error text end up in
    // m_output together.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ServiceProcess::~ServiceProcess()
{
    // A service still running when the object is destroyed gets SIGTERM and is waited for.
    if (isRunning())
        terminate();
}

bool ServiceProcess::start(const QStringList &arguments, const QStringList &wrapper)
{
    return launch(arguments, wrapper) && waitUntilListening();
}

bool ServiceProcess::launch(const QStringList &arguments, const QStringList &wrapper)
{
    const QString binary = QStringLiteral(MZ_BINARY_DIR "/server/mozhu-server");
    if (wrapper.isEmpty())
        m_process.start(binary, arguments);
    else
        m_process.start(wrapper.first(), wrapper.mid(1) + QStringList{binary} + arguments);
    return m_process.waitForStarted();
}

bool ServiceProcess::waitUntilListening()
{
    const QRegularExpression listening(QStringLiteral("listening on http://[^:]+:(\\d+)/"));
    // Up to 150 waits of 200 ms, about 30 s, stopping early if the process exits. The whole
    // accumulated output is matched each time, so a line split across two reads is still found.
    for (int i = 0; i < 150 && isRunning(); ++i) {
        m_process.waitForReadyRead(200);
        m_output += m_process.readAll();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_output));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            m_client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
            m_client->set_read_timeout(30);
            return true;
        }
    }
    // On failure the last output is kept so the test can show why.
    m_output += m_process.readAll();
    return false;
}

bool ServiceProcess::waitForExit()
{
    // Returns at once for a process that already ended; otherwise waits up to 30 s.
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(30000);
    m_output += m_process.readAll();
    return ended;
}

bool ServiceProcess::terminate()
{
    // The client is released first, then the signal goes straight to the pid; waitForExit()
    // collects the exit and the remaining output.
    m_client.reset();
    ::kill(pid_t(m_process.processId()), SIGTERM);
    return waitForExit();
}

bool ServiceProcess::kill()
{
    m_client.reset();
    ::kill(pid_t(m_process.processId()), SIGKILL);
    return waitForExit();
}

bool ServiceProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

int ServiceProcess::exitCode() const
{
    // -1 when the process did not exit normally, for example after SIGKILL, so a test can tell
    // that apart from a real exit code.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QByteArray ServiceProcess::output()
{
    m_output += m_process.readAll();
    return m_output;
}

// The child process keeps its own time, so the timestamp comes from the wall clock. The salt is
// the default ServiceConfig's, matching a service started with its default salt.
QByteArray ServiceProcess::signedBody(ServiceFixture::Params params, const QString &token)
{
    params.insert(QStringLiteral("from"), QStringLiteral("pc"));
    params.insert(QStringLiteral("timestamp"), QString::number(QDateTime::currentSecsSinceEpoch()));
    params.insert(QStringLiteral("version"), QStringLiteral("v1.68"));
    if (!token.isEmpty())
        params.insert(QStringLiteral("token"), token);
    QByteArray body;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        body += it.key().toUtf8() + '=' + QUrl::toPercentEncoding(it.value()) + '&';
    return body + "sign=" + ServiceFixture::sign(params, ServiceConfig().signSalt);
}

QJsonObject ServiceProcess::postRaw(const QString &path, const QByteArray &body, int *status)
{
    if (status)
        *status = 0;
    if (!m_client)
        return QJsonObject();
    auto res = m_client->Post(("/index.php" + path).toUtf8().constData(), body.toStdString(),
                              "application/x-www-form-urlencoded");
    if (!res)
        return QJsonObject();
    // status is set only once a reply arrived and stays 0 otherwise.
    if (status)
        *status = res->status;
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
}

QJsonObject ServiceProcess::post(const QString &path, const ServiceFixture::Params &params,
                                 const QString &token)
{
    return postRaw(path, signedBody(params, token));
}

QByteArray ServiceProcess::get(const QString &pathAndQuery, int *status)
{
    if (status)
        *status = 0;
    if (!m_client)
        return QByteArray();
    auto res = m_client->Get(pathAndQuery.toUtf8().constData());
    if (!res)
        return QByteArray();
    if (status)
        *status = res->status;
    return QByteArray::fromStdString(res->body);
}

// The path is used as given, without the "/index.php" prefix, for site pages such as "/register".
QByteArray ServiceProcess::postForm(const QString &path, const QByteArray &form, int *status)
{
    if (status)
        *status = 0;
    if (!m_client)
        return QByteArray();
    auto res =
        m_client->Post(path.toUtf8().constData(), form.toStdString(), "application/x-www-form-urlencoded");
    if (!res)
        return QByteArray();
    if (status)
        *status = res->status;
    return QByteArray::fromStdString(res->body);
}

// Registers through the form, then logs in through the API; an empty token on any failure.
QString ServiceProcess::newUser(const QString &name, const QString &password)
{
    if (!m_client)
        return QString();
    const QByteArray form = "username=" + QUrl::toPercentEncoding(name) +
                            "&password=" + QUrl::toPercentEncoding(password) +
                            "&password2=" + QUrl::toPercentEncoding(password);
    auto res = m_client->Post("/register", form.toStdString(), "application/x-www-form-urlencoded");
    if (!res || res->status != 200)
        return QString();
    const QJsonObject reply =
        post(QStringLiteral("/Api/User/login"),
             {{QStringLiteral("username"), name}, {QStringLiteral("password"), password}});
    return ServiceFixture::payload(reply).value(QStringLiteral("token")).toString();
}
