/*
 * Registers the account endpoints with the router and builds the base-information reply. Each
 * handler captures the context by reference, so the context must outlive the registered routes.
 * Each handler reads its request fields, checks them, calls the account store or the login limiter
 * in the context, and turns the outcome into a refused, failed, ok or data reply. Login keeps a
 * fixed order: fields present, name length, control characters, a reservation with the limiter
 * before any password is checked, then a success report only once a token has been issued.
 */
#include "accountapi.h"

#include "accountname.h"
#include "apirouter.h"
#include "clock.h"
#include "servicecontext.h"

#include <QDate>
#include <QJsonArray>

// All four outputs are written even when the result is false. The bounds are 10000 records,
// 50,000,000 keystrokes, 31 days of seconds (2,678,400) and 20,000,000 words. A NaN time fails
// both comparisons, so it is refused. For example, 4294967297 records clamp to 10000 and then fail
// the count check.
bool AccountApi::readIncrements(const ApiRequest &r, int *records, qint64 *keys, double *time, qint64 *words)
{
    // Checked before narrowing: 4294967297 records must not pass as 1.
    const qint64 count = r.integer("incrDailyRecord");
    *records = int(qBound<qint64>(0, count, 10000));
    *keys = r.integer("incrTotalKeystrokes");
    *time = r.number("incrTotalTime");
    *words = r.integer("incrTotalWordNum");
    return count >= 0 && count <= 10000 && *keys >= 0 && *keys <= 50000000 && *time >= 0 &&
           *time <= 31 * 86400.0 && *words >= 0 && *words <= 20000000;
}

namespace
{

// Account fields are added only for a valid user. Version, voice, challenge and tournament
// settings, the group list and the download manifest are sent to everyone.
ApiReply baseInfo(ServiceContext &ctx, const ApiRequest &r)
{
    const ServiceConfig &cfg = ctx.config;
    QJsonObject o;
    const UserAccount &u0 = r.user;
    o.insert(QStringLiteral("isLogin"), u0.isValid() ? 1 : 0);
    if (u0.isValid()) {
        // The day is rolled before the account is read, so dailyRecord already shows today's
        // reset. isClear tells the program whether this call did the reset.
        const bool cleared = ctx.accounts.rollDay(u0.id);
        const UserAccount u = ctx.accounts.user(u0.id);
        const QString today = ctx.clock.today().toString(Qt::ISODate);
        o.insert(QStringLiteral("isSign"), u.signDay == today ? 1 : 0);
        o.insert(QStringLiteral("dailyRecord"), u.dailyRecord);
        // The 64-bit totals go out as JSON doubles, which are exact up to 2^53.
        o.insert(QStringLiteral("totalRecord"), double(u.totalRecord));
        o.insert(QStringLiteral("totalKeystrokes"), double(u.totalKeystrokes));
        o.insert(QStringLiteral("totalTime"), u.totalTime);
        o.insert(QStringLiteral("totalWordNum"), double(u.totalWordNum));
        o.insert(QStringLiteral("canUploadResult"), 1);
        // This counts the first day as day 1, so an account made today gets 1. An unparsable
        // firstDay gives an invalid QDate, whose daysTo is 0, so it also gets 1.
        o.insert(QStringLiteral("day"),
                 int(QDate::fromString(u.firstDay, Qt::ISODate).daysTo(ctx.clock.today())) + 1);
        o.insert(QStringLiteral("isClear"), cleared ? 1 : 0);
        o.insert(QStringLiteral("title"), u.title);
        o.insert(QStringLiteral("score"), u.score);
        o.insert(QStringLiteral("diamond"), u.diamond);
        o.insert(QStringLiteral("force"), u.force);
        o.insert(QStringLiteral("challengeSuccessNum"), u.challengeSuccess);
        o.insert(QStringLiteral("challengeFailNum"), u.challengeFail);
        o.insert(QStringLiteral("unreadInfoNum"), ctx.accounts.unreadCount(u.id));
        o.insert(QStringLiteral("versionSuffix"), cfg.versionSuffix);
    }
    o.insert(QStringLiteral("ip"), r.remoteAddr);
    o.insert(QStringLiteral("newVersion"), cfg.newVersion);
    o.insert(QStringLiteral("newVersionRemark"), cfg.newVersionRemark);
    o.insert(QStringLiteral("newVersionTime"), cfg.newVersionTime);
    o.insert(QStringLiteral("newVersionUpdateStatus"), cfg.newVersionUpdateStatus);
    o.insert(QStringLiteral("voiceToken"), ctx.voiceToken);
    o.insert(QStringLiteral("voiceTypingNum"), cfg.voiceTypingNum);
    o.insert(QStringLiteral("voiceUrl"), QString(ctx.siteRoot() + QStringLiteral("/text2audio")));
    o.insert(QStringLiteral("competitionTips"), cfg.competitionTips);
    // The value is 1 when the version the program reports is in the obsolete list.
    o.insert(QStringLiteral("currentVersionStatus"),
             cfg.obsoleteVersions.contains(r.text("version")) ? 1 : 0);
    o.insert(QStringLiteral("challengeSuccessScore"), cfg.challengeSuccessScore);
    o.insert(QStringLiteral("challengeFailScore"), cfg.challengeFailScore);
    o.insert(QStringLiteral("challengeUseScore"), cfg.challengeUseScore);
    o.insert(QStringLiteral("challengeNumLimit"), cfg.challengeNumLimit);
    o.insert(QStringLiteral("uploadScore"), cfg.uploadScore);
    o.insert(QStringLiteral("tournamentScore"), cfg.tournamentScore);
    o.insert(QStringLiteral("tournamentNumLimit"), cfg.tournamentNumLimit);
    o.insert(QStringLiteral("tournamentScoreLimit"), cfg.tournamentScoreLimit);
    // Without a configured text the rules are told from the values the service applies.
    o.insert(
        QStringLiteral("sectChallengeRule"),
        !cfg.sectChallengeRule.isEmpty()
            ? cfg.sectChallengeRule
            : QStringLiteral("规则：每日首次挑战免费，之后每次消耗1云钻。速度超过对方在该文本的最好成绩即"
                             "挑战成功，获得武力值+%1。")
                  .arg(cfg.challengeSuccessScore));
    QJsonArray groups;
    // Each cloud group is a name and number pair, sent as one object.
    for (const auto &g : ctx.texts.cloudGroups())
        groups.append(
            QJsonObject{{QStringLiteral("group_name"), g.first}, {QStringLiteral("group_number"), g.second}});
    o.insert(QStringLiteral("groupList"), groups);
    // Size and SHA-256 of every download, so the program can check what it received.
    o.insert(QStringLiteral("downloads"), ctx.downloads.manifest());
    return ApiReply::data(o);
}

} // namespace

