/*
 * Decides whether a finished typing session may upload its result and which notice to show, then
 * builds the form fields of the record and result uploads and the ranking address. automatic and
 * manual choose the path. check tests login, completeness and session state; typingOver tests
 * error rate, speed and permission before it sets send. The field builders read ResultValues,
 * PendingIncrements and OnlineValues. ResultValues is filled from one row of result cells in a
 * fixed column order.
 */
#include "core/online/uploadrules.h"

#include "core/online/httpapi.h"

#include <QUrl>

#include <iterator>

namespace
{

// The display time, in milliseconds, of the notices that get a short one; the other notices carry
// -1.
const int kBrief = 1000;

QString conditionsText()
{
    return QStringLiteral("上传成绩条件：跟打发文中系统文本并全文发文");
}

// Builds a verdict that only informs: it leaves send untouched and carries the current
// uploadAllowed through.
UploadVerdict notice(const QString &text, int durationMs, bool uploadAllowed)
{
    UploadVerdict verdict;
    verdict.notice = text;
    verdict.durationMs = durationMs;
    verdict.uploadAllowed = uploadAllowed;
    return verdict;
}

// Percent-encodes the UTF-8 bytes into ASCII for the query strings of rankingUrl.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Shared by recordFields and resultFields, so both uploads send the same metric names.
void insertMetrics(UploadRules::Params &p, const ResultValues &v)
{
    p.insert(QStringLiteral("speed"), v.speed);
    p.insert(QStringLiteral("keystrokes"), v.keystrokes);
    p.insert(QStringLiteral("maChang"), v.maChang);
    p.insert(QStringLiteral("wordNum"), v.wordNum);
    p.insert(QStringLiteral("typingTime"), v.typingTime);
    p.insert(QStringLiteral("huiGai"), v.huiGai);
    p.insert(QStringLiteral("huiChe"), v.huiChe);
    p.insert(QStringLiteral("jianShu"), v.jianShu);
    p.insert(QStringLiteral("jianZhun"), v.jianZhun);
    p.insert(QStringLiteral("repeatNum"), v.repeatNum);
    p.insert(QStringLiteral("daCi"), v.daCi);
    p.insert(QStringLiteral("wrongNum"), v.wrongNum);
    p.insert(QStringLiteral("backspace"), v.backspace);
    p.insert(QStringLiteral("xuanChong"), v.xuanChong);
    p.insert(QStringLiteral("keyMethod"), v.keyMethod);
}

} // namespace

ResultValues ResultValues::fromResultRow(const QStringList &cells)
{
    ResultValues v;
    // Pointers in the column order of a result row. This differs from insertMetrics' order:
    // backspace is the seventh cell and xuanChong the tenth.
    QString *const columns[] = {&v.speed,    &v.keystrokes, &v.maChang,   &v.wordNum, &v.typingTime,
                                &v.huiGai,   &v.backspace,  &v.huiChe,    &v.jianShu, &v.xuanChong,
                                &v.jianZhun, &v.keyMethod,  &v.repeatNum, &v.daCi,    &v.wrongNum};
    // A short row fills only its leading fields and leaves the rest empty; extra cells are
    // ignored. Example: 3 cells set speed, keystrokes and maChang.
    for (int i = 0; i < int(std::size(columns)) && i < cells.size(); ++i)
        *columns[i] = cells.at(i);
    return v;
}

bool UploadRules::isServiceSegment(int segment)
{
    // The segments that take their own path in automatic and manual: 999, 9999, and 99999 through
    // 100003 inclusive.
    return segment == 999 || segment == 9999 || (segment >= 99999 && segment <= 100003);
}

bool UploadRules::isReservedTitle(const QString &title)
{
    // In check a reserved title skips the live-speed branch, so it never reaches typingOver and
    // never sends.
    return title == QStringLiteral("剪切板") || title == QStringLiteral("错字收集") ||
           title == QStringLiteral("慢字收集");
}

QString UploadRules::finishedNotice(bool timingMode, const QString &retypeKey)
{
    return (timingMode ? QStringLiteral("计时模式跟打结束，") : QStringLiteral("跟打结束，")) + retypeKey +
           QStringLiteral("重打");
}

