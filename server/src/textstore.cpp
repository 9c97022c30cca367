/*
 * Keeps texts, competitions, cloud groups, web chat posts and airdrops in SQL tables, taking a
 * connection from Database for each call and the period and time from Clock. Imported texts feed
 * pickText, which chooses the text whenever competition() or airdrop() creates the row for the
 * current period on first request. Both insert with conflicts ignored and then read the row back
 * by its key, so a row written by another request in between is returned instead. Upload checks go
 * through uploadTarget, whose positive answers rememberedUploadTarget keeps in m_uploadTargets
 * until forgetUploadTargets clears them.
 */
#include "textstore.h"

#include "clock.h"
#include "database.h"
#include "sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtGlobal>

TextStore::TextStore(Database &db, const Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

int TextStore::importFolder(const QString &folder, const QString &category)
{
    QDir dir(folder);
    if (!dir.exists())
        return 0;
    int added = 0;
    // Only regular files matching "*.txt" are taken, in name order, so texts are added
    // alphabetically.
    const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString &name : files)
        added += importFile(dir.filePath(name), category) ? 1 : 0;
    return added;
}

bool TextStore::importFile(const QString &path, const QString &category)
{
    QFile file(path);
    // The size is checked before opening; a missing file has size 0 and is then refused by the
    // failed open.
    if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return false;
    QString content = QString::fromUtf8(file.readAll());
    // Both CR and LF are removed without a replacement, so lines are joined directly: "ab\r\ncd"
    // becomes "abcd".
    content.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QString()).squeeze();
    // completeBaseName keeps inner dots: "a.b.txt" gives the title "a.b".
    return addText(QFileInfo(path).completeBaseName(), content.trimmed(), category);
}

bool TextStore::addText(const QString &title, const QString &content, const QString &category)
{
    if (title.isEmpty() || content.isEmpty())
        return false;
    QSqlDatabase db = m_db.connection();
    // The conflict clause turns a duplicate title into zero changed rows, so only a fresh insert
    // returns true.
    return Sql::change(db,
                       QStringLiteral("INSERT INTO texts (title, content, category, created_at) "
                                      "VALUES (?, ?, ?, ?) ON CONFLICT (title) DO NOTHING"),
                       {title, content, category, m_clock.nowSecs()}) == 1;
}

// Texts are searched before competitions; `content` is left untouched when neither matches.
bool TextStore::contentOf(const QString &title, QString *content)
{
    QSqlDatabase db = m_db.connection();
    const QSqlRecord r = Sql::one(db, QStringLiteral("SELECT content FROM texts WHERE title = ?"), {title});
    if (!r.isEmpty()) {
        *content = r.value(0).toString();
        return true;
    }
    const Competition c = competitionByName(title);
    if (c.isValid())
        *content = c.content;
    return c.isValid();
}

QStringList TextStore::titles(bool challengeable)
{
    QSqlDatabase db = m_db.connection();
    QSqlQuery q(db);
    QStringList out;
    // With `challengeable`, only articles having a best result outside any competition
    // (competition_id 0) are listed; both lists stop after 1000 titles by id.
    const QString sql =
        challengeable
            ? QStringLiteral(
                  "SELECT title FROM texts WHERE category = 'article' AND EXISTS "
                  "(SELECT 1 FROM result_bests b WHERE b.competition_id = 0 AND b.text_title = texts.title) "
                  "ORDER BY id LIMIT 1000")
            : QStringLiteral("SELECT title FROM texts WHERE category = 'article' ORDER BY id LIMIT 1000");
    if (Sql::exec(q, sql)) {
        while (q.next())
            out << q.value(0).toString();
    }
    return out;
}

QPair<QString, QString> TextStore::randomText()
{
    QSqlDatabase db = m_db.connection();
    const int count =
        Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM texts WHERE category = 'article'")).toInt();
    if (count == 0)
        return {};
    const QSqlRecord r =
        Sql::one(db,
                 QStringLiteral("SELECT title, content FROM texts WHERE category = 'article' ORDER BY id "
                                "LIMIT 1 OFFSET ?"),
                 {qint64(QRandomGenerator::global()->bounded(count))});
    return {r.value(0).toString(), r.value(1).toString()};
}

