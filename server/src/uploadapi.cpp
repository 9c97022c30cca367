#include "uploadapi.h"

#include "accountapi.h"
#include "apirouter.h"
#include "jsontext.h"
#include "resultlinecheck.h"
#include "servicecontext.h"

namespace
{

/// The program keeps its log under 1 MiB; the rest is room for the line that passes the limit.
constexpr int maxLogBytes = 1024 * 1024 + 64 * 1024;

/// More characters than any text has; small enough that ten times it still fits an int.
constexpr qint64 maxCount = 10000000;

/// True when the character counts are whole numbers within 0..maxCount. They are checked before
/// they are narrowed to int, where 4294967296 wrong characters would pass as none.
bool countsFit(const ApiRequest &r)
{
    for (const char *name : {"wordNum", "wrongNum"}) {
        const qint64 n = r.integer(name);
        if (n < 0 || n > maxCount)
            return false;
    }
    return true;
}

/// The metric fields shared by results and records.
ResultEntry readMetrics(const ApiRequest &r)
{
    ResultEntry e;
    e.userId = r.user.id;
    e.textTitle = r.text("textTitle").left(200);
    e.speed = r.number("speed");
    e.keystrokes = r.number("keystrokes");
    e.maChang = r.number("maChang");
    e.wordNum = int(r.integer("wordNum"));
    e.wrongNum = int(r.integer("wrongNum"));
    e.typingTime = r.text("typingTime").left(20);
    QVector<std::pair<QString, QString>> metrics;
    for (const char *name :
         {"huiGai", "huiChe", "jianShu", "jianZhun", "repeatNum", "daCi", "backspace", "xuanChong",
          "keyMethod", "typingTime", "wrongNum", "speed", "keystrokes", "maChang"})
        metrics.append({QString::fromLatin1(name), r.text(name).left(20)});
    e.metrics = JsonText::object(metrics);
    e.typingOverTime = r.integer("typingOverTime");
    e.inputMethod = r.text("inputMethod").left(50);
    return e;
}

/// Whether the upload says it concludes a sect challenge (whether there is one open is for the
/// commit to find).
bool concludesChallenge(const ApiRequest &r)
{
    return r.text("challengeFlag") == QLatin1String("2") && r.integer("challengeUserId") > 0;
}

/// Settles a sect challenge that this result concludes; returns the words for the reply.
QString settleChallenge(ServiceContext &ctx, const ApiRequest &r, const ResultEntry &e)
{
    const qint64 targetId = r.integer("challengeUserId");
    QString title;
    qint64 challengeId = 0;
    if (!concludesChallenge(r) || !ctx.results.takeOpenChallenge(r.user.id, targetId, &title, &challengeId) ||
        title != e.textTitle)
        return QString();
    const double targetBest = ctx.results.bestSpeed(targetId, title);
    const bool won = e.speed > targetBest;
    if (!ctx.results.settleChallenge(challengeId, won))
        return QString();
    ctx.accounts.countChallenge(r.user.id, won, won ? ctx.config.challengeSuccessScore : 0);
    const UserAccount target = ctx.accounts.user(targetId);
    const QString words = won ? r.text("challengeSuccessContent") : r.text("challengeFailContent");
    ctx.accounts.addMessage(targetId, QStringLiteral("%1 在《%2》向你发起挑战，%3。%4")
                                          .arg(r.user.username, title,
                                               won ? QStringLiteral("挑战成功") : QStringLiteral("挑战失败"),
                                               words.left(200)));
    QString reply = won ? QStringLiteral("挑战%1成功！").arg(target.username)
                        : QStringLiteral("挑战%1失败！").arg(target.username);
    const qint64 airdropId = r.integer("airdropId", -1);
    if (won && airdropId > 0 && ctx.texts.airdrop().first == airdropId &&
        ctx.texts.airdrop().second == title) {
        const int reward = ctx.texts.claimAirdrop(airdropId, r.user.id);
        if (reward > 0) {
            ctx.accounts.addScore(r.user.id, 0, reward, 0);
            reply += QStringLiteral("获得空投物资：云钻+%1！").arg(reward);
        }
    }
    return reply;
}

/// A refusal found before the commit, given in it (after the signature is stored, as every
/// refused upload's is).
ApiRouter::Commit refuse(const QString &message)
{
    return ApiRouter::Commit::refusal(message);
}

/// What the reply says about a named rival's best on the text (read before the commit: the
/// rival's best is not this upload's to change).
QString rivalWords(ServiceContext &ctx, const ApiRequest &r, const ResultEntry &e)
{
    const QString winner = r.text("challengeWinner");
    if (winner.isEmpty() || winner == r.user.username)
        return QString();
    const auto ranking = ctx.results.ranking(e.textTitle, 0, 1000);
    for (const ResultEntry &row : ranking) {
        if (row.username == winner)
            return e.speed > row.speed ? QStringLiteral("你超越了%1！").arg(winner)
                                       : QStringLiteral("未能超越%1，继续加油！").arg(winner);
    }
    return QString();
}

ApiRouter::Commit uploadResult(ServiceContext &ctx, const ApiRequest &r)
{
    if (!countsFit(r))
        return refuse(QStringLiteral("成绩数据异常，上传失败！"));
    ResultEntry e = readMetrics(r);
    // A text taken from memory is checked again in the commit. A challenge reads it there anyway.
    const bool fromMemory = !concludesChallenge(r);
    if (e.textTitle.isEmpty() ||
        !(fromMemory ? ctx.texts.rememberedUploadTarget(e.textTitle, &e.competitionId)
                     : ctx.texts.uploadTarget(e.textTitle, &e.competitionId)))
        return refuse(QStringLiteral("非系统文本，不能上传成绩！"));
    if (e.wordNum <= 0 || e.wrongNum < 0 || e.wrongNum * 10 > e.wordNum)
        return refuse(QStringLiteral("成绩错误率超过10%，上传失败！"));
    if (e.speed <= 0 || e.speed > 2000 || e.keystrokes < 0 || e.maChang < 0)
        return refuse(QStringLiteral("成绩数据异常，上传失败！"));
    e.rawResult = r.text("rawResult").left(2000);
    if (!e.rawResult.isEmpty() &&
        !ResultLineCheck::matches(e.rawResult, r.text("segmentNumber"), r.text("speed"), r.text("keystrokes"),
                                  r.text("maChang"), ctx.config.resultKey))
        return refuse(QStringLiteral("成绩校验失败，上传失败！"));
    e.groupNumber = r.text("groupNumber").left(20);
    e.firstSubmit = r.text("isFirstSubmit") != QLatin1String("0");
    e.skillHitNum = int(qBound<qint64>(0, r.integer("skillHitNum"), 1000000));
    const QString rival = rivalWords(ctx, r, e);
    const Sql::Statement insert = ctx.results.resultInsert(e);
    ApiRouter::Commit store([&ctx, &r, e, rival, insert] {
        if (!ctx.results.addResult(insert))
            return ApiReply::failed();
        if (e.firstSubmit)
            ctx.accounts.addScore(r.user.id, ctx.config.uploadScore, 0, 0);
        QString reply = QStringLiteral("成绩上传成功！");
        const QString challenge = settleChallenge(ctx, r, e);
        reply += challenge.isEmpty() ? rival : challenge;
        return ApiReply::ok(reply);
    });
    // Without a challenge to settle (which reads what it writes) the writes are known now: on
    // PostgreSQL they go as one statement. (SQLite's writer runs `write` in any case.)
    if (!concludesChallenge(r) && ctx.database.isPostgres()) {
        store.atOnce = true;
        store.statements << ResultStore::addResultWhenAdmitted(insert);
        if (e.firstSubmit)
            store.statements << AccountStore::addScoreWhenAdmitted(r.user.id, ctx.config.uploadScore, 0, 0);
        store.reply = ApiReply::ok(QStringLiteral("成绩上传成功！") + rival);
    }
    if (fromMemory)
        store.conditions << TextStore::uploadTargetCondition(e.textTitle, e.competitionId);
    return store;
}

} // namespace

