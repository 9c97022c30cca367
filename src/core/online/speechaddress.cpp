/*
 * Assembles the GET address of one speech request. The voice name becomes a number and the user
 * name is hashed into an identifier. The query string is written already encoded, so QUrl keeps it
 * byte for byte.
 */
#include "core/online/speechaddress.h"

#include "core/online/httpapi.h"

#include <QCryptographicHash>

QString SpeechAddress::voiceNumber(const QString &name)
{
    if (name == QStringLiteral("小丫"))
        return QStringLiteral("0");
    if (name == QStringLiteral("小竹"))
        return QStringLiteral("1");
    if (name == QStringLiteral("小小"))
        return QStringLiteral("3");
    return QStringLiteral("4");
}

QString SpeechAddress::userTag(const QString &userName)
{
    return QString::fromLatin1(QCryptographicHash::hash(userName.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString SpeechAddress::defaultServiceUrl()
{
    return HttpAPI::siteRoot() + QStringLiteral("/text2audio");
}

QUrl SpeechAddress::build(const QString &serviceUrl, const QString &token, const QString &userName,
                          Voice voice, const QString &text)
{
    // A level of 0 is sent as 5; any other value, negative ones included, goes out unchanged.
    auto level = [](int value) { return QString::number(value == 0 ? 5 : value); };
    const QString base = serviceUrl.isEmpty() ? defaultServiceUrl() : serviceUrl;
    // Every part is written encoded, so the address is taken as it stands and never re-encoded.
    const QString query =
        QStringLiteral("lan=zh&tok=") + QString::fromLatin1(QUrl::toPercentEncoding(token)) +
        QStringLiteral("&ctp=1&cuid=") + userTag(userName) + QStringLiteral("&spd=") + level(voice.speed) +
        QStringLiteral("&pit=") + level(voice.pitch) + QStringLiteral("&vol=") + level(voice.volume) +
        QStringLiteral("&per=") + voiceNumber(voice.name) + QStringLiteral("&tex=") +
        QString::fromLatin1(QUrl::toPercentEncoding(text));
    // fromEncoded takes the UTF-8 bytes as already encoded. Only the token and the text are
    // percent-encoded; the base address goes in as given.
    return QUrl::fromEncoded((base + QLatin1Char('?') + query).toUtf8());
}
