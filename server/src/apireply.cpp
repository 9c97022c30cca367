/*
 * Builds reply envelopes: data() puts a payload's compact JSON, as text, in msg with code 0;
 * toJson() then encodes code and msg as the outer object.
 */
#include "apireply.h"

#include <QJsonDocument>

ApiReply ApiReply::data(const QJsonObject &payload)
{
    return {0, QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))};
}

ApiReply ApiReply::data(const QJsonArray &payload)
{
    return {0, QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))};
}

QByteArray ApiReply::toJson() const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), code}, {QStringLiteral("msg"), msg}})
        .toJson(QJsonDocument::Compact);
}