qint64 TextStore::pickText(int salt, bool queuedFirst)
{
    QSqlDatabase db = m_db.connection();
    // Texts queued for competitions go first, in the order they were added.
    const qint64 queued =
        !queuedFirst
            ? 0
            : Sql::scalar(db,
                          QStringLiteral("SELECT id FROM texts WHERE category = 'competition' AND NOT EXISTS "
                                         "(SELECT 1 FROM competitions WHERE competitions.text_id = texts.id) "
                                         "ORDER BY id LIMIT 1"),
                          {}, 0)
                  .toLongLong();
    if (queued > 0)
        return queued;
    const int count =
        Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM texts WHERE category = 'article'")).toInt();
    if (count == 0)
        return 0;
    // The offset depends only on period, salt and article count, so repeated calls in one period
    // agree: period 5, salt 3, 10 articles gives (39595 + 314187) % 10 = 2. The products are
    // computed in qint64.
    const qint64 offset = (qint64(m_clock.period()) * 7919 + qint64(salt) * 104729) % count;
    return Sql::scalar(
               db,
               QStringLiteral("SELECT id FROM texts WHERE category = 'article' ORDER BY id LIMIT 1 OFFSET ?"),
               {offset}, 0)
        .toLongLong();
}

Competition TextStore::competition(int kind, const QString &groupNumber)
{
    const QString kindName = Competition::kindName(kind);
    if (kindName.isEmpty())
        return Competition();
    const int period = m_clock.period();
    // The name carries the period, e.g. period 5 gives kindName followed by "第5期".
    QString name = kindName + QStringLiteral("第%1期").arg(period);
    if (kind == Competition::CloudGroup) {
        const QString group = groupName(groupNumber);
        // A cloud group competition needs a known group; its name replaces the kind name.
        if (group.isEmpty())
            return Competition();
        name = group + QStringLiteral("赛文第%1期").arg(period);
    }
    QSqlDatabase db = m_db.connection();
    const QString find =
        QStringLiteral("SELECT id FROM competitions WHERE kind = ? AND group_number = ? AND period = ?");
    qint64 id = Sql::scalar(db, find, {kind, groupNumber, period}, 0).toLongLong();
    if (id == 0) {
        // Adding the group hash to the kind gives different kinds and groups different offsets
        // within the same period.
        const qint64 textId = pickText(kind + int(qHash(groupNumber) % 1000), true);
        if (textId == 0)
            return Competition();
        static const QStringList tips = {
            QStringLiteral("墨竹杯每日一文，成绩以最好的一次为准。"),
            QStringLiteral("听打赛：听音打字，错误率10%以内均可上传。"),
            QStringLiteral("锦标赛每天只能载入一次，且打且珍惜！"),
            QStringLiteral("启明杯赛文，击键的比拼，纯单字的较量！"),
        };
        // KeyStar takes the last tip; other kinds use their own index up to 2, so every kind above
        // 2 except KeyStar shares tip 2. Cloud groups ignore this and get their own tip.
        const int tipIndex = kind == Competition::KeyStar ? 3 : qMin(kind, 2);
        const QString tip = kind == Competition::CloudGroup
                                ? QStringLiteral("云跟打赛文，参赛后可查看群内排行。")
                                : tips.at(tipIndex);
        // The skill key cycles through the alphabet by period: period 30 gives 30 % 26 = 4, the
        // letter 'e'.
        const QString skill = kind == Competition::KeyStar ? QString(QChar('a' + period % 26)) : QString();
        Sql::change(
            db,
            QStringLiteral("INSERT INTO competitions (kind, group_number, period, name, text_id, tips, "
                           "skill_key) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
            {kind, groupNumber, period, name, textId, tip, skill});
        // Read again whether or not this insert took effect; if nothing can be found, id stays 0
        // and an invalid competition is returned.
        id = Sql::scalar(db, find, {kind, groupNumber, period}, 0).toLongLong();
    }
    return competitionById(id);
}

Competition TextStore::competitionById(qint64 id)
{
    // Ids start at 1: "none" (0) needs no query.
    return id > 0 ? competitionWhere(QStringLiteral("c.id = ?"), id) : Competition();
}

Competition TextStore::competitionByName(const QString &name)
{
    return competitionWhere(QStringLiteral("c.name = ?"), name);
}

bool TextStore::uploadTarget(const QString &title, qint64 *competitionId)
{
    QSqlDatabase db = m_db.connection();
    // Both sub-selects run in one statement; the competition column is NULL when no competition
    // has that name.
    const QSqlRecord r = Sql::one(
        db,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM texts WHERE title = ?), "
                       "(SELECT c.id FROM competitions c JOIN texts t ON t.id = c.text_id WHERE c.name = ?)"),
        {title, title});
    // The record is empty only when the query itself failed.
    if (r.isEmpty())
        return false;
    *competitionId = r.value(1).isNull() ? 0 : r.value(1).toLongLong();
    // A title that is only a text yields competitionId 0 and true; a competition name yields its
    // id.
    return r.value(0).toLongLong() > 0 || *competitionId > 0;
}

