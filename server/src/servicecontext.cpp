/*
 * Builds the service's shared stores from one settings object and readies them for serving. The
 * constructor only wires each store to the database, the clock and its matching setting. prepare
 * must run before use: it loads the code tables, opens and migrates storage, checks that storage
 * is writable, imports texts, and loads or creates the voice token and digest key. siteRoot and
 * musicUrl build absolute links; when no public address is configured they rely on
 * setListeningPort having been called first.
 */
#include "servicecontext.h"

#include "credentials.h"
#include "schema.h"
#include "sql.h"

#include <QDir>
#include <QUrl>

// Members are initialised in their declaration order, not the order of this list, so database must
// stay declared before the stores that are given it.
ServiceContext::ServiceContext(const ServiceConfig &cfg, const Clock &clk)
    : config(cfg)
    , clock(clk)
    , database(cfg)
    , accounts(database, clk, cfg.tokenLifetimeDays)
    , texts(database, clk)
    , results(database, clk)
    , clientLogs(database, clk, cfg.logBytesPerAddress, cfg.logBytesTotal)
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
    // Code tables are loaded before the database is touched, and an empty path skips that edition.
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
    // The import's outcome is not checked, so prepare carries on whatever it finds in the folder.
    texts.importFolder(config.textsDir.isEmpty() ? QDir(config.dataDir).filePath(QStringLiteral("texts"))
                                                 : config.textsDir);
    // ON CONFLICT DO NOTHING keeps the first token ever stored, so every start reads back the same
    // value; the value read back below is what is used, not the token generated here.
    Sql::change(db,
                QStringLiteral("INSERT INTO service_settings (name, value) VALUES ('voice_token', ?) "
                               "ON CONFLICT (name) DO NOTHING"),
                {Credentials::newToken().left(32)});
    voiceToken =
        Sql::scalar(db, QStringLiteral("SELECT value FROM service_settings WHERE name = 'voice_token'"))
            .toString();
    // The key of the digests stored instead of typed names and addresses: made once per
    // database, so the digests of a copied database cannot be matched against guessed names.
    Sql::change(db,
                QStringLiteral("INSERT INTO service_settings (name, value) VALUES ('digest_key', ?) "
                               "ON CONFLICT (name) DO NOTHING"),
                {Credentials::newToken()});
    // The stored key is hex and must decode to exactly 32 bytes (64 hex digits), or the check
    // below fails prepare.
    const QByteArray digestKey = QByteArray::fromHex(
        Sql::scalar(db, QStringLiteral("SELECT value FROM service_settings WHERE name = 'digest_key'"))
            .toString()
            .toLatin1());
    if (voiceToken.isEmpty() || digestKey.size() != 32) {
        *error = QStringLiteral("cannot read the service settings");
        return false;
    }
    // Both stores get the same per-database key, so their digests of one name or address match.
    logins.setKey(digestKey);
    clientLogs.setKey(digestKey);
    return true;
}

void ServiceContext::setListeningPort(int port)
{
    m_listeningPort = port;
}

QString ServiceContext::siteRoot() const
{
    QString root = config.publicUrl;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (!root.isEmpty())
        return root;
    QString host = config.host;
    if (host.isEmpty() || host == QLatin1String("0.0.0.0") || host == QLatin1String("::"))
        host = QStringLiteral("127.0.0.1");
    else if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://%1:%2").arg(host).arg(m_listeningPort);
}

QString ServiceContext::musicUrl(qint64 userId)
{
    // Non-positive ids are treated as no user.
    if (userId <= 0)
        return QString();
    const QString file = accounts.music(userId);
    // The chosen file must still be in the library, so a choice whose file was removed yields no
    // link.
    if (file.isEmpty() || !music.entry(file).isValid())
        return QString();
    // Percent-encoding keeps file names with spaces or non-ASCII characters valid in the URL path.
    return siteRoot() + QStringLiteral("/music/") + QString::fromLatin1(QUrl::toPercentEncoding(file));
}
