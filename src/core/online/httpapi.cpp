/*
 * Implements the service endpoints. Each public operation hands its path and parameters to send,
 * which stores the callback, signs the parameters through myApp::signParams and posts them to
 * baseUrl() + path. When BaseAPI reports the finished request, requestFinished turns the body into
 * either (false, empty list) or (true, one pair of the "error" code and the "msg" text). The base
 * URL comes from siteRoot. It prefers the process-wide override set by setServiceUrlOverride, then
 * the stored ServiceUrl setting, then the built-in default.
 */
#include "core/online/httpapi.h"

#include "core/app/settings.h"
#include "core/app/settingsstore.h"
#include "core/online/myapp.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

HttpAPI::HttpAPI(QObject *parent)
    : BaseAPI(parent)
{
}

namespace
{
// A function-local static keeps the override for the whole process, where an empty string means no
// override is active.
QString &serviceUrlOverride()
{
    static QString url;
    return url;
}
} // namespace

bool HttpAPI::setServiceUrlOverride(const QString &url)
{
    const QString trimmed = url.trimmed();
    const QUrl parsed(trimmed, QUrl::StrictMode);
    const bool usable =
        parsed.isValid() && !parsed.host().isEmpty() &&
        (parsed.scheme() == QLatin1String("http") || parsed.scheme() == QLatin1String("https"));
    serviceUrlOverride() = usable ? trimmed : QString();
    return usable || trimmed.isEmpty();
}

QString HttpAPI::siteRoot()
{
    // The order is override, then the trimmed setting, then a default-constructed Settings value,
    // so an empty or blank stored ServiceUrl falls back to the built-in root.
    QString root = serviceUrlOverride();
    if (root.isEmpty())
        root = settings().ServiceUrl.trimmed();
    if (root.isEmpty())
        root = Settings().ServiceUrl;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString HttpAPI::baseUrl()
{
    return siteRoot() + QStringLiteral("/index.php");
}

void HttpAPI::send(ReplyCallback callback, const QString &path, const Params &params)
{
    // The stored callback replaces any earlier one, so an object carries only one outstanding
    // request.
    callback_ = std::move(callback);
    // Parameters with empty values are dropped by signParams, and the common parameters and the
    // "sign" pair are appended to every body.
    post(baseUrl() + path, myApp::signParams(params).toUtf8());
}

void HttpAPI::requestFinished(QNetworkReply *reply, const QByteArray &body, int status)
{
    Q_UNUSED(reply)
    Q_ASSERT(callback_);
    if (!callback_)
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A transport failure, a non-200 status and a body that is not JSON are reported the same way:
    // ok false with an empty list.
    if (status != 200 || error.error != QJsonParseError::NoError) {
        callback_(false, ReplyList());
        return;
    }
    // A JSON array with status 200 gives an empty object here, so it reads as code 0 with an empty
    // msg.
    const QJsonObject object = doc.object();
    const QJsonValue code = object.value(QStringLiteral("error"));
    const QJsonValue msg = object.value(QStringLiteral("msg"));
    // Move the callback out first: it usually releases this object.
    ReplyCallback callback = callback_;
    // A missing or non-numeric "error" reads as 0. A "msg" that is not a string (object, number)
    // is passed on as an empty string.
    callback(true, ReplyList{qMakePair(code.toInt(0), msg.isString() ? msg.toString() : QString())});
}

void HttpAPI::sign(ReplyCallback callback)
{
    // With no parameters, the body carries only the common parameters and the signature.
    send(std::move(callback), QStringLiteral("/Api/Sign/sign"), {});
}

void HttpAPI::getBaseInfo(ReplyCallback callback)
{
    send(std::move(callback), QStringLiteral("/Api/System/getBaseInfo"), {});
}

void HttpAPI::logout(ReplyCallback callback)
{
    send(std::move(callback), QStringLiteral("/Api/User/logout"), {});
}

void HttpAPI::login(ReplyCallback callback, const QString &username, const QString &password)
{
    // The credentials travel as ordinary parameters, so they are covered by the digest like every
    // other pair.
    send(std::move(callback), QStringLiteral("/Api/User/login"),
         {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}});
}

void HttpAPI::uploadResult(ReplyCallback callback, const Params &fields)
{
    send(std::move(callback), QStringLiteral("/Api/Rank/uploadResult"), fields);
}

