/*
 * Loads competition and challenge texts from the service and keeps the shared online state in
 * step. Each entry point first checks login (and, for most kinds, the type-along mode), then
 * creates an HttpAPI owned by this object, which its callback releases with deleteLater.
 * Competition replies go through competitionReply, which stores details_, writes the period to
 * onlineValues(), loads the text through loader_ and marks it certified in sink_ and in
 * onlineValues(). Challenge flags and airdrop ids in onlineValues() are set on install, reset by
 * textInstalling and textLoaded, and read by offerChallengeContinuation to choose the next
 * challenge.
 */
#include "core/online/competitionservice.h"

#include "core/app/settingsstore.h"
#include "core/online/baseinfo.h"
#include "core/online/httpapi.h"
#include "core/online/myapp.h"
#include "core/online/onlinevalues.h"
#include "core/session/messageboxes.h"
#include "core/text/textloader.h"
#include "core/text/textsink.h"

#include <QJsonObject>
#include <QJsonValue>

namespace
{

constexpr int kFailureNoticeMs = 1500;
constexpr int kCloudNoticeMs = 1500;
constexpr int kAirdropNoticeMs = 3000;

/// A member as text; numbers (ids, periods) are read as their decimal text.
QString member(const QJsonObject &data, const char *key)
{
    const QJsonValue value = data.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return value.toVariant().toString();
    return QString();
}

} // namespace

CompetitionService::CompetitionService(TextLoader &loader, TextSink &sink, MessageBoxes &boxes,
                                       const BaseInfo &info, ModeCheck typeAlong, QObject *parent)
    : QObject(parent)
    , loader_(loader)
    , sink_(sink)
    , boxes_(boxes)
    , info_(info)
    , typeAlong_(std::move(typeAlong))
{
}

// The segment number passed to loadText; any kind not listed, RegularCupKind among them, uses
// 99999.
int CompetitionService::segmentForKind(int kind)
{
    switch (kind) {
    case ListeningKind:
        return 100001;
    case TournamentKind:
        return 100000;
    case KeyCupKind:
        return 100003;
    default:
        return 99999;
    }
}

QString CompetitionService::skillKeyCode(const QString &skillKey)
{
    // Only a single lower-case ASCII letter maps to the code of its upper-case letter: "q" gives
    // "81"; "Q", "qq" and "" give an empty string.
    if (skillKey.size() != 1)
        return QString();
    const QChar c = skillKey.at(0);
    if (c < QLatin1Char('a') || c > QLatin1Char('z'))
        return QString();
    return QString::number(c.unicode() - 'a' + 'A');
}

// A new object per request, parented to this service.
HttpAPI *CompetitionService::newApi()
{
    return new HttpAPI(this);
}

bool CompetitionService::checkAccount()
{
    if (onlineValues().loggedIn())
        return true;
    emit errorBox(loginFirst());
    return false;
}

bool CompetitionService::checkAccountAndMode()
{
    if (!checkAccount())
        return false;
    if (typeAlong_())
        return true;
    emit errorBox(typeAlongForLoad());
    return false;
}

void CompetitionService::getNormalCompetitionText()
{
    if (!checkAccountAndMode())
        return;
    requestCompetition(RegularCup, RegularCupKind);
}

void CompetitionService::getVoiceCompetitionText()
{
    // The listening competition needs only a login, not the type-along mode.
    if (!checkAccount())
        return;
    requestCompetition(Listening, ListeningKind);
}

void CompetitionService::getTournamentText()
{
    if (!checkAccountAndMode())
        return;
    // Declining the cost question sends no request; the cost shown is the latest tournamentScore
    // of the base information.
    if (!boxes_.showQuestionBox(QStringLiteral("锦标赛每天只能载入一次，是否消耗") +
                                QString::number(info_.tournamentScore) + QStringLiteral("积分参赛？")))
        return;
    requestCompetition(Tournament, TournamentKind);
}

void CompetitionService::keyStarSlot()
{
    if (!checkAccountAndMode())
        return;
    requestCompetition(KeyCup, KeyCupKind);
}

void CompetitionService::requestCompetition(int serviceType, int kind)
{
    HttpAPI *api = newApi();
    api->getContent(
        [this, api, kind](bool ok, ReplyList replies) {
            // Released first: the install below waits for its notice while events run.
            api->deleteLater();
            // ServiceReply::from turns the raw replies into one of the four kinds handled below.
            competitionReply(ServiceReply::from(ok, replies), kind);
        },
        serviceType);
}