bool TextStore::rememberedUploadTarget(const QString &title, qint64 *competitionId)
{
    if (m_uploadTargets.find(title, competitionId))
        return true;
    // Refusals are not remembered, so a title that later becomes a text or competition is found
    // then.
    if (!uploadTarget(title, competitionId))
        return false;
    m_uploadTargets.remember(title, *competitionId);
    return true;
}

Sql::Statement TextStore::uploadTargetCondition(const QString &title, qint64 competitionId)
{
    // Holds when the competition found by that name (0 when none) still has the remembered id and,
    // for id 0, a text of that title still exists. Example: remembered text "x" with id 0 passes
    // only while COALESCE gives 0 and "x" is in texts.
    return {QStringLiteral(
                "COALESCE((SELECT c.id FROM competitions c JOIN texts t ON t.id = c.text_id "
                "WHERE c.name = ?), 0) = ? AND (? > 0 OR EXISTS (SELECT 1 FROM texts WHERE title = ?))"),
            {title, competitionId, competitionId, title}};
}

void TextStore::forgetUploadTargets()
{
    m_uploadTargets.forgetAll();
}

Competition TextStore::competitionWhere(const QString &condition, const QVariant &value)
{
    QSqlDatabase db = m_db.connection();
    const QSqlRecord r =
        Sql::one(db,
                 QStringLiteral(
                     "SELECT c.id, c.kind, c.group_number, c.period, c.name, t.content, c.tips, c.skill_key "
                     "FROM competitions c JOIN texts t ON t.id = c.text_id WHERE ") +
                     condition,
                 {value});
    Competition c;
    if (r.isEmpty())
        return c;
    c.id = r.value(0).toLongLong();
    c.kind = r.value(1).toInt();
    c.groupNumber = r.value(2).toString();
    c.period = r.value(3).toInt();
    c.name = r.value(4).toString();
    // Competition content is cut to competitionLength (300) characters, also when contentOf
    // returns it.
    c.content = r.value(5).toString().left(competitionLength);
    c.tips = r.value(6).toString();
    c.skillKey = r.value(7).toString();
    return c;
}

Competition TextStore::existingCompetition(int kind, const QString &groupNumber, int period)
{
    QSqlDatabase db = m_db.connection();
    // Only reads: when no row matches, the scalar default 0 makes competitionById return an
    // invalid competition.
    return competitionById(Sql::scalar(db,
                                       QStringLiteral("SELECT id FROM competitions WHERE kind = ? AND "
                                                      "group_number = ? AND period = ?"),
                                       {kind, groupNumber, period}, 0)
                               .toLongLong());
}

QVector<QPair<QString, QString>> TextStore::cloudGroups()
{
    QSqlDatabase db = m_db.connection();
    QSqlQuery q(db);
    QVector<QPair<QString, QString>> out;
    if (Sql::exec(q, QStringLiteral("SELECT group_name, group_number FROM cloud_groups ORDER BY id"))) {
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString()});
    }
    return out;
}

QString TextStore::groupName(const QString &groupNumber)
{
    QSqlDatabase db = m_db.connection();
    return Sql::scalar(db, QStringLiteral("SELECT group_name FROM cloud_groups WHERE group_number = ?"),
                       {groupNumber})
        .toString();
}

QPair<QString, QString> TextStore::groupText(const QString &groupNumber)
{
    // Queued competition texts are skipped here, so group texts never use them up; with no
    // articles the id 0 finds no row and both strings are empty.
    const qint64 textId = pickText(int(qHash(groupNumber) % 1000) + 17, false);
    QSqlDatabase db = m_db.connection();
    const QSqlRecord r =
        Sql::one(db, QStringLiteral("SELECT title, content FROM texts WHERE id = ?"), {textId});
    return {r.value(0).toString(), r.value(1).toString()};
}

