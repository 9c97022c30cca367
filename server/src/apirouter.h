// Dispatch of "/Api/<controller>/<action>" calls: decoding, signature, session, handler.
#pragma once

#include "apireply.h"
#include "apirequest.h"
#include "sql.h"

#include <QHash>
#include <functional>

class ServiceContext;

class ApiRouter
{
public:
    using Handler = std::function<ApiReply(const ApiRequest &)>;
    /// The part of an upload that writes, run inside its commit. When `atOnce` is set,
    /// `statements` (maybe none) and `reply` say all that `write` does: on PostgreSQL they are
    /// then sent with the signature's insert as one statement, which saves the transaction's
    /// round trips. Each statement stores only while the table `admitted` has a row (see
    /// ReplayGuard::admitWith()).
    struct Commit {
        Commit() = default;
        Commit(std::function<ApiReply()> w)
            : write(std::move(w))
        {
        }
        /// A refusal, given once the signature is stored (as every refused upload's is).
        static Commit refusal(const QString &message);

        std::function<ApiReply()> write;
        bool atOnce = false;
        QVector<Sql::Statement> statements;
        ApiReply reply;
        /// SQL conditions (with their values) that what the reads found from memory still holds;
        /// checked in the commit, which stores nothing when one fails.
        QVector<Sql::Statement> conditions;
    };
    /// The part of an upload that reads and checks, run before its commit with the caller's
    /// account looked up (not yet whether he is logged in); returns the part that writes.
    using Prepare = std::function<Commit(const ApiRequest &)>;

    explicit ApiRouter(ServiceContext &context);

    /// Registers `path` ("/Api/Sign/sign"); with `needsLogin` a call without a valid token is
    /// refused with "请先登录！" before the handler runs.
    void add(const QString &path, bool needsLogin, Handler handler);
    /// Registers an open endpoint that only reads: its requests must be fresh, but the same request
    /// may come again (a user pressing twice within a second is not an attack on a read).
    void addRead(const QString &path, Handler handler);
    /// Registers an endpoint that needs a login and stores what it is sent: its signature, the
    /// session's use and the handler's writes commit together, so an upload is either wholly
    /// stored or (reply "服务器繁忙") not at all, and the same request can then be sent again.
    /// Only `prepare`'s result runs in the commit: SQLite commits one writer at a time, and reads
    /// held there would hold up every other upload. With `idAndName`, `prepare` reads no more of
    /// the caller's account than its id and name: a session looked up before is then taken from
    /// memory, and the commit checks that it still holds.
    enum class AccountRead { Whole, IdAndName };
    void addUpload(const QString &path, Prepare prepare, AccountRead read = AccountRead::Whole);
    bool has(const QString &path) const { return m_routes.contains(path); }

    /// Decodes the form body, checks the signature, the freshness (timestamp window, no replay)
    /// and the token, and runs the handler.
    ApiReply handle(const QString &path, const QByteArray &body, const QString &remoteAddr) const;

private:
    struct Route;
    /// Freshness, session and handler, once the signature has been checked.
    ApiReply admitAndRun(const QString &path, const Route &route, ApiRequest &request) const;
    /// The same for an upload: its reads first, then in one commit the signature, the session's
    /// use and the writes, refused in the same order as admitAndRun() refuses.
    ApiReply admitAndStore(const QString &path, const Route &route, ApiRequest &request) const;
    /// Whether the session's last use moves on in an upload's commit: not, at once, or when due.
    enum class Touch { No, Now, WhenDue };
    /// The commit of an upload: the signature, the session's use and the writes, after checking
    /// `store.conditions`; on PostgreSQL, when the writes are known at once, as one statement.
    /// Sets `reply`; false when a condition failed and nothing was stored.
    bool commit(const QString &path, const QByteArray &timestamp, const ApiRequest &request,
                const Commit &store, Touch touch, ApiReply *reply) const;

    struct Route {
        bool needsLogin;
        bool refusesReplay;
        bool oneCommit;
        bool idAndName; ///< an upload's `prepare` reads only the account's id and name
        Handler handler;
        Prepare prepare; ///< for an upload, instead of `handler`
    };
    ServiceContext &m_context;
    QHash<QString, Route> m_routes;
};