void CompetitionService::competitionReply(const ServiceReply &reply, int kind)
{
    // A failure shows the network error briefly; a refusal shows the service's escaped message
    // until it is replaced; Other stays silent.
    switch (reply.kind) {
    case ServiceReply::Failed:
        emit titleNotice(ServiceReply::networkError(), kFailureNoticeMs);
        return;
    case ServiceReply::Refused:
        emit titleNotice(reply.msg.toHtmlEscaped(), -1);
        return;
    case ServiceReply::Other:
        return;
    case ServiceReply::Success:
        break;
    }
    // The details, the shared period and the skill key are stored for every successful reply, even
    // one that installs no text.
    const QJsonObject data = myApp::QStringToJson(reply.msg);
    details_.period = member(data, "period");
    details_.name = member(data, "name");
    details_.content = member(data, "content");
    details_.tips = member(data, "tips");
    details_.winnerMusicUrl = member(data, "winner_music_url");
    details_.winnerUserName = member(data, "winner_username");
    details_.url = member(data, "url");
    details_.skillKey = skillKeyCode(member(data, "skill_key"));
    onlineValues().competitionPeriod = details_.period;
    emit skillKeyChanged(details_.skillKey);
    // Without a name or content the reply stops here: nothing is loaded or certified.
    if (details_.name.isEmpty() || details_.content.isEmpty())
        return;

    const int segment = segmentForKind(kind);
    const bool listening = kind == ListeningKind;
    // Listening announces its preparation before the install and starts only after it; the other
    // kinds offer the leader's music only when the Bgm setting is on and the user agrees.
    if (listening)
        emit listeningPrepared();
    else if (settings().Bgm && boxes_.showQuestionBox(QStringLiteral("是否播放榜首BGM？")))
        emit winnerMusicRequested(details_.winnerMusicUrl);
    // Copies: the install runs events, and another reply could replace the details meanwhile.
    const QString name = details_.name;
    const QString tips = details_.tips;
    // After loading, the sink gets the competition tooltip, and the text is marked certified in
    // the sink and in the shared values.
    loader_.loadText(segment, name, details_.content);
    sink_.setSegmentToolTip(TextLoader::competitionToolTip);
    sink_.setCertified(true);
    onlineValues().certified = true;
    emit titleNotice(tips.toHtmlEscaped(), -1);
    if (listening)
        emit listeningStartRequested();
}

QString CompetitionService::tournamentRules() const
{
    // info_ is a reference, so the limits are those of the latest applied base information.
    return QStringLiteral("锦标赛为高水平玩家竞技平台 参赛条件：1.在挑战系统中挑战成功次数达到%1次 "
                          "2.用户积分达到%2")
        .arg(info_.tournamentNumLimit)
        .arg(info_.tournamentScoreLimit);
}

QString CompetitionService::keyStarRules()
{
    return QStringLiteral("启明杯赛文，击键的比拼，纯单字的较量！");
}

QString CompetitionService::cloudRules(const QString &shortcut)
{
    return QStringLiteral("默认设置下切换云跟打列表后会自动载入赛文，或按下%1载入赛文，"
                          "参赛后点击查看云跟打排行即可查看排行！")
        .arg(shortcut.toHtmlEscaped());
}

void CompetitionService::getTextInfo()
{
    HttpAPI *api = newApi();
    // The text asked about; a reply for an earlier text must not certify a later one.
    const QString title = sink_.title();
    const QString content = sink_.fullText();
    api->getTextInfo(
        [this, api, title, content](bool ok, ReplyList replies) {
            api->deleteLater();
            const ServiceReply reply = ServiceReply::from(ok, replies);
            if (reply.kind != ServiceReply::Success)
                return;
            const QString known = member(myApp::QStringToJson(reply.msg), "content");
            // Certifies only when the service's content is not empty and matches the text asked
            // about, and the sink still shows that title and text; any other reply changes
            // nothing.
            if (known.isEmpty() || known != content || sink_.title() != title || sink_.fullText() != content)
                return;
            sink_.setCertified(true);
            onlineValues().certified = true;
        },
        title);
}

void CompetitionService::chooseCloudGroup(const QString &name, const QString &number)
{
    // Stored before loading, because loadQQGroupText reads the number from the shared values.
    // "载入文本" loads type 1, "载入赛文" type 2; any other setting only changes the group.
    onlineValues().cloudGroupName = name;
    onlineValues().cloudGroupNumber = number;
    emit cloudGroupChanged();
    const QString how = settings().Gdhq;
    if (how == QStringLiteral("载入文本"))
        loadQQGroupText(1);
    else if (how == QStringLiteral("载入赛文"))
        loadQQGroupText(2);
}

void CompetitionService::loadQQGroupText(int textType)
{
    OnlineValues &o = onlineValues();
    if (o.cloudGroupNumber.isEmpty()) {
        emit errorBox(QStringLiteral("请先选择云跟打群！"));
        return;
    }
    // Kept as text ("1" or "2") in the shared values and sent with the request.
    o.cloudTextType = QString::number(textType);
    HttpAPI *api = newApi();
    api->loadQQGroupText(
        [this, api](bool ok, ReplyList replies) {
            api->deleteLater();
            // Failed or empty replies are ignored. Only the last pair is read: code 0 parses its
            // body as segment text, any other code shows it as a notice.
            if (!ok || replies.isEmpty())
                return;
            const ReplyPair reply = replies.last();
            if (reply.first == 0)
                loader_.parseSegmentText(reply.second);
            else
                emit titleNotice(reply.second.toHtmlEscaped(), kCloudNoticeMs);
        },
        o.cloudGroupNumber, o.cloudTextType);
}

