#include "useraccount.h"

#include <QVariant>

UserAccount UserAccount::fromRecord(const QSqlRecord &r)
{
    UserAccount u;
    if (r.isEmpty())
        return u;
    u.id = r.value(QStringLiteral("id")).toLongLong();
    u.username = r.value(QStringLiteral("username")).toString();
    u.firstDay = r.value(QStringLiteral("first_day")).toString();
    u.title = r.value(QStringLiteral("title")).toString();
    u.score = r.value(QStringLiteral("score")).toInt();
    u.diamond = r.value(QStringLiteral("diamond")).toInt();
    u.force = r.value(QStringLiteral("force_value")).toInt();
    u.challengeSuccess = r.value(QStringLiteral("challenge_success")).toInt();
    u.challengeFail = r.value(QStringLiteral("challenge_fail")).toInt();
    u.dailyRecord = r.value(QStringLiteral("daily_record")).toInt();
    u.dailyDay = r.value(QStringLiteral("daily_day")).toString();
    u.totalRecord = r.value(QStringLiteral("total_record")).toLongLong();
    u.totalKeystrokes = r.value(QStringLiteral("total_keystrokes")).toLongLong();
    u.totalTime = r.value(QStringLiteral("total_time")).toDouble();
    u.totalWordNum = r.value(QStringLiteral("total_word_num")).toLongLong();
    u.signDay = r.value(QStringLiteral("sign_day")).toString();
    u.sectName = r.value(QStringLiteral("sect_name")).toString();
    u.specialTitle = r.value(QStringLiteral("special_title")).toString();
    u.inputMethod = r.value(QStringLiteral("input_method")).toString();
    u.keyboard = r.value(QStringLiteral("keyboard")).toString();
    u.challengeDay = r.value(QStringLiteral("challenge_day")).toString();
    u.challengesToday = r.value(QStringLiteral("challenges_today")).toInt();
    u.tournamentPeriod = r.value(QStringLiteral("tournament_period")).toInt();
    return u;
}
