// The reply envelope of every endpoint: {"error": code, "msg": text}.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

/// Code 0 success (data travels as JSON text inside "msg"), 1 refused with a message for the
/// user, -1 failed.
class ApiReply
{
public:
    int code = 0;
    QString msg;

    static ApiReply ok(const QString &message) { return {0, message}; }
    static ApiReply data(const QJsonObject &payload);
    static ApiReply data(const QJsonArray &payload);
    static ApiReply refused(const QString &message) { return {1, message}; }
    static ApiReply failed(const QString &message = QStringLiteral("服务器繁忙，请稍后再试！"))
    {
        return {-1, message};
    }

    QByteArray toJson() const;
};