void CompetitionService::getCurrentAirdropText()
{
    // Reset before the request, so a failed request leaves "-1" and no airdrop name.
    onlineValues().currentAirdropId = QStringLiteral("-1");
    onlineValues().airdropTextName.clear();
    HttpAPI *api = newApi();
    api->getCurrentAirdropText([this, api](bool ok, ReplyList replies) {
        api->deleteLater();
        const ServiceReply reply = ServiceReply::from(ok, replies);
        if (reply.kind != ServiceReply::Success) {
            emit titleNotice(reply.msg.toHtmlEscaped(), kAirdropNoticeMs);
            return;
        }
        const QJsonObject data = myApp::QStringToJson(reply.msg);
        onlineValues().airdropTextName = member(data, "name");
        onlineValues().currentAirdropId = member(data, "airdrop_id");
        // The airdrop's name becomes the title of a text challenge, which still needs the
        // type-along mode and a login.
        textChallenge(onlineValues().airdropTextName);
    });
}

void CompetitionService::sectChallengeFor(int competitionType)
{
    // Listening is exempt from the mode check. competitionType is stored before the login check,
    // so it is recorded even when the login check fails.
    if (competitionType != Listening && !typeAlong_()) {
        emit errorBox(typeAlongForChallenge());
        return;
    }
    onlineValues().competitionType = competitionType;
    if (checkAccount())
        emit sectChallengeRequested();
}

void CompetitionService::textChallenge(const QString &title)
{
    if (!typeAlong_()) {
        emit errorBox(typeAlongForChallenge());
        return;
    }
    onlineValues().challengeTextName = title;
    // -1 marks a text challenge; installChallengeText and offerChallengeContinuation branch on it.
    onlineValues().competitionType = -1;
    if (checkAccount())
        emit sectChallengeRequested();
}

void CompetitionService::installChallengeText(int code, const QString &msg, int competitionType, int button,
                                              const QString &target)
{
    // A text challenge loads as segment 1 only for code 0 with content. Other types rebuild a
    // ServiceReply from the code (0 success, 1 refused, -1 failed, else other) and reuse
    // competitionReply.
    if (competitionType == -1) {
        const QJsonObject data = myApp::QStringToJson(msg);
        const QString content = member(data, "content");
        // A challenge without a text would wipe the current one for nothing.
        if (code != 0 || content.isEmpty())
            return;
        loader_.loadText(1, member(data, "name"), content);
        sink_.setCertified(true);
        onlineValues().certified = true;
    } else {
        ServiceReply reply;
        reply.code = code;
        reply.msg = msg;
        reply.kind = code == 0    ? ServiceReply::Success
                     : code == 1  ? ServiceReply::Refused
                     : code == -1 ? ServiceReply::Failed
                                  : ServiceReply::Other;
        competitionReply(reply, competitionType);
    }
    // Only success marks the installed text as a challenge ("2") and carries the current airdrop
    // id over; button 1 names the target in the notice, any other button announces a random
    // challenge.
    if (code != 0)
        return;
    OnlineValues &o = onlineValues();
    o.challengeFlag = QStringLiteral("2");
    o.airdropId = o.currentAirdropId;
    emit titleNotice(button == 1 ? QStringLiteral("正在挑战") + target.toHtmlEscaped() +
                                       QStringLiteral("……本轮只有一次机会哦")
                                 : QStringLiteral("正在随机挑战……本轮只有一次机会哦！"),
                     -1);
}

void CompetitionService::textInstalling(const QString &title, bool differs)
{
    OnlineValues &o = onlineValues();
    // A differing text clears the challenge flag; a title other than the airdrop's clears the
    // airdrop id, so a continuation will not repeat the airdrop.
    if (differs)
        o.challengeFlag = QStringLiteral("0");
    if (title != o.airdropTextName)
        o.airdropId = QStringLiteral("-1");
}

void CompetitionService::textLoaded()
{
    onlineValues().challengeFlag = QStringLiteral("0");
}

void CompetitionService::noteResultReplied(bool wasChallenge)
{
    // Only a challenge result sets the flag; it is cleared only when the user declines to
    // continue.
    if (wasChallenge)
        continuationPending_ = true;
}

void CompetitionService::offerChallengeContinuation()
{
    if (!continuationPending_)
        return;
    if (!boxes_.showQuestionBox(QStringLiteral("是否继续挑战？"))) {
        continuationPending_ = false;
        return;
    }
    const OnlineValues &o = onlineValues();
    // A stored competition type repeats that sect challenge; otherwise an airdrop id of "-1" asks
    // for a publisher challenge, and any other id challenges the current title again.
    if (o.competitionType != -1) {
        sectChallengeFor(o.competitionType);
        return;
    }
    if (o.airdropId == QLatin1String("-1"))
        emit publisherChallengeRequested();
    else
        textChallenge(sink_.title());
}
