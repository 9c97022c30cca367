/*
 * Turns the rankResult array of a challenge list reply into display entries, a map from entry text
 * to user id, and one random target that is never the user himself. The constructor walks the
 * array once and fills all three together. The static helpers build the entry text, check the
 * lengths of the two challenge messages, and choose the heading and the default rule text the
 * window shows.
 */
#include "core/online/sectchallengelist.h"

#include <QJsonObject>
#include <QJsonValue>

namespace
{

constexpr int kMaxMessageLength = 200;

// The service may send a member as a JSON number or as a string. A number such as 123 goes through
// QVariant to "123"; anything else goes through toString, so a missing key gives an empty string.
QString member(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toVariant().toString() : value.toString();
}

} // namespace

SectChallengeList::SectChallengeList(const QJsonArray &rankResult, const QString &ownUserId, quint32 drawn)
{
    // An empty array leaves every member empty and keeps the modulo below from dividing by zero.
    if (rankResult.isEmpty())
        return;
    // Example: drawn 7 over 3 entries picks index 1.
    const int pick = static_cast<int>(drawn % static_cast<quint32>(rankResult.size()));
    QString fallback;
    QString picked;
    for (int i = 0; i < rankResult.size(); ++i) {
        const QJsonObject element = rankResult.at(i).toObject();
        const QString entry = displayEntry(member(element, "sectName"), member(element, "specialTitle"),
                                           member(element, "showUsername"));
        const QString id = member(element, "userId");
        entries_ << entry;
        // The user never challenges himself, neither drawn nor as the stand-in for himself; an entry
        // that shows like another user's names that user.
        const bool own = !ownUserId.isEmpty() && id == ownUserId;
        // The first id seen for an entry text is kept, except that an entry bound to the user's
        // own id is rebound to the next other user showing the same text. Example: own "A"
        // followed by another user's "A" maps "A" to the other user's id.
        if (!ids_.contains(entry) || (!own && ids_.value(entry) == ownUserId))
            ids_.insert(entry, id);
        if (own)
            continue;
        // When the drawn index is the user himself, picked stays empty and the first other entry
        // stands in for it.
        if (i == pick)
            picked = entry;
        else if (fallback.isEmpty())
            fallback = entry;
    }
    randomTarget_ = picked.isEmpty() ? fallback : picked;
}

QString SectChallengeList::displayEntry(const QString &sectName, const QString &specialTitle,
                                        const QString &showUsername)
{
    QString entry = sectName;
    if (!specialTitle.isEmpty())
        entry += QStringLiteral("【") + specialTitle + QStringLiteral("】 ");
    return entry + showUsername;
}

QString SectChallengeList::messageError(const QString &successMessage, const QString &failMessage)
{
    if (successMessage.size() > kMaxMessageLength)
        return QStringLiteral("挑战成功留言字数不能大于200字！");
    if (failMessage.size() > kMaxMessageLength)
        return QStringLiteral("挑战失败留言字数不能大于200字！");
    return QString();
}

QString SectChallengeList::heading(int competitionType, const QString &textName,
                                   const QString &currentAirdropId, const QString &airdropTextName)
{
    switch (competitionType) {
    case 0:
        return QStringLiteral("墨竹杯门派挑战");
    case 1:
        return QStringLiteral("听打赛门派挑战");
    case 2:
        return QStringLiteral("锦标赛门派挑战");
    case 4:
        return QStringLiteral("启明杯门派挑战");
    default:
        break;
    }
    QString text = QStringLiteral("挑战-") + textName;
    // The remark is added only while an airdrop is offered (not "-1") and its text name equals the
    // challenged text.
    if (currentAirdropId != QLatin1String("-1") && airdropTextName == textName)
        text += QStringLiteral("（完成挑战，即可获取空投物资）");
    return text;
}

QString SectChallengeList::defaultRule()
{
    return QStringLiteral(
        "规则：每日挑战首次免费，超出后每次需消耗1云钻参与。门派成员可以\n知道同派成员挑战成功失败或"
        "被挑战成功失败情况，及时去复仇。挑战\n成功会获得武力值哦！");
}
