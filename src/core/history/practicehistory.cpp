/*
 * Owns one SQLite connection, named uniquely for each instance, and everything stored through it.
 * open points the connection at a file, sets the journal options and calls migrate, which applies
 * every entry of migrations newer than the highest version in schema_version. record inserts one
 * session, and sessions reads a time range back. Every query looks the connection up by name;
 * while it is closed, record returns false, sessions returns an empty list and schemaVersion
 * returns 0.
 */
#include "core/history/practicehistory.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

const QVector<PracticeHistory::Migration> &PracticeHistory::migrations()
{
    // migrate skips every entry at or below the stored version. Versions must therefore rise in
    // list order, and a schema change needs a new entry at the end; an edit to an applied entry
    // never reaches an existing file.
    static const QVector<Migration> list = {
        {1,
         QStringLiteral("sessions"),
         {QStringLiteral("CREATE TABLE sessions ("
                         "id INTEGER PRIMARY KEY AUTOINCREMENT, finished_at INTEGER NOT NULL, "
                         "mode INTEGER NOT NULL, title TEXT NOT NULL, segment INTEGER NOT NULL, "
                         "text_length INTEGER NOT NULL, text_digest TEXT NOT NULL, "
                         "speed REAL NOT NULL, keystrokes REAL NOT NULL, code_length REAL NOT NULL, "
                         "characters INTEGER NOT NULL, seconds REAL NOT NULL, backspaces INTEGER NOT NULL, "
                         "ime_backspaces INTEGER NOT NULL, enters INTEGER NOT NULL, keys INTEGER NOT NULL, "
                         "selections INTEGER NOT NULL, accuracy TEXT NOT NULL, hand_ratio TEXT NOT NULL, "
                         "retypes INTEGER NOT NULL, word_rate TEXT NOT NULL, wrong_count INTEGER NOT NULL, "
                         "result_line TEXT NOT NULL, wrong_characters TEXT NOT NULL)"),
          QStringLiteral("CREATE INDEX sessions_by_time ON sessions (finished_at)")}},
        // The spaced-repetition schedule of weak characters and words; days as ISO dates.
        {2,
         QStringLiteral("drill_items"),
         {QStringLiteral("CREATE TABLE drill_items (item TEXT PRIMARY KEY, box INTEGER NOT NULL, "
                         "streak INTEGER NOT NULL, due_day TEXT NOT NULL, last_day TEXT NOT NULL, "
                         "misses INTEGER NOT NULL)")}},
    };
    return list;
}

// The UUID in the connection name keeps two instances from sharing one of Qt's process-wide named
// connections.
PracticeHistory::PracticeHistory()
    : connection_(QStringLiteral("history-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

PracticeHistory::~PracticeHistory()
{
    // The connection is looked up without opening it, closed, then removed so that its name is
    // released. An instance that never called open has no connection and skips this.
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

bool PracticeHistory::open(const QString &path, QString *error)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    // A second call reuses this instance's connection and closes it first, so the connection can
    // move to another file.
    QSqlDatabase db = QSqlDatabase::contains(connection_)
                          ? QSqlDatabase::database(connection_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.close();
    // A data folder without its CONFIG yet (a first start, or the user cleared it to start over)
    // still keeps every session from the first one on.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        why = QStringLiteral("无法创建文件夹：%1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    // SQLite creates the file on open when it is missing; only its folder has to exist.
    db.setDatabaseName(path);
    // A locked database is retried for up to 5000 ms before a statement fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        why = db.lastError().text();
        return false;
    }
    QSqlQuery pragma(db);
    // WAL: a reader (the statistics window) never blocks the write at the end of a session.
    // NORMAL: a commit survives the process being killed; only a power cut may lose the last.
    for (const char *statement : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
        if (!pragma.exec(QString::fromLatin1(statement))) {
            why = pragma.lastError().text();
            db.close();
            return false;
        }
    }
    // A failed migration closes the connection in the same way; why already holds migrate's
    // message.
    if (!migrate(&why)) {
        db.close();
        return false;
    }
    return true;
}

bool PracticeHistory::isOpen() const
{
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

QSqlDatabase PracticeHistory::database() const
{
    return QSqlDatabase::database(connection_, false);
}

int PracticeHistory::schemaVersion() const
{
    if (!isOpen())
        return 0;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // MAX over an empty table yields NULL, which toInt turns into 0, so a fresh file reports
    // version 0, the same as a closed history.
    return q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) && q.next() ? q.value(0).toInt()
                                                                                         : 0;
}

bool PracticeHistory::migrate(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    // schema_version is created first, so schemaVersion can read it even in a new file.
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, "
                               "name TEXT NOT NULL, applied_at INTEGER NOT NULL)"))) {
        *error = q.lastError().text();
        return false;
    }
    const int have = schemaVersion();
    for (const Migration &m : migrations()) {
        if (m.version <= have)
            continue;
        // Each migration runs in its own transaction together with its version row. A failure
        // rolls back only that migration, the earlier ones stay committed, and the next open
        // resumes from there.
        db.transaction();
        bool ok = true;
        // Once one statement has failed, the && chain skips the remaining statements and the
        // version row.
        for (const QString &statement : m.statements)
            ok = ok && q.exec(statement);
        ok = ok && q.prepare(QStringLiteral("INSERT INTO schema_version VALUES (?, ?, ?)"));
        q.addBindValue(m.version);
        q.addBindValue(m.name);
        // applied_at is in milliseconds since the epoch, the same unit as finished_at.
        q.addBindValue(QDateTime::currentMSecsSinceEpoch());
        ok = ok && q.exec();
        if (!ok) {
            *error = QStringLiteral("migration %1 (%2): %3").arg(m.version).arg(m.name, q.lastError().text());
            db.rollback();
            return false;
        }
        db.commit();
    }
    return true;
}

