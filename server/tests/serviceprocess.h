// The service executable run as its own process, as `./run` starts it, talked to over HTTP.
#pragma once

#include "servicefixture.h"

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <memory>

namespace httplib
{
class Client;
}

class ServiceProcess
{
public:
    ServiceProcess();
    ~ServiceProcess();

    /// Starts the executable with these arguments (after the `wrapper` command, e.g. to run it
    /// as another user) and waits for its "listening on" line; false when it exited or did not
    /// announce itself in time.
    bool start(const QStringList &arguments, const QStringList &wrapper = {});
    /// The two halves of start(), for services that start side by side: launch does not wait.
    bool launch(const QStringList &arguments, const QStringList &wrapper = {});
    bool waitUntilListening();
    /// Waits for the process to end by itself (e.g. a refused start); false when it did not.
    bool waitForExit();
    /// SIGTERM and wait; false when it did not stop in time.
    bool terminate();
    /// SIGKILL, as a crash or an impatient administrator ends it, and wait.
    bool kill();
    bool isRunning() const;
    int port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    int exitCode() const;
    /// Everything written to standard output and error so far.
    QByteArray output();

    /// A body signed with the service's default salt and the wall clock, as the program sends it.
    static QByteArray signedBody(ServiceFixture::Params params, const QString &token = QString());
    /// POSTs a raw body; the reply object (empty on failure) and the status.
    QJsonObject postRaw(const QString &path, const QByteArray &body, int *status = nullptr);
    QJsonObject post(const QString &path, const ServiceFixture::Params &params = {},
                     const QString &token = QString());
    QByteArray get(const QString &pathAndQuery, int *status = nullptr);
    /// POSTs a form (as a browser sends it) to a page path; the body of the answer.
    QByteArray postForm(const QString &path, const QByteArray &form, int *status = nullptr);
    /// Registers through the site's form and logs in; the token, or empty.
    QString newUser(const QString &name, const QString &password);

private:
    QProcess m_process;
    QByteArray m_output;
    int m_port = 0;
    std::unique_ptr<httplib::Client> m_client;
};