void UploadApi::registerRoutes(ApiRouter &router, ServiceContext &ctx)
{
    // It reads the account's id (the results' owner) and name (a rival's), nothing else.
    router.addUpload(
        QStringLiteral("/Api/Rank/uploadResult"),
        [&ctx](const ApiRequest &r) { return uploadResult(ctx, r); }, ApiRouter::AccountRead::IdAndName);

    router.addUpload(QStringLiteral("/Api/Record/uploadRecord"), [&ctx](const ApiRequest &r) {
        int records;
        qint64 keys, words;
        double time;
        if (!AccountApi::readIncrements(r, &records, &keys, &time, &words) || !countsFit(r))
            return refuse(QStringLiteral("打字记录数据异常！"));
        const ResultEntry e = readMetrics(r);
        const QString content = r.text("content").left(20000);
        const bool systemText = r.text("isSystemText") == QLatin1String("1");
        return ApiRouter::Commit([&ctx, e, content, systemText, records, keys, time, words] {
            if (!ctx.results.addRecord(e, content, systemText) ||
                !ctx.accounts.addRecords(e.userId, records, keys, time, words))
                return ApiReply::failed();
            return ApiReply::ok(QStringLiteral("记录上传成功！"));
        });
    });

    // With or without a session, as the program sends it at close.
    router.add(QStringLiteral("/Api/PcLog/uploadLog"), false, [&ctx](const ApiRequest &r) {
        const QByteArray content = r.fields.value("content");
        if (content.isEmpty())
            return ApiReply::refused(QStringLiteral("日志为空！"));
        if (content.size() > maxLogBytes)
            return ApiReply::refused(QStringLiteral("日志超过1MB，上传失败！"));
        switch (ctx.clientLogs.add(r.user.id, r.remoteAddr, FormDecoder::text(content))) {
        case ClientLogStore::Outcome::Stored:
            return ApiReply::ok(QStringLiteral("日志上传成功！"));
        case ClientLogStore::Outcome::OverQuota:
            return ApiReply::refused(QStringLiteral("今日日志上传已达上限，请明天再试！"));
        case ClientLogStore::Outcome::Failed:
            break;
        }
        return ApiReply::failed();
    });

    router.add(QStringLiteral("/Api/Rank/sendToWebGroup"), true, [&ctx](const ApiRequest &r) {
        const QString body = r.text("resultText");
        if (body.trimmed().isEmpty())
            return ApiReply::refused(QStringLiteral("发送内容为空！"));
        if (!ctx.texts.addWebPost(r.user.id, r.text("title").left(200), body.left(20000)))
            return ApiReply::failed();
        return ApiReply::ok(QStringLiteral("已发送到墨竹中文网！"));
    });
}
