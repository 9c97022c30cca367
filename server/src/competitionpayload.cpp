/*
 * Builds the reply for a competition text, naming its current leader, and gives listening
 * competitions a speech address.
 */
#include "competitionpayload.h"

#include "servicecontext.h"

#include <QUrl>

QString CompetitionPayload::speechUrl(ServiceContext &ctx, const QString &text)
{
    // Percent-encoding turns the text's UTF-8 into ASCII, so reading the result as Latin-1 loses
    // nothing.
    return ctx.siteRoot() + QStringLiteral("/text2audio?lan=zh&ctp=1&tok=") + ctx.voiceToken +
           QStringLiteral("&spd=5&pit=5&vol=5&per=1&tex=") +
           QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QJsonObject CompetitionPayload::build(ServiceContext &ctx, const Competition &c)
{
    // An empty title with the competition's id and a limit of 1 asks for the leader. With no
    // results, both winner fields are empty.
    const auto top = ctx.results.ranking(QString(), c.id, 1);
    return QJsonObject{
        {QStringLiteral("period"), QString::number(c.period)},
        {QStringLiteral("name"), c.name},
        {QStringLiteral("content"), c.content},
        {QStringLiteral("tips"), c.tips},
        {QStringLiteral("winner_music_url"), top.isEmpty() ? QString() : ctx.musicUrl(top.first().userId)},
        {QStringLiteral("winner_username"), top.isEmpty() ? QString() : top.first().username},
        {QStringLiteral("url"), c.kind == Competition::Listening ? speechUrl(ctx, c.content) : QString()},
        {QStringLiteral("skill_key"), c.skillKey},
    };
}
