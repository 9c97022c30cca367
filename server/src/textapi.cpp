/*
 * The text routes are registered on the ApiRouter. Each handler reads the texts, results, accounts
 * and config held in ServiceContext. It answers with data, a plain text, or a refusal carrying a
 * message. "/Api/Text/getContent" serves a competition text when the request has
 * "competitionType", otherwise a published text chosen by title. The router keeps references to
 * ctx, so ctx must outlive it.
 */
#include "textapi.h"

#include "apirouter.h"
#include "competitionpayload.h"
#include "servicecontext.h"

#include <QJsonArray>

namespace
{

// A missing "competitionType" reads as -1, which has no kind name and is refused. The cloud-group
// kind is refused here because it is served through groupText with a group number.
ApiReply competitionText(ServiceContext &ctx, const ApiRequest &r)
{
    if (!r.user.isValid())
        return ApiReply::refused(QStringLiteral("请先登录！"));
    const int kind = int(r.integer("competitionType", -1));
    if (Competition::kindName(kind).isEmpty() || kind == Competition::CloudGroup)
        return ApiReply::refused(QStringLiteral("比赛类型错误！"));
    const Competition c = ctx.texts.competition(kind);
    if (!c.isValid())
        return ApiReply::refused(QStringLiteral("暂无赛文！"));
    // The text is looked up first, so no entry is recorded when there is no text. Entry needs both
    // the success count and the score limits, and a refusal from enterTournament passes its own
    // message through.
    if (kind == Competition::Tournament) {
        if (r.user.challengeSuccess < ctx.config.tournamentNumLimit ||
            r.user.score < ctx.config.tournamentScoreLimit)
            return ApiReply::refused(QStringLiteral("未达到锦标赛参赛条件！"));
        QString error;
        if (!ctx.accounts.enterTournament(r.user.id, c.period, ctx.config.tournamentScore, &error))
            return ApiReply::refused(error);
    }
    return ApiReply::data(CompetitionPayload::build(ctx, c));
}

ApiReply publisherText(ServiceContext &ctx, const ApiRequest &r)
{
    // The title comes from "options". The winner is the single top entry of that title's ranking,
    // or an empty name when it has none.
    const QString title = r.text("options");
    QString content;
    if (title.isEmpty() || !ctx.texts.contentOf(title, &content))
        return ApiReply::refused(QStringLiteral("文本不存在！"));
    const auto top = ctx.results.ranking(title, 0, 1);
    // The character count is content.size(), counted in UTF-16 units.
    return ApiReply::data(
        QJsonObject{{QStringLiteral("content"), content},
                    {QStringLiteral("tips"), QStringLiteral("《%1》共%2字").arg(title).arg(content.size())},
                    {QStringLiteral("winner_username"), top.isEmpty() ? QString() : top.first().username}});
}

ApiReply groupText(ServiceContext &ctx, const ApiRequest &r)
{
    const QString group = r.text("groupNumber");
    if (group.isEmpty() || ctx.texts.groupName(group).isEmpty())
        return ApiReply::refused(QStringLiteral("请先选择云跟打群！"));
    QString title, content;
    int segment = 1;
    // "textType" 2 picks the group's competition text and marks it segment 999. Any other value,
    // including none, picks the group's current text as segment 1.
    if (r.integer("textType", 1) == 2) {
        const Competition c = ctx.texts.competition(Competition::CloudGroup, group);
        title = c.name;
        content = c.content;
        segment = 999;
    } else {
        const auto text = ctx.texts.groupText(group);
        title = text.first;
        content = text.second;
    }
    if (content.isEmpty())
        return ApiReply::refused(QStringLiteral("暂无文本！"));
    // The segment format: title line, content line, marker line.
    return ApiReply::ok(title + QLatin1Char('\n') + content +
                        QStringLiteral("\n-----第%1段-余0字").arg(segment));
}

} // namespace

void TextApi::registerRoutes(ApiRouter &router, ServiceContext &ctx)
{
    router.add(QStringLiteral("/Api/Text/getContent"), false, [&ctx](const ApiRequest &r) {
        return r.has("competitionType") ? competitionText(ctx, r) : publisherText(ctx, r);
    });

    router.addRead(QStringLiteral("/Api/Text/getTxt"), [&ctx](const ApiRequest &r) {
        // "getType" equal to "challenge" selects the other title list; any other value, or none,
        // gives the default list.
        return ApiReply::data(
            QJsonArray::fromStringList(ctx.texts.titles(r.text("getType") == QLatin1String("challenge"))));
    });

    router.addRead(QStringLiteral("/Api/Text/getTextInfo"), [&ctx](const ApiRequest &r) {
        QString content;
        if (!ctx.texts.contentOf(r.text("textTitle"), &content))
            return ApiReply::refused(QStringLiteral("文本不存在！"));
        return ApiReply::data(QJsonObject{{QStringLiteral("content"), content}});
    });

    router.addRead(QStringLiteral("/Api/Text/getRandomText"), [&ctx](const ApiRequest &) {
        const auto text = ctx.texts.randomText();
        if (text.second.isEmpty())
            return ApiReply::refused(QStringLiteral("暂无文本！"));
        return ApiReply::data(
            QJsonObject{{QStringLiteral("name"), text.first}, {QStringLiteral("content"), text.second}});
    });

    router.addRead(QStringLiteral("/Api/Text/loadTextFromWebGroup"), [&ctx](const ApiRequest &) {
        QString title, content;
        int segment = 0;
        // The segment number is sent under the key "dh".
        if (!ctx.texts.latestWebSegment(&title, &content, &segment))
            return ApiReply::refused(QStringLiteral("墨竹中文网暂无跟打文本！"));
        return ApiReply::data(QJsonObject{{QStringLiteral("title"), title},
                                          {QStringLiteral("content"), content},
                                          {QStringLiteral("dh"), segment}});
    });

    router.addRead(QStringLiteral("/Api/Text/loadQQGroupText"),
                   [&ctx](const ApiRequest &r) { return groupText(ctx, r); });

    router.add(QStringLiteral("/Api/AirdropText/getCurrentAirdropText"), true, [&ctx](const ApiRequest &r) {
        const auto drop = ctx.texts.airdrop();
        // An id of zero or less means there is no airdrop.
        if (drop.first <= 0)
            return ApiReply::refused(QStringLiteral("暂无空投！"));
        if (ctx.texts.airdropClaimed(drop.first, r.user.id))
            return ApiReply::refused(QStringLiteral("今日空投物资已领取，明天再来吧！"));
        // The airdrop id is sent as text, not as a number.
        return ApiReply::data(QJsonObject{{QStringLiteral("name"), drop.second},
                                          {QStringLiteral("airdrop_id"), QString::number(drop.first)}});
    });

    router.add(QStringLiteral("/Api/Bm/doSearch"), false, [&ctx](const ApiRequest &r) {
        const QString word = r.text("word");
        // The word must have 1 to 10 QChars.
        if (word.isEmpty() || word.size() > 10)
            return ApiReply::refused(QStringLiteral("查询内容无效！"));
        // "version" is also the program version among the common pairs; an edition is a number.
        const QString edition = r.text("version");
        // Any "version" that does not parse to a positive integer counts as "86", e.g. "2.1" gives
        // 0 and falls back, while "98" is kept.
        ctx.results.countLookup(word, edition.toInt() > 0 ? edition : QStringLiteral("86"));
        return ApiReply::ok(QStringLiteral("ok"));
    });
}
