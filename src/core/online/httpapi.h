// The web service's endpoints, one operation each, with one reply callback per object.
#pragma once

#include "core/online/baseapi.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>

/// A reply's code ("error") and text ("msg").
using ReplyPair = QPair<int, QString>;
/// One pair when the reply was a JSON object with status 200, none otherwise.
using ReplyList = QList<ReplyPair>;
/// Called once per request: ok false with an empty list for any failure.
using ReplyCallback = std::function<void(bool ok, ReplyList replies)>;

/// Each operation stores its callback (replacing the previous one), signs its parameters and
/// posts them to the service base URL + the endpoint path. One object carries one request at a time:
/// owners create a fresh object per request and release it in the callback with deleteLater.
class HttpAPI : public BaseAPI
{
    Q_OBJECT
public:
    using Params = QMap<QString, QString>;

    explicit HttpAPI(QObject *parent = nullptr);

    void sign(ReplyCallback callback);
    void getBaseInfo(ReplyCallback callback);
    /// Ends the session of the current token on the service, so a copied token stops working.
    void logout(ReplyCallback callback);
    void login(ReplyCallback callback, const QString &username, const QString &password);
    /// fields: the result fields, already filtered (UploadRules::resultFields).
    void uploadResult(ReplyCallback callback, const Params &fields);
    /// fields: the record fields (UploadRules::recordFields).
    void uploadRecord(ReplyCallback callback, const Params &fields);
    /// fields: the four increment fields (UploadRules::incrementFields).
    void incrUserRecord(ReplyCallback callback, const Params &fields);
    void uploadLog(ReplyCallback callback, const QString &content);
    void sendToWebGroup(ReplyCallback callback, const QString &title, const QString &resultText);
    void loadTextFromWebGroup(ReplyCallback callback);
    /// Competition text: competitionType 0 regular cup, 1 listening, 2 tournament, 4 key cup.
    void getContent(ReplyCallback callback, int competitionType);
    /// Publisher text by its option text.
    void getContentByOptions(ReplyCallback callback, const QString &options);
    /// Title list; "challenge" when publisherMode is exactly "挑战", else "normal".
    void getTxt(ReplyCallback callback, const QString &publisherMode);
    void getTextInfo(ReplyCallback callback, const QString &textTitle);
    void getRandomText(ReplyCallback callback);
    void loadQQGroupText(ReplyCallback callback, const QString &groupNumber, const QString &textType);
    void getSectChallengeList(ReplyCallback callback, const QString &challengeTextName, int competitionType);
    void sectChallenge(ReplyCallback callback, const QString &challengeUserId, int competitionType,
                       const QString &challengeTextName);
    void getCurrentAirdropText(ReplyCallback callback);
    void doSearch(ReplyCallback callback, const QString &word, const QString &version = QStringLiteral("86"));
    void updateSetting(ReplyCallback callback, const QString &inputMethod, const QString &keyboard);

    /// The service base URL: the `ServiceUrl` site root (built-in value when empty) + "/index.php".
    static QString baseUrl();
    /// The site root without a trailing "/": the run's override when there is one, else `ServiceUrl`.
    static QString siteRoot();
    /// For this run only, the service root to use instead of the stored `ServiceUrl` (./run points
    /// the program at the service it started, on whatever port). Nothing is written to the settings.
    /// Returns false, and keeps no override, for anything but an http(s) address; empty clears it.
    static bool setServiceUrlOverride(const QString &url);

protected:
    void requestFinished(QNetworkReply *reply, const QByteArray &body, int status) override;

private:
    void send(ReplyCallback callback, const QString &path, const Params &params);

    ReplyCallback callback_;
};
