/*
 * Posts form-encoded bodies through a network access manager taken from a process-wide factory
 * that can be replaced. Every reply of that manager arrives in serviceRequestFinished, which
 * passes status and body to the subclass's requestFinished and only then schedules the reply's
 * deletion.
 */
#include "core/online/baseapi.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace
{

BaseAPI::ManagerFactory &factory()
{
    // A function-local static: a factory set before any object exists applies to every later
    // createManager call.
    static BaseAPI::ManagerFactory f;
    return f;
}

} // namespace

BaseAPI::BaseAPI(QObject *parent)
    : QObject(parent)
    , manager_(createManager(this))
{
    request_.setHeader(QNetworkRequest::ContentTypeHeader,
                       QStringLiteral("application/x-www-form-urlencoded"));
    // One connection serves every post, since all replies of this manager finish here.
    connect(manager_, &QNetworkAccessManager::finished, this, &BaseAPI::serviceRequestFinished);
}

BaseAPI::~BaseAPI()
{
    // A reply finishing during destruction must not reach a half-destroyed object.
    manager_->disconnect();
}

void BaseAPI::setManagerFactory(ManagerFactory f)
{
    factory() = std::move(f);
}

QNetworkAccessManager *BaseAPI::createManager(QObject *parent)
{
    return factory() ? factory()(parent) : new QNetworkAccessManager(parent);
}

void BaseAPI::post(const QString &url, const QByteArray &body)
{
    // The same request is reused: only the URL changes, the content type header stays.
    request_.setUrl(QUrl(url, QUrl::TolerantMode));
    manager_->post(request_, body);
}

void BaseAPI::serviceRequestFinished(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // After an error the body is dropped, but the status is kept: a 404 arrives with status 404
    // and an empty body.
    const QByteArray body = reply->error() != QNetworkReply::NoError ? QByteArray() : reply->readAll();
    requestFinished(reply, body, status);
    reply->deleteLater();
}
