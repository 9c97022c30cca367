// A network access manager that records each request and answers from a queue of canned replies.
#pragma once

#include "fakes/fakenetworkreply.h"

#include <QBuffer>
#include <QList>
#include <QNetworkAccessManager>

#include <functional>

/// What a test made the transport see and what it answers.
struct FakeHttpExchange {
    struct Request {
        QUrl url;
        QByteArray body;
        QString contentType;
    };
    struct Answer {
        int status = 200;
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
    };

    QList<Request> requests;
    /// Answers in order; when empty, a connection-refused error.
    QList<Answer> answers;
    /// When set, decides the answer from the request instead of the queue.
    std::function<Answer(const Request &)> responder;

    void answer(int status, const QByteArray &body)
    {
        answers.append({status, body, QNetworkReply::NoError});
    }
    void fail() { answers.append({0, QByteArray(), QNetworkReply::ConnectionRefusedError}); }
    /// {"error": code, "msg": msg} with status 200.
    void reply(int code, const QString &msg);
    /// The request bodies' path parts after "/index.php".
    QStringList paths() const;
};

inline void FakeHttpExchange::reply(int code, const QString &msg)
{
    QByteArray json = "{\"error\":" + QByteArray::number(code) + ",\"msg\":";
    QString escaped = msg;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    json += '"' + escaped.toUtf8() + "\"}";
    answer(200, json);
}

inline QStringList FakeHttpExchange::paths() const
{
    QStringList out;
    for (const Request &r : requests) {
        QString path = r.url.path();
        if (path.startsWith(QLatin1String("/index.php")))
            path = path.mid(10);
        out << path;
    }
    return out;
}

/// Install with BaseAPI::setManagerFactory([&](QObject *p) { return new FakeNetworkAccessManager(exchange,
/// p); }).
class FakeNetworkAccessManager : public QNetworkAccessManager
{
public:
    FakeNetworkAccessManager(FakeHttpExchange &exchange, QObject *parent)
        : QNetworkAccessManager(parent)
        , exchange_(exchange)
    {
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoing) override
    {
        FakeHttpExchange::Request seen;
        seen.url = request.url();
        seen.body = outgoing ? outgoing->readAll() : QByteArray();
        seen.contentType = request.header(QNetworkRequest::ContentTypeHeader).toString();
        exchange_.requests.append(seen);
        FakeHttpExchange::Answer answer;
        if (exchange_.responder)
            answer = exchange_.responder(seen);
        else if (!exchange_.answers.isEmpty())
            answer = exchange_.answers.takeFirst();
        else
            answer = {0, QByteArray(), QNetworkReply::ConnectionRefusedError};
        return new FakeNetworkReply(op, request, answer.status, answer.body, answer.error, this);
    }

private:
    FakeHttpExchange &exchange_;
};
