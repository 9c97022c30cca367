/*
 * Builds signed request bodies. withCommon adds from, timestamp, token and version. rawString and
 * digest compute an MD5 over the unescaped non-empty pairs followed by the salt. signParams then
 * emits the percent-encoded pairs and appends the signature last. currentSigning gathers its
 * inputs from the process-wide token, the release version, the SignSalt setting and the clock
 * installed through setClock, falling back to system time. QStringToJson reads reply payloads as
 * UTF-8 JSON objects.
 */
#include "core/online/myapp.h"

#include "core/app/appinfo.h"
#include "core/app/settings.h"
#include "core/app/settingsstore.h"
#include "core/online/onlinevalues.h"
#include "core/session/sessionclock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QUrl>

namespace
{

// Not owned: whoever installs a clock must keep it alive or reset it with nullptr.
const SessionClock *g_clock = nullptr;

} // namespace

myApp::Params myApp::withCommon(Params params, const Signing &signing)
{
    params.insert(QStringLiteral("from"), QStringLiteral("pc"));
    params.insert(QStringLiteral("timestamp"), QString::number(signing.timestamp));
    if (!signing.token.isEmpty())
        params.insert(QStringLiteral("token"), signing.token);
    params.insert(QStringLiteral("version"), signing.version);
    return params;
}

QString myApp::rawString(const Params &params)
{
    QString raw;
    // QMap iterates in key order, so the pairs come out sorted. Example: {b:"2", a:"1", c:""}
    // gives "a=1&b=2".
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (it.value().isEmpty())
            continue;
        if (!raw.isEmpty())
            raw += QLatin1Char('&');
        raw += it.key() + QLatin1Char('=') + it.value();
    }
    return raw;
}

QString myApp::digest(const Params &params, const QString &salt)
{
    // The salt is appended with no separator, e.g. "a=1&b=2" followed directly by the salt.
    const QByteArray text = (rawString(params) + salt).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QString myApp::signParams(const Params &params, const Signing &signing)
{
    const Params all = withCommon(params, signing);
    QString body;
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (it.value().isEmpty())
            continue;
        // The body escapes values while the digest covers them raw. Example: value "x&y" under key
        // k appears as "k=x%26y&" in the body but as "k=x&y" in the raw string.
        body += QString::fromLatin1(QUrl::toPercentEncoding(it.key())) + QLatin1Char('=') +
                QString::fromLatin1(QUrl::toPercentEncoding(it.value())) + QLatin1Char('&');
    }
    return body + QStringLiteral("sign=") + digest(all, signing.salt);
}

QString myApp::signParams(const Params &params)
{
    return signParams(params, currentSigning());
}

myApp::Signing myApp::currentSigning()
{
    Signing signing;
    // Seconds since the epoch come from the installed clock, so a session clock controls the
    // signed timestamp.
    const QDateTime now = g_clock ? g_clock->now() : QDateTime::currentDateTime();
    signing.timestamp = now.toSecsSinceEpoch();
    signing.token = onlineValues().token;
    signing.version = AppInfo::release();
    signing.salt = signSalt();
    return signing;
}

QString myApp::signSalt()
{
    const QString salt = settings().SignSalt;
    // A settings file written before the key existed reads it as empty.
    return salt.isEmpty() ? Settings().SignSalt : salt;
}

QJsonObject myApp::QStringToJson(const QString &text)
{
    // JSON text is UTF-8 whatever the locale; the local 8-bit encoding would garble Chinese under "C".
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // A parse failure gives a null document and is logged, while an array parses but still yields
    // an empty object.
    if (doc.isNull()) {
        qDebug().noquote() << "String NULL" << text;
        return QJsonObject();
    }
    return doc.isObject() ? doc.object() : QJsonObject();
}

void myApp::setClock(const SessionClock *clock)
{
    g_clock = clock;
}
