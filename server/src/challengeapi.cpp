/*
 * Registers two routes that find the challenged text the same way: by name when competitionType is
 * absent or negative, otherwise today's competition of that kind. The list route returns up to 100
 * ranked results on that text. The challenge route checks the rival, charges the caller through
 * the account store, records the challenge and answers with the text to type.
 */
#include "challengeapi.h"

#include "apirouter.h"
#include "competitionpayload.h"
#include "servicecontext.h"

#include <QJsonArray>

namespace
{

/// The text a challenge is about: the named text for type -1, else today's competition.
bool challengeText(ServiceContext &ctx, const ApiRequest &r, QString *title, Competition *competition)
{
    // A missing competitionType reads as -1, which selects the named-text case.
    const int kind = int(r.integer("competitionType", -1));
    if (kind < 0) {
        *title = r.text("challengeTextName");
        QString content;
        return !title->isEmpty() && ctx.texts.contentOf(*title, &content);
    }
    // An unknown kind gives an empty name, and cloud group competitions cannot be challenged here.
    if (Competition::kindName(kind).isEmpty() || kind == Competition::CloudGroup)
        return false;
    *competition = ctx.texts.competition(kind);
    *title = competition->name;
    return competition->isValid();
}

} // namespace

void ChallengeApi::registerRoutes(ApiRouter &router, ServiceContext &ctx)
{
    router.add(QStringLiteral("/Api/Rank/getSectChallengeList"), true, [&ctx](const ApiRequest &r) {
        QString title;
        Competition competition;
        if (!challengeText(ctx, r, &title, &competition))
            return ApiReply::refused(QStringLiteral("挑战文本不存在！"));
        QJsonArray list;
        // For a named text, competition keeps its default id of 0.
        const auto ranking = ctx.results.ranking(title, competition.id, 100);
        // showUsername joins the name and the speed, e.g. speed 123.456 gives "<name> 速度123.46".
        for (const ResultEntry &e : ranking)
            list.append(QJsonObject{
                {QStringLiteral("userId"), QString::number(e.userId)},
                {QStringLiteral("sectName"), e.sectName},
                {QStringLiteral("specialTitle"), e.specialTitle},
                {QStringLiteral("showUsername"),
                 QString(e.username + QStringLiteral(" 速度") + QString::number(e.speed, 'f', 2))}});
        return ApiReply::data(QJsonObject{{QStringLiteral("rankResult"), list}});
    });

    router.add(QStringLiteral("/Api/Sect/sectChallenge"), true, [&ctx](const ApiRequest &r) {
        QString title;
        Competition competition;
        if (!challengeText(ctx, r, &title, &competition))
            return ApiReply::refused(QStringLiteral("挑战文本不存在！"));
        const qint64 target = r.integer("challengeUserId");
        if (target == r.user.id)
            return ApiReply::refused(QStringLiteral("不能挑战自己哦！"));
        // A negative best speed stands for no result on this text.
        if (target <= 0 || ctx.results.bestSpeed(target, title) < 0)
            return ApiReply::refused(QStringLiteral("该用户没有此文本的成绩，无法挑战！"));
        QString error;
        // The refusals above only read, and they come first, so a request they refuse never
        // reaches takeChallenge.
        if (!ctx.accounts.takeChallenge(r.user.id, &error))
            return ApiReply::refused(error);
        if (ctx.results.openChallenge(r.user.id, target, int(r.integer("competitionType", -1)), title) <= 0)
            return ApiReply::failed();
        if (competition.isValid())
            return ApiReply::data(CompetitionPayload::build(ctx, competition));
        // challengeText has already found this content, so its result is not checked again.
        QString content;
        ctx.texts.contentOf(title, &content);
        return ApiReply::data(
            QJsonObject{{QStringLiteral("name"), title}, {QStringLiteral("content"), content}});
    });
}