void HttpAPI::uploadRecord(ReplyCallback callback, const Params &fields)
{
    send(std::move(callback), QStringLiteral("/Api/Record/uploadRecord"), fields);
}

void HttpAPI::incrUserRecord(ReplyCallback callback, const Params &fields)
{
    send(std::move(callback), QStringLiteral("/Api/User/incrUserRecord"), fields);
}

void HttpAPI::uploadLog(ReplyCallback callback, const QString &content)
{
    send(std::move(callback), QStringLiteral("/Api/PcLog/uploadLog"), {{QStringLiteral("content"), content}});
}

void HttpAPI::sendToWebGroup(ReplyCallback callback, const QString &title, const QString &resultText)
{
    send(std::move(callback), QStringLiteral("/Api/Rank/sendToWebGroup"),
         {{QStringLiteral("title"), title}, {QStringLiteral("resultText"), resultText}});
}

void HttpAPI::loadTextFromWebGroup(ReplyCallback callback)
{
    send(std::move(callback), QStringLiteral("/Api/Text/loadTextFromWebGroup"), {});
}

void HttpAPI::getContent(ReplyCallback callback, int competitionType)
{
    // "snumflag" is always sent as "1" alongside the competition type.
    send(std::move(callback), QStringLiteral("/Api/Text/getContent"),
         {{QStringLiteral("competitionType"), QString::number(competitionType)},
          {QStringLiteral("snumflag"), QStringLiteral("1")}});
}

void HttpAPI::getContentByOptions(ReplyCallback callback, const QString &options)
{
    send(std::move(callback), QStringLiteral("/Api/Text/getContent"), {{QStringLiteral("options"), options}});
}

void HttpAPI::getTxt(ReplyCallback callback, const QString &publisherMode)
{
    // Only the exact text "挑战" selects "challenge"; anything else, including an empty mode,
    // requests "normal".
    const QString type =
        publisherMode == QStringLiteral("挑战") ? QStringLiteral("challenge") : QStringLiteral("normal");
    send(std::move(callback), QStringLiteral("/Api/Text/getTxt"), {{QStringLiteral("getType"), type}});
}

void HttpAPI::getTextInfo(ReplyCallback callback, const QString &textTitle)
{
    send(std::move(callback), QStringLiteral("/Api/Text/getTextInfo"),
         {{QStringLiteral("textTitle"), textTitle}});
}

void HttpAPI::getRandomText(ReplyCallback callback)
{
    send(std::move(callback), QStringLiteral("/Api/Text/getRandomText"), {});
}

void HttpAPI::loadQQGroupText(ReplyCallback callback, const QString &groupNumber, const QString &textType)
{
    send(std::move(callback), QStringLiteral("/Api/Text/loadQQGroupText"),
         {{QStringLiteral("groupNumber"), groupNumber}, {QStringLiteral("textType"), textType}});
}

void HttpAPI::getSectChallengeList(ReplyCallback callback, const QString &challengeTextName,
                                   int competitionType)
{
    send(std::move(callback), QStringLiteral("/Api/Rank/getSectChallengeList"),
         {{QStringLiteral("challengeTextName"), challengeTextName},
          {QStringLiteral("competitionType"), QString::number(competitionType)}});
}

void HttpAPI::sectChallenge(ReplyCallback callback, const QString &challengeUserId, int competitionType,
                            const QString &challengeTextName)
{
    send(std::move(callback), QStringLiteral("/Api/Sect/sectChallenge"),
         {{QStringLiteral("challengeUserId"), challengeUserId},
          {QStringLiteral("competitionType"), QString::number(competitionType)},
          {QStringLiteral("challengeTextName"), challengeTextName}});
}

void HttpAPI::getCurrentAirdropText(ReplyCallback callback)
{
    send(std::move(callback), QStringLiteral("/Api/AirdropText/getCurrentAirdropText"), {});
}

void HttpAPI::doSearch(ReplyCallback callback, const QString &word, const QString &version)
{
    send(std::move(callback), QStringLiteral("/Api/Bm/doSearch"),
         {{QStringLiteral("word"), word}, {QStringLiteral("version"), version}});
}

void HttpAPI::updateSetting(ReplyCallback callback, const QString &inputMethod, const QString &keyboard)
{
    send(std::move(callback), QStringLiteral("/Api/Setting/updateSetting"),
         {{QStringLiteral("inputMethod"), inputMethod}, {QStringLiteral("keyboard"), keyboard}});
}