UploadVerdict UploadRules::automatic(const UploadState &state)
{
    // An uncertified segment of this kind goes to check with uploadAllowed forced true on a copy.
    // Without participation, it gives no notice at all.
    if (isServiceSegment(state.segmentNumber) && !state.certified) {
        if (!state.participate)
            return notice(QString(), -1, state.uploadAllowed);
        UploadState allowed = state;
        allowed.uploadAllowed = true;
        return check(allowed, false);
    }
    // Other texts reach check only when typed as a whole article with participation on; otherwise
    // only the finished notice with the retype key is shown.
    if (state.wholeArticle && state.participate)
        return check(state, false);
    return notice(finishedNotice(state.timingMode, state.retypeKey), -1, state.uploadAllowed);
}

UploadVerdict UploadRules::manual(const UploadState &state)
{
    // Manual upload refuses first when participation is off, while automatic stays silent in that
    // case.
    if (!state.participate)
        return notice(
            QStringLiteral("上传成绩需要开启参与排名功能，请在高级设置中开启！在功能选项中重新手动上传！"),
            kBrief, state.uploadAllowed);
    if (isServiceSegment(state.segmentNumber) && !state.certified) {
        UploadState allowed = state;
        allowed.uploadAllowed = true;
        return check(allowed, true);
    }
    if (state.wholeArticle)
        return check(state, true);
    return notice(conditionsText(), kBrief, state.uploadAllowed);
}

UploadVerdict UploadRules::check(const UploadState &state, bool manual)
{
    // The tests run in order: login, then completeness, then session state, and the first one that
    // fails gives the notice.
    if (!state.loggedIn)
        return notice(QStringLiteral("上传成绩需要登录帐号！"), -1, state.uploadAllowed);
    // Fewer typed characters than the text's length: outside timing mode the session is still
    // running, while in timing mode the notice depends on whether the session already ended.
    if (state.typedCount < state.textLength) {
        if (!state.timingMode)
            return notice(QStringLiteral("跟打结束后才能上传成绩！"), -1, state.uploadAllowed);
        if (state.sessionEnded)
            return notice(QStringLiteral("计时模式跟打结束，必须全文打完才能上传成绩！"), -1,
                          state.uploadAllowed);
        return notice(QStringLiteral("必须全文打完才能上传成绩！"), -1, state.uploadAllowed);
    }
    // A non-empty live speed text leads to sending only once the session has ended, through
    // typingOver.
    if (!state.liveSpeedText.isEmpty() && !isReservedTitle(state.title)) {
        if (state.sessionEnded)
            return typingOver(state);
        return notice(QStringLiteral("跟打结束后才能上传成绩！"), -1, state.uploadAllowed);
    }
    // Without a live speed text, manual upload repeats the conditions and automatic shows the
    // finished notice; neither sends.
    if (manual)
        return notice(conditionsText(), kBrief, state.uploadAllowed);
    return notice(finishedNotice(state.timingMode, state.retypeKey), -1, state.uploadAllowed);
}

UploadVerdict UploadRules::typingOver(const UploadState &state)
{
    // The 64-bit product keeps wrongCount × 10 from overflowing. Example: 11 wrong of 100 typed
    // gives 110 > 100 and is refused; 10 wrong gives 100 and passes.
    if (qint64(state.wrongCount) * 10 > state.typedCount)
        return notice(QStringLiteral("成绩错误率超过10%，上传失败！请继续加油哦！"), -1, state.uploadAllowed);
    // A speed text that is not a number reads as 0 and is refused too.
    if (state.speed.toDouble() <= 0)
        return notice(QStringLiteral("成绩必须大于0，上传失败！请继续加油哦！"), -1, state.uploadAllowed);
    if (!state.uploadAllowed)
        return notice(QStringLiteral("跟打本地文本不能上传成绩！"), kBrief, state.uploadAllowed);
    // This is the only path that sets send, together with durationMs 0 and uploadAllowed true.
    UploadVerdict verdict;
    verdict.send = true;
    verdict.durationMs = 0;
    verdict.uploadAllowed = true;
    return verdict;
}

