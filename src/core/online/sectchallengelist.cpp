#include "core/online/sectchallengelist.h"

#include <QJsonObject>
#include <QJsonValue>

namespace
{

constexpr int kMaxMessageLength = 200;

QString member(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toVariant().toString() : value.toString();
}

} // namespace

SectChallengeList::SectChallengeList(const QJsonArray &rankResult, const QString &ownUserId, quint32 drawn)
{
    if (rankResult.isEmpty())
        return;
    const int pick = static_cast<int>(drawn % static_cast<quint32>(rankResult.size()));
    QString fallback;
    QString picked;
    for (int i = 0; i < rankResult.size(); ++i) {
        const QJsonObject element = rankResult.at(i).toObject();
        const QString entry = displayEntry(member(element, "sectName"), member(element, "specialTitle"),
                                           member(element, "showUsername"));
        const QString id = member(element, "userId");
        entries_ << entry;
        ids_.insert(entry, id);
        // The user never challenges himself, neither drawn nor as the stand-in for himself.
        const bool own = !ownUserId.isEmpty() && id == ownUserId;
        if (own)
            continue;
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
