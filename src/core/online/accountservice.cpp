/*
 * Keeps the signed-in account in the shared online values and the typing records, drives the
 * login, logout, sign-in and base-info requests through HttpAPI, and reports results as signals
 * for the window. A base-info request goes getBaseInfo, applyBaseInfo, synchronise; synchronise
 * keeps rescheduling itself until windowReady_ is set, then updates notices, captions and records
 * from info_. greeting_, statusRequested_ and lastReplyWasData_ carry state between those steps,
 * and every HttpAPI object is deleted later from inside its own callback.
 */
#include "core/online/accountservice.h"

#include "core/app/appinfo.h"
#include "core/app/typingrecords.h"
#include "core/online/httpapi.h"
#include "core/online/myapp.h"
#include "core/online/onlinevalues.h"
#include "core/online/servicereply.h"
#include "core/online/webpages.h"
#include "core/session/sessionclock.h"

#include <QTimer>

namespace
{

const QString kLogin = QStringLiteral("登录");
const QString kRegister = QStringLiteral("注册");
const QString kLogout = QStringLiteral("退出");
const QString kSigned = QStringLiteral("已签到");
const QString kSign = QStringLiteral("签到");

QString welcome(const QString &name)
{
    return QStringLiteral("欢迎您，") + name;
}

} // namespace

AccountService::AccountService(TypingRecords &records, const SessionClock &clock, QObject *parent)
    : QObject(parent)
    , records_(records)
    , clock_(clock)
    , newestVersion_(AppInfo::release())
{
    // The timer is tied to this object, so a pending retry of synchronise does not run after the
    // service is destroyed.
    scheduler_ = [this](int ms, std::function<void()> fn) { QTimer::singleShot(ms, this, std::move(fn)); };
}

void AccountService::loadAccount()
{
    OnlineValues &o = onlineValues();
    o.userId = records_.userId();
    o.userName = records_.userName();
    o.token = records_.token();
    // The password is never restored from the records; only the token identifies a stored session.
    o.password.clear();
    const bool in = o.loggedIn();
    emit loginActionTextChanged(in ? welcome(o.userName) : kLogin);
    emit regActionTextChanged(in ? kLogout : kRegister);
    emit signActionChanged(in, kSign);
    emit loggedInChanged(in);
}

void AccountService::saveAccount()
{
    const OnlineValues &o = onlineValues();
    records_.setAccount(o.userId, o.userName, o.token);
    records_.save();
}

bool AccountService::loginAction()
{
    if (!onlineValues().loggedIn())
        return false;
    // Makes the next synchronise show the account status line instead of the greeting and activity
    // notice; synchronise clears it again.
    statusRequested_ = true;
    getBaseInfo();
    return true;
}

void AccountService::regAction()
{
    if (onlineValues().loggedIn()) {
        // The token is signed into the request now, before logout empties it; the answer changes
        // nothing here, the account is logged out locally either way.
        auto *api = new HttpAPI(this);
        api->logout([api](bool, ReplyList) { api->deleteLater(); });
        logout();
    } else
        emit openUrlRequested(WebPages::registration());
}

void AccountService::logout()
{
    OnlineValues &o = onlineValues();
    o.userId.clear();
    o.userName.clear();
    o.password.clear();
    o.token.clear();
    greeting_.clear();
    // Writing the emptied values makes the records forget the account too.
    saveAccount();
    emit loginActionTextChanged(kLogin);
    emit regActionTextChanged(kRegister);
    emit signActionChanged(false, kSign);
    emit loggedInChanged(false);
    emit titleNotice(QStringLiteral("退出成功！"), 1000);
}

void AccountService::loginRecv(const QString &state)
{
    // Any state other than "1" leaves everything as it is.
    if (state != QLatin1String("1"))
        return;
    emit loginActionTextChanged(welcome(onlineValues().userName));
    emit regActionTextChanged(kLogout);
    getBaseInfo();
    emit signActionChanged(true, kSign);
    emit loggedInChanged(true);
    emit titleNotice(QStringLiteral("登录成功！"), 1000);
}

void AccountService::login(const QString &userName, const QString &password)
{
    OnlineValues &o = onlineValues();
    o.userName = userName;
    o.password = password;
    auto *api = new HttpAPI(this);
    loginApi_ = api;
    api->login(
        [this, api](bool ok, ReplyList replies) {
            const ServiceReply reply = ServiceReply::from(ok, replies);
            OnlineValues &values = onlineValues();
            // A reply of any other kind emits nothing, but the api object is still deleted.
            if (reply.kind == ServiceReply::Success) {
                const QJsonObject data = myApp::QStringToJson(reply.msg);
                values.userId = data.value(QStringLiteral("userId")).toVariant().toString();
                values.userName = data.value(QStringLiteral("username")).toString();
                values.token = data.value(QStringLiteral("token")).toString();
                // The password served its purpose; only the token identifies the account from now on.
                values.password.clear();
                saveAccount();
                emit loginReplied(LoginAccepted, QString());
            } else if (reply.kind == ServiceReply::Refused) {
                values.userName.clear();
                values.password.clear();
                emit loginReplied(LoginRefused, QStringLiteral("用户名或密码错误！"));
            } else if (reply.kind == ServiceReply::Failed) {
                emit loginReplied(LoginFailed, ServiceReply::networkError());
            }
            api->deleteLater();
        },
        userName, password);
}