bool TextStore::addWebPost(qint64 userId, const QString &title, const QString &body)
{
    // A post in the segment format (title line, content line, "-----第N段") carries a text.
    static const QRegularExpression marker(QStringLiteral("\n-----第([0-9]{1,9})段"));
    QVariant segmentContent;
    int segment = 0;
    QString postTitle = title;
    // Only the last marker counts; earlier ones stay inside the text before it.
    QRegularExpressionMatchIterator it = marker.globalMatch(body);
    QRegularExpressionMatch last;
    while (it.hasNext())
        last = it.next();
    if (last.hasMatch()) {
        QStringList lines =
            body.left(last.capturedStart()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        // The line right before the marker is the content; the non-empty line above it, if any,
        // becomes the title. Example: "T\nabc\n-----第3段" gives title "T", content "abc", segment
        // 3.
        const QString content = lines.takeLast().trimmed();
        // An empty content line leaves segment_content NULL and segment 0, so the post is stored
        // as plain chat and latestWebSegment skips it.
        if (!content.isEmpty()) {
            segmentContent = content;
            segment = last.captured(1).toInt();
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                postTitle = lines.last().trimmed();
        }
    }
    QSqlDatabase db = m_db.connection();
    return Sql::change(
               db,
               QStringLiteral("INSERT INTO web_posts (user_id, title, body, segment_content, segment_number, "
                              "created_at) VALUES (?, ?, ?, ?, ?, ?)"),
               {userId, postTitle, body, segmentContent, segment, m_clock.nowSecs()}) == 1;
}

QVector<QStringList> TextStore::webPosts(int limit)
{
    QSqlDatabase db = m_db.connection();
    QSqlQuery q(db);
    QVector<QStringList> out;
    if (Sql::exec(q,
                  QStringLiteral("SELECT p.created_at, u.username, p.body FROM web_posts p JOIN users u "
                                 "ON u.id = p.user_id ORDER BY p.id DESC LIMIT ?"),
                  {limit})) {
        while (q.next())
            out.append(QStringList{
                QDateTime::fromSecsSinceEpoch(q.value(0).toLongLong(), Qt::OffsetFromUTC, 8 * 3600)
                    .toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                q.value(1).toString(), q.value(2).toString()});
    }
    return out;
}

bool TextStore::latestWebSegment(QString *title, QString *content, int *segment)
{
    QSqlDatabase db = m_db.connection();
    const QSqlRecord r =
        Sql::one(db, QStringLiteral("SELECT title, segment_content, segment_number FROM web_posts "
                                    "WHERE segment_content IS NOT NULL ORDER BY id DESC LIMIT 1"));
    if (r.isEmpty())
        return false;
    *title = r.value(0).toString();
    *content = r.value(1).toString();
    *segment = r.value(2).toInt();
    return true;
}

QPair<qint64, QString> TextStore::airdrop()
{
    QSqlDatabase db = m_db.connection();
    const int period = m_clock.period();
    const QString find =
        QStringLiteral("SELECT a.id, t.title FROM airdrops a JOIN texts t ON t.id = a.text_id "
                       "WHERE a.period = ?");
    QSqlRecord r = Sql::one(db, find, {period});
    if (r.isEmpty()) {
        // The salt is always 31, so the airdrop text varies only with the period and the article
        // count.
        const qint64 textId = pickText(31, false);
        if (textId == 0)
            return {0, QString()};
        Sql::change(db,
                    QStringLiteral("INSERT INTO airdrops (period, text_id, reward) VALUES (?, ?, 1) "
                                   "ON CONFLICT DO NOTHING"),
                    {period, textId});
        // When the insert was ignored the other request's row is read; an empty record gives id 0
        // and an empty title.
        r = Sql::one(db, find, {period});
    }
    return {r.value(0).toLongLong(), r.value(1).toString()};
}

int TextStore::claimAirdrop(qint64 airdropId, qint64 userId)
{
    QSqlDatabase db = m_db.connection();
    const int reward =
        Sql::scalar(db, QStringLiteral("SELECT reward FROM airdrops WHERE id = ?"), {airdropId}, 0).toInt();
    // A missing airdrop reads as reward 0 and grants nothing.
    if (reward <= 0)
        return 0;
    const int n = Sql::change(db,
                              QStringLiteral("INSERT INTO airdrop_claims (airdrop_id, user_id) VALUES (?, ?) "
                                             "ON CONFLICT DO NOTHING"),
                              {airdropId, userId});
    // A second claim by the same user inserts no row under the conflict clause, so n is 0 and the
    // reward is not given again.
    return n == 1 ? reward : 0;
}

bool TextStore::airdropClaimed(qint64 airdropId, qint64 userId)
{
    QSqlDatabase db = m_db.connection();
    return Sql::scalar(
               db, QStringLiteral("SELECT COUNT(*) FROM airdrop_claims WHERE airdrop_id = ? AND user_id = ?"),
               {airdropId, userId}, 0)
               .toInt() > 0;
}
