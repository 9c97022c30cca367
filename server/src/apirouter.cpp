#include "apirouter.h"

#include "servicecontext.h"

ApiRouter::Commit ApiRouter::Commit::refusal(const QString &message)
{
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
    m_routes.insert(path, {needsLogin, true, false, false, std::move(handler), {}});
}

void ApiRouter::addUpload(const QString &path, Prepare prepare, AccountRead read)
{
    m_routes.insert(path, {true, true, true, read == AccountRead::IdAndName, {}, std::move(prepare)});
}

void ApiRouter::addRead(const QString &path, Handler handler)
{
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
    case ReplayGuard::ConditionFailed: // admit() has none to check
        return ApiReply::failed();
    }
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
    if (!m_context.replays.isFresh(timestamp))
        return ApiReply::refused(QStringLiteral("请求已过期，请校准电脑时间！"));
    ApiReply reply;
    if (route.idAndName && m_context.database.isPostgres() &&
        storeRemembered(path, timestamp, route, request, &reply))
        return reply;
    const QString token = request.text("token");
    bool dateDue = false;
    request.user = m_context.accounts.sessionUser(token, &dateDue);
    const Commit store =
        request.user.isValid() ? route.prepare(request) : Commit::refusal(QStringLiteral("请先登录！"));
    // A session whose date is due is moved on in the transaction (once an hour per session).
    if (store.atOnce && !dateDue && m_context.database.isPostgres())
        return storeAtOnce(path, timestamp, request, store);
    const bool committed = m_context.database.inOneCommit([&] {
        if (!store.conditions.isEmpty() && !conditionsHold(store.conditions)) {
            // Read from memory and changed since, by another service on the same database: the
            // caller may send it again.
            m_context.texts.forgetUploadTargets();
            reply = ApiReply::failed();
            return false;
        }
        switch (m_context.replays.admit(path, timestamp, request.fields.value("sign"))) {
        case ReplayGuard::Fresh:
            if (dateDue)
                m_context.accounts.touchSession(token);
            reply = store.write();
            break;
        case ReplayGuard::Stale:
            reply = ApiReply::refused(QStringLiteral("请求已过期，请校准电脑时间！"));
            break;
        case ReplayGuard::Replayed:
            reply = ApiReply::refused(QStringLiteral("重复的请求！"));
            break;
        case ReplayGuard::StorageFailed:
        case ReplayGuard::ConditionFailed: // admit() has none to check
            reply = ApiReply::failed();
            break;
        }
        return reply.code != ApiReply::failed().code;
    });
    return committed ? reply : ApiReply::failed();
}

ApiReply ApiRouter::storeAtOnce(const QString &path, const QByteArray &timestamp, const ApiRequest &request,
                                const Commit &store) const
{
    switch (m_context.replays.admitWith(path, timestamp, request.fields.value("sign"), store.statements,
                                        store.conditions)) {
    case ReplayGuard::Fresh:
        return store.reply;
    case ReplayGuard::Stale:
        return ApiReply::refused(QStringLiteral("请求已过期，请校准电脑时间！"));
    case ReplayGuard::Replayed:
        return ApiReply::refused(QStringLiteral("重复的请求！"));
    case ReplayGuard::ConditionFailed:
        // What the reads found changed meanwhile (another service on the same database).
        m_context.texts.forgetUploadTargets();
        break;
    case ReplayGuard::StorageFailed:
        break;
    }
    return ApiReply::failed();
}

bool ApiRouter::storeRemembered(const QString &path, const QByteArray &timestamp, const Route &route,
                                ApiRequest &request, ApiReply *reply) const
{
    const QString token = request.text("token");
    request.user = m_context.accounts.rememberedSession(token);
    if (!request.user.isValid())
        return false;
    Commit store = route.prepare(request);
    if (!store.atOnce)
        return false; // it reads in its commit: the session is looked up as always
    store.conditions.prepend(m_context.accounts.sessionCondition(token, request.user.id));
    store.statements.prepend(m_context.accounts.touchSessionWhenAdmitted(token));
    switch (m_context.replays.admitWith(path, timestamp, request.fields.value("sign"), store.statements,
                                        store.conditions)) {
    case ReplayGuard::Fresh:
        *reply = store.reply;
        return true;
    case ReplayGuard::Stale:
        *reply = ApiReply::refused(QStringLiteral("请求已过期，请校准电脑时间！"));
        return true;
    case ReplayGuard::Replayed:
        *reply = ApiReply::refused(QStringLiteral("重复的请求！"));
        return true;
    case ReplayGuard::StorageFailed:
        *reply = ApiReply::failed();
        return true;
    case ReplayGuard::ConditionFailed:
        break;
    }
    // The session ended (or a text changed) since it was remembered: all of it is read anew.
    m_context.accounts.forgetSession(token);
    m_context.texts.forgetUploadTargets();
    return false;
}

bool ApiRouter::conditionsHold(const QVector<Sql::Statement> &conditions) const
{
    QString text = QStringLiteral("SELECT CASE WHEN ");
    QVariantList values;
    for (int i = 0; i < conditions.size(); ++i) {
        text += (i > 0 ? QStringLiteral(" AND (") : QStringLiteral("(")) + conditions.at(i).text +
                QLatin1Char(')');
        values += conditions.at(i).values;
    }
    text += QStringLiteral(" THEN 1 ELSE 0 END");
    QSqlDatabase db = m_context.database.connection();
    return Sql::scalar(db, text, values, 0).toInt() == 1;
}
