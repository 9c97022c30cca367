/*
 * Dispatches each API call. handle() finds the route, decodes the form body and verifies the
 * signature, then passes plain and read routes to admitAndRun() and uploads to admitAndStore().
 * admitAndRun() checks the timestamp (and replay, except for reads) and looks up the token before
 * calling the handler. admitAndStore() runs an upload's prepare outside any transaction; commit()
 * then stores the signature, the session's use and the writes together. It uses one PostgreSQL
 * statement when the writes are known at once, and a Database::inOneCommit block otherwise.
 */
#include "apirouter.h"

#include "servicecontext.h"

ApiRouter::Commit ApiRouter::Commit::refusal(const QString &message)
{
    // A refusal carries both forms: a write for the transaction path and, with atOnce and no
    // statements, a ready reply. Either way the signature is stored, so sending the same request
    // again is refused as a replay.
    Commit c([message] { return ApiReply::refused(message); });
    c.atOnce = true;
    c.reply = ApiReply::refused(message);
    return c;
}

ApiRouter::ApiRouter(ServiceContext &context)
    : m_context(context)
{
}

void ApiRouter::add(const QString &path, bool needsLogin, Handler handler)
{
    // Flags in order: needsLogin, refusesReplay, oneCommit, idAndName. Plain routes refuse replays
    // and run their handler outside a single commit.
    m_routes.insert(path, {needsLogin, true, false, false, std::move(handler), {}});
}

void ApiRouter::addUpload(const QString &path, Prepare prepare, AccountRead read)
{
    // Uploads are marked as needing a login, but admitAndStore() checks the account itself and
    // turns a missing one into a stored refusal.
    m_routes.insert(path, {true, true, true, read == AccountRead::IdAndName, {}, std::move(prepare)});
}

void ApiRouter::addRead(const QString &path, Handler handler)
{
    // Read routes need no login and let the same request through again.
    m_routes.insert(path, {false, false, false, false, std::move(handler), {}});
}

ApiReply ApiRouter::handle(const QString &path, const QByteArray &body, const QString &remoteAddr) const
{
    const auto route = m_routes.constFind(path);
    if (route == m_routes.constEnd())
        return ApiReply::refused(QStringLiteral("接口不存在！"));
    ApiRequest request;
    request.remoteAddr = remoteAddr;
    if (!FormDecoder::decode(body, true, &request.fields))
        return ApiReply::refused(QStringLiteral("请求格式错误！"));
    if (!m_context.signer.verify(request.fields)) {
        // A sender that left "+" unencoded meant a plus sign; accept that reading too, the
        // signature still has to match it.
        FormFields literalPlus;
        // The second decoding is tried only when the body holds a '+'; the request keeps whichever
        // decoding the signature matched.
        if (!body.contains('+') || !FormDecoder::decode(body, false, &literalPlus) ||
            !m_context.signer.verify(literalPlus))
            return ApiReply::refused(QStringLiteral("签名错误！"));
        request.fields = literalPlus;
    }
    return route->oneCommit ? admitAndStore(path, *route, request) : admitAndRun(path, *route, request);
}

ApiReply ApiRouter::admitAndRun(const QString &path, const Route &route, ApiRequest &request) const
{
    const QByteArray timestamp = request.fields.value("timestamp");
    // A read route checks only the timestamp window, so pressing twice gives two fresh verdicts.
    const ReplayGuard::Verdict verdict =
        route.refusesReplay ? m_context.replays.admit(path, timestamp, request.fields.value("sign"))
        : m_context.replays.isFresh(timestamp) ? ReplayGuard::Fresh
                                               : ReplayGuard::Stale;
    switch (verdict) {
    case ReplayGuard::Fresh:
        break;
    case ReplayGuard::Stale:
        return ApiReply::refused(QStringLiteral("请求已过期，请校准电脑时间！"));
    case ReplayGuard::Replayed:
        return ApiReply::refused(QStringLiteral("重复的请求！"));
    case ReplayGuard::StorageFailed:
    case ReplayGuard::ConditionFailed: // none was given to check
        return ApiReply::failed();
    }
    // The token is looked up only after admission, so a stale or replayed request never moves a
    // session's lapse date; open routes still get the user when one is logged in.
    request.user = m_context.accounts.userForToken(request.text("token"));
    if (route.needsLogin && !request.user.isValid())
        return ApiReply::refused(QStringLiteral("请先登录！"));
    if (!m_context.database.connection().isOpen())
        return ApiReply::failed();
    return route.handler(request);
}

