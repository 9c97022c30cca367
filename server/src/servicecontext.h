// Everything an endpoint or page needs: settings, clock, storage, signer and media.
#pragma once

#include "accountstore.h"
#include "clientlogstore.h"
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
    ClientLogStore clientLogs;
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

    /// Tells the port the service listens on (the chosen one for port 0), before it serves.
    void setListeningPort(int port);
    /// The root of absolute links back to this service: the configured public address, else
    /// "http://HOST:PORT" of where it listens (loopback for a service listening everywhere).
    QString siteRoot() const;
    /// The address of the music the user chose; empty when he chose none or it left the library.
    QString musicUrl(qint64 userId);

private:
    int m_listeningPort = 0;
};
