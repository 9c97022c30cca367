// The opponents of a sect challenge as the service lists them, and the random pick among them.
#pragma once

#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QStringList>

/// Built from the `rankResult` array of a challenge list reply.
class SectChallengeList
{
public:
    SectChallengeList() = default;
    /// Reads rankResult in order. drawn is the index of the random pick (taken modulo the size);
    /// ownUserId the user's own id, who is never the random target.
    SectChallengeList(const QJsonArray &rankResult, const QString &ownUserId, quint32 drawn);

    /// sectName, then "【" specialTitle "】 " when there is one, then showUsername.
    static QString displayEntry(const QString &sectName, const QString &specialTitle,
                                const QString &showUsername);

    /// The refusal for a pair of challenge messages; empty when both have at most 200 characters.
    static QString messageError(const QString &successMessage, const QString &failMessage);

    /// The window's heading: "墨竹杯门派挑战" and the like for types 0, 1, 2, 4; for a text challenge
    /// (-1) "挑战-" + the text name, with the airdrop remark when the offered airdrop is this text.
    static QString heading(int competitionType, const QString &textName, const QString &currentAirdropId,
                           const QString &airdropTextName);
    /// The rule label's text when the service sent none.
    static QString defaultRule();

    bool isEmpty() const { return entries_.isEmpty(); }
    /// The displayed entries in reply order.
    const QStringList &entries() const { return entries_; }
    /// The user id of a displayed entry; empty for an unknown one.
    QString userId(const QString &entry) const { return ids_.value(entry); }
    /// The drawn entry, or the first other entry when the drawn one is the user himself; empty when
    /// nobody else is listed.
    const QString &randomTarget() const { return randomTarget_; }

private:
    QStringList entries_;
    QHash<QString, QString> ids_;
    QString randomTarget_;
};
