// Texts, competitions, cloud groups, the web chat group and airdrops.
#pragma once

#include "boundedmemory.h"
#include "competition.h"
#include "sql.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Database;
class Clock;

class TextStore
{
public:
    /// Competition texts are cut to this many characters.
    static constexpr int competitionLength = 300;

    TextStore(Database &db, const Clock &clock);

    /// Adds the "*.txt" files of `folder` as texts titled by their base names (existing titles are
    /// kept). Returns the number added. Category "article" texts are offered to the publisher and
    /// as random texts; "competition" texts wait for the next competitions, oldest first, before
    /// articles are drawn for them.
    int importFolder(const QString &folder, const QString &category = QStringLiteral("article"));
    /// One UTF-8 file (up to 1 MiB; line breaks dropped), titled by its base name; false when it
    /// is unreadable, empty or the title exists.
    bool importFile(const QString &path, const QString &category = QStringLiteral("article"));
    bool addText(const QString &title, const QString &content, const QString &category);
    /// The content of a text or a competition with that exact title; false when there is none.
    bool contentOf(const QString &title, QString *content);
    /// Titles of all articles, or with `challengeable` only those that somebody has typed.
    QStringList titles(bool challengeable);
    /// A random article as (title, content); empty when there is none.
    QPair<QString, QString> randomText();

    /// Today's competition of `kind` (created on first request); for a cloud group competition
    /// `groupNumber` names the group. Invalid when there are no texts or no such group.
    Competition competition(int kind, const QString &groupNumber = QString());
    Competition competitionByName(const QString &name);
    /// Whether results may be uploaded on `title`: a text or a competition of that name; the
    /// competition's id (0 for a text) in `competitionId`. One look-up, as every upload asks.
    bool uploadTarget(const QString &title, qint64 *competitionId);
    /// uploadTarget() answered from memory when this service has found `title` a target before.
    /// It is not known to hold still: the commit that relies on it checks
    /// uploadTargetCondition() with its writes.
    bool rememberedUploadTarget(const QString &title, qint64 *competitionId);
    /// An SQL condition, with its values, that holds while `title` is an upload target with
    /// `competitionId`.
    static Sql::Statement uploadTargetCondition(const QString &title, qint64 competitionId);
    /// Drops the remembered targets (one of their conditions failed).
    void forgetUploadTargets();
    /// A competition of an earlier (or today's) period, without creating one.
    Competition existingCompetition(int kind, const QString &groupNumber, int period);
    Competition competitionById(qint64 id);

    /// (name, number) of every cloud group.
    QVector<QPair<QString, QString>> cloudGroups();
    QString groupName(const QString &groupNumber);
    /// The group's plain text of the day as (title, content).
    QPair<QString, QString> groupText(const QString &groupNumber);

    /// Stores a post to the web chat group; a post in the segment format also becomes the
    /// group's current text.
    bool addWebPost(qint64 userId, const QString &title, const QString &body);
    /// The newest posts of the web chat group as (time, user name, text), newest first.
    QVector<QStringList> webPosts(int limit);
    /// The latest segment posted to the web chat group as title, content and segment number.
    bool latestWebSegment(QString *title, QString *content, int *segment);

    /// Today's airdrop as (airdrop id, text title); id 0 when there are no texts.
    QPair<qint64, QString> airdrop();
    /// Gives the airdrop's reward to the user once; returns the reward, 0 when already claimed.
    int claimAirdrop(qint64 airdropId, qint64 userId);
    bool airdropClaimed(qint64 airdropId, qint64 userId);

private:
    /// The competition matching `condition` (on `c`, one placeholder), or an invalid one.
    Competition competitionWhere(const QString &condition, const QVariant &value);
    /// A text for a new competition or airdrop: with `queuedFirst` the oldest competition text
    /// not used yet, else (and when none is left) an article chosen by day and `salt`.
    qint64 pickText(int salt, bool queuedFirst);
    Database &m_db;
    const Clock &m_clock;
    BoundedMemory<QString, qint64> m_uploadTargets{10000}; ///< competition id by title
};
