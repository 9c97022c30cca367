// A finished HTTP reply made up by a test: status, body or a network error, delivered on the event loop.
#pragma once

#include <QNetworkReply>
#include <QTimer>

#include <cstring>

/// Header-only on purpose (no Q_OBJECT): the fakes library links Qt5::Core only.
class FakeNetworkReply : public QNetworkReply
{
public:
    FakeNetworkReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request, int status,
                     const QByteArray &body, QNetworkReply::NetworkError error, QObject *parent)
        : QNetworkReply(parent)
        , body_(body)
    {
        setOperation(op);
        setRequest(request);
        setUrl(request.url());
        if (status > 0)
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        if (error != QNetworkReply::NoError)
            setError(error, QStringLiteral("fake network error"));
        open(QIODevice::ReadOnly);
        // Like the real transport, the end arrives later through the event loop.
        QTimer::singleShot(0, this, [this, error] {
            if (error != QNetworkReply::NoError)
                emit errorOccurred(error);
            setFinished(true);
            emit finished();
        });
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return body_.size() - offset_ + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(body_.size()) - offset_);
        if (n <= 0)
            return -1;
        std::memcpy(data, body_.constData() + offset_, size_t(n));
        offset_ += n;
        return n;
    }

private:
    QByteArray body_;
    qint64 offset_ = 0;
};
