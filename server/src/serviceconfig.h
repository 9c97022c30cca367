// The service's settings: where it listens, where it keeps its data and the values it hands out.
#pragma once

#include <QString>
#include <QStringList>

/// Settings of one service instance. Every member has a working default, so a bare
/// `ServiceConfig{}` runs a local service on loopback with an SQLite file in the current folder.
class ServiceConfig
{
public:
    QString host = QStringLiteral("127.0.0.1");
    int port = 8765; ///< 0 picks a free port (tests)
    int workerThreads = 8;
    /// Worker threads never exceed this, however many connections wait. With PostgreSQL each may
    /// hold a connection, so keep it below the cluster's max_connections.
    int maxWorkerThreads = 64;
    /// Connections one peer address may hold at once (0: no limit); keeps one peer from taking
    /// every worker. Behind a reverse proxy every client has the proxy's address: raise it or 0.
    int maxConnectionsPerAddress = 32;
    /// From a request's first byte until its body has been read; a slower request is cut (408).
    int requestTimeoutSecs = 30;
    /// One line per request on standard output: method, path (never the query, which may hold a
    /// token), status.
    bool accessLog = false;

    /// Storage: "QSQLITE" with `sqliteFile`, or "QPSQL" with the libpq-style `postgresOptions`
    /// ("host=/run/pg port=5432 dbname=mozhu user=mozhu"; the password comes from PGPASSWORD).
    QString dbDriver = QStringLiteral("QSQLITE");
    QString sqliteFile = QStringLiteral("mozhu.sqlite");
    QString postgresOptions;

    /// Folder of served files: downloads/ (packages at the site root), Public/ (pictures),
    /// texts/ (articles imported at start), skins/ (the skin market).
    QString dataDir = QStringLiteral(".");
    /// Folder of "*.txt" articles imported as service texts at start; empty means dataDir/texts.
    QString textsDir;

    /// Largest request body accepted; a bigger one is refused with 413 before it is read whole.
    int maxBodyBytes = 4 * 1024 * 1024;
    /// A request's `timestamp` (seconds) may differ from the service clock by at most this much;
    /// the same signed request is accepted once within it.
    int requestWindowSecs = 300;
    /// A session token lapses after this many days without use.
    int tokenLifetimeDays = 30;
    /// Failed logins allowed per account name within `loginFailureWindowSecs` (ten times as many
    /// per address) before further attempts are refused until the window has passed.
    int loginFailureLimit = 5;
    int loginFailureWindowSecs = 900;
    /// Uploaded program logs: what one address may upload within a day, and what is kept in all
    /// (the oldest logs are deleted beyond it).
    qint64 logBytesPerAddress = 8 * 1024 * 1024;
    qint64 logBytesTotal = 256 * 1024 * 1024;
    /// The address the service is reached at from outside ("https://mozhu.example"), the root of the
    /// absolute links it hands out; empty means http://HOST:PORT of where it listens. Never taken
    /// from a request's Host header, which the caller chooses.
    QString publicUrl;
    /// Code tables ("word TAB code") the split-diagram pictures are drawn from when no picture
    /// file exists; empty means no drawn pictures for that edition.
    QString codeTable86;
    QString codeTable98;

    /// Appended to the sorted parameter string before hashing; the program must use the same.
    QString signSalt = QStringLiteral("MoZhu#Sign@2014v168");
    /// Key of the HMAC behind the result line's 哈希 field.
    QString resultKey = QStringLiteral("2021042716");

    // Values of the base information.
    QString newVersion = QStringLiteral("v1.68");
    QString newVersionRemark;
    QString newVersionTime = QStringLiteral("2021-04-27");
    int newVersionUpdateStatus = 0;
    QStringList obsoleteVersions; ///< running one of these forces an update
    QString versionSuffix;
    QString competitionTips = QStringLiteral("欢迎来到墨竹中文网！");
    int voiceTypingNum = 500;
    int signScore = 5;
    int uploadScore = 1;
    int challengeSuccessScore = 2;
    int challengeFailScore = 1;
    int challengeUseScore = 1;
    int challengeNumLimit = 1;
    int tournamentScore = 5;
    int tournamentNumLimit = 0;
    int tournamentScoreLimit = 0;
    QString sectChallengeRule;

    /// Reads "--port N", "--host H", "--db FILE", "--pg OPTIONS", "--data DIR", "--texts DIR", "--threads N",
    /// "--max-threads N", "--per-address N", "--request-timeout SECS",
    /// "--sign-salt S", "--result-key K", "--new-version V", "--update-status N",
    /// "--obsolete V1,V2", "--max-body BYTES", "--time-window SECS", "--token-days N",
    /// "--login-limit N", "--codes FILE", "--codes98 FILE", "--public-url URL", "--log-quota BYTES",
    /// "--log-store BYTES". Returns false with `error` set on an
    /// unknown or incomplete option. `args` starts with the program name.
    bool parseArguments(const QStringList &args, QString *error);
    /// Reads the storage options only ("--db", "--pg") and returns the arguments left over
    /// (the administration command's verb and its own arguments).
    QStringList parseStorageArguments(const QStringList &args, QString *error);
    static QString usage();
};
