// The transport of the web client: one form-encoded POST and the end of its reply.
#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

/// Posts form-encoded bodies through its own network access manager and hands each finished reply
/// with its body and HTTP status to requestFinished. Nothing blocks; there is no time-out or retry.
class BaseAPI : public QObject
{
    Q_OBJECT
public:
    explicit BaseAPI(QObject *parent = nullptr);
    ~BaseAPI() override;

    /// Posts body to url (parsed in tolerant mode). The end arrives through requestFinished.
    void post(const QString &url, const QByteArray &body);

    /// Creates the network access manager of each new object; tests put a fake transport here.
    /// An empty factory restores the real QNetworkAccessManager.
    using ManagerFactory = std::function<QNetworkAccessManager *(QObject *parent)>;
    static void setManagerFactory(ManagerFactory factory);
    /// A new manager from the factory (or a real one), owned by parent.
    static QNetworkAccessManager *createManager(QObject *parent);

protected:
    /// A reply ended: body is empty after a network error; status is 0 when the reply had none.
    virtual void requestFinished(QNetworkReply *reply, const QByteArray &body, int status) = 0;

private slots:
    void serviceRequestFinished(QNetworkReply *reply);

private:
    QNetworkRequest request_;
    QNetworkAccessManager *manager_;
};