void AccountApi::registerRoutes(ApiRouter &router, ServiceContext &ctx)
{
    // signIn is false when the account has already signed in today, so a second tap is refused and
    // no score is given.
    router.add(QStringLiteral("/Api/Sign/sign"), true, [&ctx](const ApiRequest &r) {
        if (!ctx.accounts.signIn(r.user.id, ctx.config.signScore))
            return ApiReply::refused(QStringLiteral("今天已经签到过了！"));
        return ApiReply::ok(QStringLiteral("签到成功！积分+%1").arg(ctx.config.signScore));
    });

    router.addRead(QStringLiteral("/Api/System/getBaseInfo"),
                   [&ctx](const ApiRequest &r) { return baseInfo(ctx, r); });

    router.add(QStringLiteral("/Api/User/login"), false, [&ctx](const ApiRequest &r) {
        // Both fields are checked for emptiness before anything else.
        const QString name = r.text("username"), password = r.text("password");
        if (name.isEmpty() || password.isEmpty())
            return ApiReply::refused(QStringLiteral("用户名或密码不能为空！"));
        // No account has a longer name; such a request is answered before anything is counted.
        if (name.size() > AccountName::maxLength)
            return ApiReply::refused(QStringLiteral("用户名不能超过%1个字符！").arg(AccountName::maxLength));
        // Storage would cut the name at a NUL and check the password of another account.
        if (AccountName::hasControlCharacters(name))
            return ApiReply::refused(QStringLiteral("用户名不能含控制字符！"));
        // The limiter is keyed by the folded name, so look-alike spellings of one name share a
        // failure count. The login itself still looks up the exact name.
        const QString nameKey = AccountName::key(name);
        // Whether this address has logged in to this account before. The limiter treats a known
        // address differently.
        const bool known = ctx.logins.isKnownAddress(ctx.accounts.userByName(name).id, r.remoteAddr);
        const int wait = ctx.logins.reserve(nameKey, r.remoteAddr, known);
        // A negative wait means the limiter itself failed. A positive one is seconds, shown as
        // minutes rounded up: 61 s gives (61+59)/60 = 2, and 60 s gives 1.
        if (wait < 0)
            return ApiReply::failed();
        if (wait > 0)
            return ApiReply::refused(
                QStringLiteral("登录失败次数过多，请%1分钟后再试！").arg((wait + 59) / 60));
        UserAccount user;
        const QString token = ctx.accounts.login(name, password, &user);
        // A wrong password and an unknown name give the same empty token and the same message.
        if (token.isEmpty())
            return ApiReply::refused(QStringLiteral("用户名或密码错误！"));
        // Reported only after a token was issued, so a failed attempt never counts as a success.
        ctx.logins.succeeded(user.id, nameKey, r.remoteAddr, known);
        return ApiReply::data(QJsonObject{{QStringLiteral("userId"), QString::number(user.id)},
                                          {QStringLiteral("username"), user.username},
                                          {QStringLiteral("token"), token}});
    });

    router.add(QStringLiteral("/Api/User/logout"), true, [&ctx](const ApiRequest &r) {
        // logout is false for an empty or unknown token, which gives a failed reply.
        if (!ctx.accounts.logout(r.text("token")))
            return ApiReply::failed();
        return ApiReply::ok(QStringLiteral("退出成功！"));
    });

    router.add(QStringLiteral("/Api/User/incrUserRecord"), true, [&ctx](const ApiRequest &r) {
        int records;
        qint64 keys, words;
        double time;
        // Out-of-range increments are refused before anything is added to the account.
        if (!readIncrements(r, &records, &keys, &time, &words))
            return ApiReply::refused(QStringLiteral("打字记录数据异常！"));
        if (!ctx.accounts.addRecords(r.user.id, records, keys, time, words))
            return ApiReply::failed();
        return ApiReply::ok(QStringLiteral("上传成功！"));
    });

    router.add(QStringLiteral("/Api/Setting/updateSetting"), true, [&ctx](const ApiRequest &r) {
        // Both texts are cut to 50 characters before they are stored.
        if (!ctx.accounts.updateSetting(r.user.id, r.text("inputMethod").left(50),
                                        r.text("keyboard").left(50)))
            return ApiReply::failed();
        return ApiReply::ok(QStringLiteral("设置已同步！"));
    });
}