void AccountService::signIn()
{
    auto *api = new HttpAPI(this);
    signApi_ = api;
    api->sign([this, api](bool ok, ReplyList replies) {
        const ServiceReply reply = ServiceReply::from(ok, replies);
        if (reply.kind == ServiceReply::Failed) {
            emit titleNotice(ServiceReply::networkError(), 1500);
        } else {
            // Only code 0 marks the day as signed; other codes still show the service's message.
            if (reply.code == 0)
                emit signActionChanged(true, kSigned);
            // Notices can carry HTML links, so the service's text is escaped to show literally.
            emit titleNotice(reply.msg.toHtmlEscaped(), 1500);
        }
        api->deleteLater();
    });
}

void AccountService::getBaseInfo()
{
    auto *api = new HttpAPI(this);
    baseInfoApi_ = api;
    baseInfoPending_ = true;
    // Stored so refreshAccount asks at most once per calendar day of the session clock.
    baseInfoAskedOn_ = clock_.now().date();
    api->getBaseInfo([this, api](bool ok, ReplyList replies) {
        baseInfoPending_ = false;
        applyBaseInfo(ok, replies);
        api->deleteLater();
    });
}

void AccountService::refreshAccount()
{
    // Example: asked this morning and called again this afternoon, it returns; on the next day it
    // asks again, unless a request is still pending or nobody is logged in.
    if (baseInfoPending_ || !onlineValues().loggedIn() || baseInfoAskedOn_ == clock_.now().date())
        return;
    getBaseInfo();
}

void AccountService::applyBaseInfo(bool ok, const ReplyList &replies)
{
    const ServiceReply reply = ServiceReply::from(ok, replies);
    // Reset first so only a Success reply to this request can later end a stored session.
    lastReplyWasData_ = false;
    if (reply.kind == ServiceReply::Failed) {
        emit titleNotice(ServiceReply::networkError(), 1500);
    } else if (reply.kind == ServiceReply::Refused) {
        emit titleNotice(reply.msg.toHtmlEscaped(), -1);
    } else if (reply.kind == ServiceReply::Success) {
        lastReplyWasData_ = true;
        info_.read(myApp::QStringToJson(reply.msg));
        // An empty newVersion keeps the previous value, initially AppInfo::release().
        if (!info_.newVersion.isEmpty())
            newestVersion_ = info_.newVersion;
        if (info_.isLogin == 1)
            greeting_ = welcome(onlineValues().userName);
        emit cloudGroupsChanged(cloudGroupNames());
        emit baseInfoApplied();
    }
    synchronise();
}

void AccountService::synchronise()
{
    if (!windowReady_) {
        // Retries every 3000 ms until the window is ready, re-reading info_ each time, so a reply
        // that arrives early is applied late rather than lost.
        scheduler_(3000, [this] { synchronise(); });
        return;
    }
    if (info_.currentVersionStatus == 1)
        emit forcedUpdateRequested();
    // After an explicit status request from a logged-in account only the status line is shown;
    // greeting, records and saving are skipped this time.
    if (statusRequested_ && info_.isLogin == 1) {
        emit titleNotice(info_.statusLine(), -1);
    } else {
        if (!greeting_.isEmpty())
            emit loginActionTextChanged(greeting_);
        const QString activity = info_.isLogin == 1 ? WebPages::signedPageUrl(WebPages::activity())
                                                    : WebPages::bare(WebPages::activity()).toString();
        emit titleNotice(
            info_.competitionTips + QStringLiteral("<a href='%1'>参与打字活动</a>").arg(activity), -1);
        if (info_.isLogin == 1) {
            // The service keeps the account's record; the local counts follow it.
            records_.replaceTotals(info_.dailyRecord, info_.totalRecord, info_.totalKeystrokes,
                                   info_.totalTime, info_.totalWordNum);
            records_.setRecordDays(info_.day);
            // isClear set to 1 resets today's character count after the service totals are
            // applied.
            if (info_.isClear == 1)
                records_.setTodayCharacters(0);
            emit signActionChanged(true, info_.isSign == 1 ? kSigned : kSign);
            if (info_.unreadInfoNum > 0)
                emit titleNotice(
                    QStringLiteral("墨竹中文网有 ") +
                        QStringLiteral("<a href='%1'>%2</a>")
                            .arg(WebPages::signedPageUrl(QString()),
                                 QString::number(info_.unreadInfoNum) + QStringLiteral("条未读消息")),
                    -1);
        } else {
            records_.checkDay(clock_.now().date());
            // Only the service itself saying "not logged in" ends a stored session, never a failure.
            if (lastReplyWasData_ && onlineValues().loggedIn())
                logout();
        }
        // Persists the account after any logout above, so the records match the service's view.
        saveAccount();
        emit updateNoticeCheckRequested();
    }
    // Cleared in every branch, so the status request affects only one synchronise.
    statusRequested_ = false;
}

QStringList AccountService::cloudGroupNames() const
{
    QStringList names;
    // groups holds name and number pairs in service order; cloudGroupNumber returns the number of
    // the first matching name, or an empty string.
    for (const auto &g : info_.groups)
        names << g.first;
    return names;
}

QString AccountService::cloudGroupNumber(const QString &name) const
{
    for (const auto &g : info_.groups) {
        if (g.first == name)
            return g.second;
    }
    return QString();
}