ApiReply ApiRouter::admitAndStore(const QString &path, const Route &route, ApiRequest &request) const
{
    const QByteArray timestamp = request.fields.value("timestamp");
    // Only the window is checked here; replay is decided in commit(), together with storing, so a
    // commit that fails leaves no signature and the request can be sent again.
    if (!m_context.replays.isFresh(timestamp))
        return ApiReply::refused(QStringLiteral("请求已过期，请校准电脑时间！"));
    const QString token = request.text("token");
    ApiReply reply;
    if (route.idAndName) {
        bool due = false;
        request.user = m_context.accounts.rememberedSession(token, &due);
        if (request.user.isValid()) {
            Commit store = route.prepare(request);
            // Prepended so that the session's condition is checked before the handler's own
            // conditions.
            store.conditions.prepend(m_context.accounts.sessionCondition(token, request.user.id));
            // commit() returns false only when a condition failed; then the remembered state is
            // dropped and the upload is prepared again from a fresh lookup.
            if (commit(path, timestamp, request, store, due ? Touch::WhenDue : Touch::No, &reply))
                return reply;
            // The session ended (or a text changed) since it was remembered: all is read anew.
            m_context.accounts.forgetSession(token);
            m_context.texts.forgetUploadTargets();
        }
    }
    bool dateDue = false;
    request.user = m_context.accounts.sessionUser(token, &dateDue);
    const Commit store =
        request.user.isValid() ? route.prepare(request) : Commit::refusal(QStringLiteral("请先登录！"));
    // A session whose date is due is moved on in the commit (once an hour per session).
    if (commit(path, timestamp, request, store, dateDue ? Touch::Now : Touch::No, &reply))
        return reply;
    // A text read from memory changed meanwhile (another service on the same database): the
    // caller may send it again.
    m_context.texts.forgetUploadTargets();
    // Reached when a condition failed even on fresh reads; the caller gets "busy" and may resend.
    return ApiReply::failed();
}

bool ApiRouter::commit(const QString &path, const QByteArray &timestamp, const ApiRequest &request,
                       const Commit &store, Touch touch, ApiReply *reply) const
{
    const QString token = request.text("token");
    const QByteArray sign = request.fields.value("sign");
    ReplayGuard::Verdict verdict = ReplayGuard::StorageFailed;
    // A session due right now cannot be moved in the single statement, and SQLite never uses it,
    // so both take the transaction path.
    if (store.atOnce && touch != Touch::Now && m_context.database.isPostgres()) {
        QVector<Sql::Statement> writes = store.statements;
        if (touch == Touch::WhenDue)
            writes.prepend(m_context.accounts.touchSessionWhenAdmitted(token));
        verdict = m_context.replays.admitWith(path, timestamp, sign, writes, store.conditions);
        if (verdict == ReplayGuard::Fresh)
            *reply = store.reply;
    } else {
        // Made before the commit: the writer runs the commits of many callers one after another.
        const Sql::Statement condition = Sql::allOf(store.conditions);
        // Stale and Replayed return true, committing the stored verdict; StorageFailed,
        // ConditionFailed or a handler reply with the failed code roll back.
        const bool committed = m_context.database.inOneCommit([&] {
            verdict = m_context.replays.admit(path, timestamp, sign, condition);
            if (verdict != ReplayGuard::Fresh)
                return verdict != ReplayGuard::StorageFailed && verdict != ReplayGuard::ConditionFailed;
            if (touch != Touch::No)
                m_context.accounts.touchSession(token, touch == Touch::WhenDue);
            *reply = store.write();
            return reply->code != ApiReply::failed().code;
        });
        // A fresh request whose commit rolled back, for example because the handler failed, is
        // answered as a storage failure.
        if (verdict == ReplayGuard::Fresh && !committed)
            verdict = ReplayGuard::StorageFailed;
    }
    switch (verdict) {
    case ReplayGuard::Fresh:
        break;
    case ReplayGuard::Stale:
        *reply = ApiReply::refused(QStringLiteral("请求已过期，请校准电脑时间！"));
        break;
    case ReplayGuard::Replayed:
        *reply = ApiReply::refused(QStringLiteral("重复的请求！"));
        break;
    case ReplayGuard::StorageFailed:
        *reply = ApiReply::failed();
        break;
    case ReplayGuard::ConditionFailed:
        // The only case that leaves reply unset; the caller must try again or fail.
        return false;
    }
    return true;
}
