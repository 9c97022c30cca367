#include "servicecontext.h"

#include "credentials.h"
#include "schema.h"
#include "sql.h"

#include <QDir>
#include <QUrl>

ServiceContext::ServiceContext(const ServiceConfig &cfg, const Clock &clk)
    : config(cfg)
    , clock(clk)
    , database(cfg)
    , accounts(database, clk, cfg.tokenLifetimeDays)
    , texts(database, clk)
    , results(database, clk)
    , signer(cfg.signSalt)
    , replays(database, clk, cfg.requestWindowSecs)
    , logins(database, clk, cfg.loginFailureLimit, cfg.loginFailureWindowSecs)
    , downloads(QDir(cfg.dataDir).filePath(QStringLiteral("downloads")))
    , music(QDir(cfg.dataDir).filePath(QStringLiteral("music")))
{
}

bool ServiceContext::prepare(QString *error)
{
    if (!Credentials::initialise()) {
        *error = QStringLiteral("libsodium failed to initialise");
        return false;
    }
    for (const auto &table : {qMakePair(QStringLiteral("86"), config.codeTable86),
                              qMakePair(QStringLiteral("98"), config.codeTable98)}) {
        if (!table.second.isEmpty() && !pictures.loadTable(table.first, table.second)) {
            *error = QStringLiteral("cannot read the code table ") + table.second;
            return false;
        }
    }
    QSqlDatabase db = database.connection();
    if (!db.isOpen()) {
        *error = QStringLiteral("cannot open the database: ") + database.lastError();
        return false;
    }
    if (!Schema::migrate(db, database.isPostgres(), error))
        return false;
    // A database opened read-only (file or folder not writable, a standby server) would answer
    // every change with "busy" later; a change that touches no row still needs write access.
    if (Sql::change(db, QStringLiteral("DELETE FROM request_signs WHERE 1 = 0")) < 0) {
        *error = QStringLiteral("the database is read-only (check the file's and its folder's permissions, "
                                "or the server's read-only mode)");
        return false;
    }
    texts.importFolder(config.textsDir.isEmpty() ? QDir(config.dataDir).filePath(QStringLiteral("texts"))
                                                 : config.textsDir);
    Sql::change(db,
                QStringLiteral("INSERT INTO service_settings (name, value) VALUES ('voice_token', ?) "
                               "ON CONFLICT (name) DO NOTHING"),
                {Credentials::newToken().left(32)});
    voiceToken =
        Sql::scalar(db, QStringLiteral("SELECT value FROM service_settings WHERE name = 'voice_token'"))
            .toString();
    if (voiceToken.isEmpty()) {
        *error = QStringLiteral("cannot read the service settings");
        return false;
    }
    return true;
}

QString ServiceContext::siteRoot(const QString &host)
{
    return QStringLiteral("http://") + (host.isEmpty() ? QStringLiteral("127.0.0.1") : host);
}

QString ServiceContext::musicUrl(qint64 userId, const QString &host)
{
    if (userId <= 0)
        return QString();
    const QString file = accounts.music(userId);
    if (file.isEmpty() || !music.entry(file).isValid())
        return QString();
    return siteRoot(host) + QStringLiteral("/music/") + QString::fromLatin1(QUrl::toPercentEncoding(file));
}