UploadRules::Params UploadRules::incrementFields(const PendingIncrements &increments)
{
    // The time goes with three decimals, so 12.5 seconds is sent as "12.500"; the counts go as
    // integers.
    return {{QStringLiteral("incrDailyRecord"), QString::number(increments.records)},
            {QStringLiteral("incrTotalKeystrokes"), QString::number(increments.keystrokes)},
            {QStringLiteral("incrTotalTime"), QString::number(increments.time, 'f', 3)},
            {QStringLiteral("incrTotalWordNum"), QString::number(increments.words)}};
}

UploadRules::Params UploadRules::recordFields(const QString &title, const QString &content,
                                              const ResultValues &values, const QString &finishTime,
                                              const PendingIncrements &increments, bool systemText,
                                              const QString &inputMethod)
{
    // The increment fields start the record map, and a later insert with the same key would
    // replace one of them.
    Params p = incrementFields(increments);
    p.insert(QStringLiteral("textTitle"), title);
    p.insert(QStringLiteral("content"), content);
    insertMetrics(p, values);
    p.insert(QStringLiteral("typingOverTime"), finishTime);
    p.insert(QStringLiteral("isSystemText"), systemText ? QStringLiteral("1") : QStringLiteral("0"));
    if (!inputMethod.isEmpty())
        p.insert(QStringLiteral("inputMethod"), inputMethod);
    return p;
}

UploadRules::Params UploadRules::resultFields(const OnlineValues &o, const ResultValues &values,
                                              const QString &inputMethod, const QString &successContent,
                                              const QString &failContent)
{
    Params p;
    p.insert(QStringLiteral("textTitle"), o.currentTitle);
    p.insert(QStringLiteral("challengeFlag"), o.challengeFlag);
    // challengeWinner is sent only when set. The messages and the opponent's id are sent only when
    // challengeFlag is "2", and each message only when it is not empty.
    if (!o.challengeWinner.isEmpty())
        p.insert(QStringLiteral("challengeWinner"), o.challengeWinner);
    if (o.challengeFlag == QStringLiteral("2")) {
        if (!successContent.isEmpty())
            p.insert(QStringLiteral("challengeSuccessContent"), successContent);
        if (!failContent.isEmpty())
            p.insert(QStringLiteral("challengeFailContent"), failContent);
        p.insert(QStringLiteral("challengeUserId"), o.challengeUserId);
    }
    insertMetrics(p, values);
    p.insert(QStringLiteral("typingOverTime"), o.finishTime);
    p.insert(QStringLiteral("isFirstSubmit"), o.firstSubmit);
    p.insert(QStringLiteral("skillHitNum"), QString::number(o.skillHitNum));
    p.insert(QStringLiteral("airdropId"), o.airdropId);
    // The group fields go only with an uncertified text that has a cloud group number.
    if (!o.certified && !o.cloudGroupNumber.isEmpty()) {
        p.insert(QStringLiteral("groupNumber"), o.cloudGroupNumber);
        p.insert(QStringLiteral("segmentNumber"), QString::number(o.segmentNumber));
        p.insert(QStringLiteral("rawResult"), o.rawResult);
    }
    if (!inputMethod.isEmpty())
        p.insert(QStringLiteral("inputMethod"), inputMethod);
    return p;
}

QString UploadRules::rankingUrl(int segment, const QString &period, const QString &groupNumber,
                                const QString &title, const QString &signedQuery)
{
    const QString base = HttpAPI::baseUrl();
    // Segment 99999 queries by period and 999 by group number; every other segment queries by the
    // encoded title. signedQuery is placed first, unchanged.
    if (segment == 99999)
        return base + QStringLiteral("/Rank/swSearch?") + signedQuery + QStringLiteral("&type=pc&swnum=") +
               encoded(period);
    if (segment == 999)
        return base + QStringLiteral("/Rank/groupCompetitionRank?") + signedQuery +
               QStringLiteral("&groupNumber=") + encoded(groupNumber);
    return base + QStringLiteral("/Home/Rank/resultSearch?") + signedQuery + QStringLiteral("&ranktext=") +
           encoded(title) + QStringLiteral("&phbj=") + encoded(QStringLiteral("速度")) +
           QStringLiteral("&type=pc");
}

QString UploadRules::rankingLink(const QString &url)
{
    // url goes into the href as given, and a space follows the link.
    return QStringLiteral("<a href='%1'>%2</a> ").arg(url, QStringLiteral("查看排行"));
}
