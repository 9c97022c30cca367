/*
 * Fills BaseInfo from the base-information JSON through lenient readers that accept numbers and
 * numeric strings alike. The logged-in members are overwritten only when isLogin is 1, so after a
 * logged-out reply they keep the values of the last logged-in one. The group list and the download
 * checks are rebuilt on each call and filtered: bad entries are dropped instead of failing the
 * whole read.
 */
#include "core/online/baseinfo.h"

#include <QJsonArray>
#include <QJsonValue>

namespace
{

int integer(const QJsonObject &o, const char *key)
{
    // Through QVariant, both 12 and "12" read as 12; an absent or non-numeric value reads as 0.
    return o.value(QLatin1String(key)).toVariant().toInt();
}

double real(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toVariant().toDouble();
}

QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A JSON number 5 becomes "5"; booleans, null, arrays and objects give an empty string.
    return v.isString() ? v.toString() : (v.isDouble() ? v.toVariant().toString() : QString());
}

} // namespace

void BaseInfo::read(const QJsonObject &o)
{
    isLogin = integer(o, "isLogin");
    // Only exactly 1 counts; any other value leaves the logged-in members unchanged.
    if (isLogin == 1) {
        isSign = integer(o, "isSign");
        dailyRecord = integer(o, "dailyRecord");
        totalRecord = integer(o, "totalRecord");
        totalKeystrokes = integer(o, "totalKeystrokes");
        totalTime = real(o, "totalTime");
        totalWordNum = integer(o, "totalWordNum");
        canUploadResult = integer(o, "canUploadResult");
        day = integer(o, "day");
        isClear = integer(o, "isClear");
        title = text(o, "title");
        score = integer(o, "score");
        diamond = integer(o, "diamond");
        force = integer(o, "force");
        challengeSuccessNum = integer(o, "challengeSuccessNum");
        challengeFailNum = integer(o, "challengeFailNum");
        unreadInfoNum = integer(o, "unreadInfoNum");
        versionSuffix = text(o, "versionSuffix");
    }
    ip = text(o, "ip");
    newVersion = text(o, "newVersion");
    newVersionRemark = text(o, "newVersionRemark");
    newVersionTime = text(o, "newVersionTime");
    newVersionUpdateStatus = integer(o, "newVersionUpdateStatus");
    voiceToken = text(o, "voiceToken");
    voiceTypingNum = integer(o, "voiceTypingNum");
    voiceUrl = text(o, "voiceUrl");
    competitionTips = text(o, "competitionTips");
    currentVersionStatus = integer(o, "currentVersionStatus");
    challengeSuccessScore = integer(o, "challengeSuccessScore");
    challengeFailScore = integer(o, "challengeFailScore");
    challengeUseScore = integer(o, "challengeUseScore");
    challengeNumLimit = integer(o, "challengeNumLimit");
    uploadScore = integer(o, "uploadScore");
    tournamentScore = integer(o, "tournamentScore");
    tournamentNumLimit = integer(o, "tournamentNumLimit");
    tournamentScoreLimit = integer(o, "tournamentScoreLimit");
    sectChallengeRule = text(o, "sectChallengeRule");
    // Cleared first, so a reply without groupList empties the menu.
    groups.clear();
    const QJsonArray list = o.value(QLatin1String("groupList")).toArray();
    for (const QJsonValue &entry : list) {
        const QJsonObject g = entry.toObject();
        const QString number = text(g, "group_number");
        bool ok = false;
        // The number must parse as an integer above 1000: "1001" is kept, "1000" and "abc" are
        // dropped.
        if (number.toLongLong(&ok) > 1000 && ok)
            groups.append({text(g, "group_name"), number});
    }
    downloads.clear();
    const QJsonObject files = o.value(QLatin1String("downloads")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QJsonObject f = it.value().toObject();
        FileCheck check;
        check.size = f.value(QLatin1String("size")).toVariant().toLongLong();
        // Lower-cased so the round-trip comparison below also accepts upper-case hex from the
        // service.
        check.sha256Hex = f.value(QLatin1String("sha256")).toString().toLatin1().toLower();
        // fromHex skips characters that are not hex digits, so a digest holding one re-encodes
        // differently and fails this check.
        const bool hex = QByteArray::fromHex(check.sha256Hex).toHex() == check.sha256Hex;
        // The explicit contains check is needed because a missing size reads as 0, which would
        // pass the check for a value of 0 or more.
        if (check.size >= 0 && f.contains(QLatin1String("size")) && check.sha256Hex.size() == 64 && hex)
            downloads.insert(it.key(), check);
    }
}

QString BaseInfo::winRate(int won, int lost)
{
    const int all = won + lost;
    // For 3 won and 1 lost, 3 ÷ 4 × 100 gives "75.00%"; the guard avoids a division by zero.
    const double rate = all > 0 ? double(won) / all * 100.0 : 0.0;
    return QString::number(rate, 'f', 2) + QLatin1Char('%');
}

QString BaseInfo::statusLine() const
{
    // Only the title is escaped, since it is service text in a rich-text line; the other values
    // are numbers.
    return QStringLiteral("积分：%1 云钻：%2 武力值：%3 头衔：%4 挑战成功：%5次 挑战失败：%6次 胜率：%7")
        .arg(QString::number(score), QString::number(diamond), QString::number(force), title.toHtmlEscaped(),
             QString::number(challengeSuccessNum), QString::number(challengeFailNum),
             winRate(challengeSuccessNum, challengeFailNum));
}
