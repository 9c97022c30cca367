// Everything an endpoint or page needs: settings, clock, storage, signer and media.
#pragma once

#include "accountstore.h"
#include "database.h"
#include "downloadcatalog.h"
#include "loginthrottle.h"
#include "replayguard.h"
#include "requestsigner.h"
#include "resultstore.h"
#include "serviceconfig.h"
#include "speechsynthesizer.h"
#include "splitpicturestore.h"
#include "textstore.h"

#include <QString>

class Clock;

/// The shared state of one running service. Its members are safe to use from every worker
/// thread (storage opens a connection per thread; speech serialises itself).
class ServiceContext
{
public:
    ServiceContext(const ServiceConfig &config, const Clock &clock);

    /// Creates or upgrades the schema, imports the texts of the data folder, loads the voice
    /// token and the code tables of the pictures; false with `error` set when storage is not
    /// usable or a code table named in the settings cannot be read.
    bool prepare(QString *error);

    const ServiceConfig config;
    const Clock &clock;
    Database database;
    AccountStore accounts;
    TextStore texts;
    ResultStore results;
    RequestSigner signer;
    ReplayGuard replays;
    LoginThrottle logins;
    DownloadCatalog downloads;
    /// The music library (DATA/music/): what a user may choose as the music played when he leads
    /// a competition, served at "/music/<file>".
    DownloadCatalog music;
    SpeechSynthesizer speech;
    SplitPictureStore pictures;
    /// Access token of "/text2audio", handed out with the base information; kept in storage so it
    /// survives restarts.
    QString voiceToken;

    /// "http://" + host, the root of absolute links back to this service.
    static QString siteRoot(const QString &host);
    /// The address of the music the user chose; empty when he chose none or it left the library.
    QString musicUrl(qint64 userId, const QString &host);
};