bool PracticeHistory::record(SessionRecord &s)
{
    if (!isOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral(
        "INSERT INTO sessions (finished_at, mode, title, segment, text_length, text_digest, speed, "
        "keystrokes, "
        "code_length, characters, seconds, backspaces, ime_backspaces, enters, keys, selections, accuracy, "
        "hand_ratio, retypes, word_rate, wrong_count, result_line, wrong_characters) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // SQLite stores a null QString as NULL: every text column holds at least "".
    const auto text = [](const QString &value) { return value.isNull() ? QStringLiteral("") : value; };
    // The values must stay in the order of the column list above; finished_at is stored as
    // milliseconds since the epoch.
    const QVariantList values = {s.finishedAt.toMSecsSinceEpoch(),
                                 s.mode,
                                 text(s.title),
                                 s.segment,
                                 s.textLength,
                                 text(QString::fromLatin1(s.textDigest)),
                                 s.speed,
                                 s.keystrokes,
                                 s.codeLength,
                                 s.characters,
                                 s.seconds,
                                 s.backspaces,
                                 s.imeBackspaces,
                                 s.enters,
                                 s.keys,
                                 s.selections,
                                 text(s.accuracy),
                                 text(s.handRatio),
                                 s.retypes,
                                 text(s.wordRate),
                                 s.wrongCount,
                                 text(s.resultLine),
                                 text(s.wrongCharacters)};
    for (const QVariant &v : values)
        q.addBindValue(v);
    // A failed insert is logged and leaves s.id unchanged.
    if (!q.exec()) {
        qWarning("成绩历史写入失败：%s", qUtf8Printable(q.lastError().text()));
        return false;
    }
    // The new row's id is written back into s, which is why s is passed without const;
    // HistoryRecorder emits the record only after this, with the id set.
    s.id = q.lastInsertId().toLongLong();
    return true;
}

QVector<SessionRecord> PracticeHistory::sessions(const QDateTime &from, const QDateTime &to) const
{
    QVector<SessionRecord> list;
    if (!isOpen())
        return list;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Rows are read once, in order, so the query does not need to keep earlier rows.
    q.setForwardOnly(true);
    // Rows are sorted by time and then by id for equal times, which gives HistoryStatistics the
    // oldest-first order it groups by.
    q.prepare(QStringLiteral("SELECT id, finished_at, mode, title, segment, text_length, text_digest, speed, "
                             "keystrokes, code_length, "
                             "characters, seconds, backspaces, ime_backspaces, enters, keys, selections, "
                             "accuracy, hand_ratio, retypes, "
                             "word_rate, wrong_count, result_line, wrong_characters FROM sessions "
                             "WHERE finished_at >= ? AND finished_at < ? ORDER BY finished_at, id"));
    // An invalid end becomes the smallest or largest qint64, which leaves that end open, as in
    // HistoryPeriod.
    q.addBindValue(from.isValid() ? from.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
    q.addBindValue(to.isValid() ? to.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max());
    if (!q.exec())
        return list;
    while (q.next()) {
        SessionRecord s;
        // c walks the columns in SELECT order, so a column added to the query must be read at the
        // same position here.
        int c = 0;
        s.id = q.value(c++).toLongLong();
        // fromMSecsSinceEpoch yields local time, so the dates the statistics group by are local
        // dates.
        s.finishedAt = QDateTime::fromMSecsSinceEpoch(q.value(c++).toLongLong());
        s.mode = q.value(c++).toInt();
        s.title = q.value(c++).toString();
        s.segment = q.value(c++).toInt();
        s.textLength = q.value(c++).toInt();
        // The digest text is turned back into the Latin-1 bytes it was written from.
        s.textDigest = q.value(c++).toString().toLatin1();
        s.speed = q.value(c++).toDouble();
        s.keystrokes = q.value(c++).toDouble();
        s.codeLength = q.value(c++).toDouble();
        s.characters = q.value(c++).toInt();
        s.seconds = q.value(c++).toDouble();
        s.backspaces = q.value(c++).toInt();
        s.imeBackspaces = q.value(c++).toInt();
        s.enters = q.value(c++).toInt();
        s.keys = q.value(c++).toInt();
        s.selections = q.value(c++).toInt();
        s.accuracy = q.value(c++).toString();
        s.handRatio = q.value(c++).toString();
        s.retypes = q.value(c++).toInt();
        s.wordRate = q.value(c++).toString();
        s.wrongCount = q.value(c++).toInt();
        s.resultLine = q.value(c++).toString();
        s.wrongCharacters = q.value(c++).toString();
        list.append(s);
    }
    return list;
}
