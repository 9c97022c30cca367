// Storage writes from many threads: single statements on SQLite are committed together by the
// database's writer, and each caller still gets its own outcome.
#include "database.h"
#include "serviceconfig.h"
#include "sql.h"
#include "sqlitewriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

class tst_ServerWrites : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void concurrentWritesKeepTheirOutcomes_data();
    void concurrentWritesKeepTheirOutcomes();
    void explicitTransactionsStayTheCallers();
    void oneCommitIsWhole_data();
    void oneCommitIsWhole();
    void valuesReadAsQtReadsThem_data();
    void valuesReadAsQtReadsThem();
    void logIsCopiedBackBesideTheWriter();
    void everyConnectionIsClosed();

private:
    qint64 rows()
    {
        QSqlDatabase db = m_database->connection();
        return Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM items"), {}, -1).toLongLong();
    }
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_database;
};

void tst_ServerWrites::init()
{
    ServiceConfig config;
    config.sqliteFile = m_dir.filePath(QStringLiteral("writes.sqlite"));
    m_database = std::make_unique<Database>(config);
    QSqlDatabase db = m_database->connection();
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS items (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "name TEXT NOT NULL UNIQUE)")));
    QVERIFY(q.exec(QStringLiteral("DELETE FROM items")));
}

void tst_ServerWrites::cleanup()
{
    m_database.reset();
}

void tst_ServerWrites::concurrentWritesKeepTheirOutcomes_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("perThread");
    QTest::addColumn<int>("repeatEvery"); ///< every n-th name is one another thread also inserts
    QTest::newRow("one thread") << 1 << 200 << 0;
    QTest::newRow("many threads") << 8 << 150 << 0;
    QTest::newRow("many threads, some refused") << 8 << 150 << 3;
}

// Inserts and their RETURNING ids, with and without failing neighbours in the same
// transaction: every insert reported stored is stored, every refused one is not, ids are the
// callers' own.
void tst_ServerWrites::concurrentWritesKeepTheirOutcomes()
{
    QFETCH(int, threads);
    QFETCH(int, perThread);
    QFETCH(int, repeatEvery);
    std::atomic<int> stored{0}, refused{0}, wrongAnswers{0};
    std::vector<std::vector<qint64>> ids(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            QSqlDatabase db = m_database->connection();
            for (int i = 0; i < perThread; ++i) {
                // A shared name is inserted by every thread: only one of them may succeed.
                const bool shared = repeatEvery > 0 && i % repeatEvery == 0;
                const QString name =
                    shared ? QStringLiteral("shared%1").arg(i) : QStringLiteral("t%1-%2").arg(t).arg(i);
                const QVariant id = Sql::scalar(
                    db, QStringLiteral("INSERT INTO items (name) VALUES (?) RETURNING id"), {name}, 0);
                if (id.toLongLong() > 0) {
                    ++stored;
                    ids[size_t(t)].push_back(id.toLongLong());
                    // The id is this caller's row.
                    if (Sql::scalar(db, QStringLiteral("SELECT name FROM items WHERE id = ?"), {id})
                            .toString() != name)
                        ++wrongAnswers;
                } else {
                    ++refused;
                }
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    const int sharedNames = repeatEvery > 0 ? (perThread + repeatEvery - 1) / repeatEvery : 0;
    QCOMPARE(wrongAnswers.load(), 0);
    QCOMPARE(refused.load(), sharedNames * (threads - 1));
    QCOMPARE(stored.load(), threads * perThread - refused.load());
    QCOMPARE(rows(), qint64(stored.load()));
    QSet<qint64> distinct;
    for (const auto &list : ids)
        for (qint64 id : list)
            distinct.insert(id);
    QCOMPARE(distinct.size(), stored.load());
}

// Statements inside a transaction the caller opened run on his own connection and share its
// fate: kept on commit, gone on rollback.
void tst_ServerWrites::explicitTransactionsStayTheCallers()
{
    QSqlDatabase db = m_database->connection();
    QVERIFY(db.transaction());
    QCOMPARE(Sql::change(db, QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("gone")}),
             1);
    QVERIFY(db.rollback());
    QCOMPARE(rows(), qint64(0));
    QVERIFY(db.transaction());
    QCOMPARE(Sql::change(db, QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("kept")}),
             1);
    QVERIFY(db.commit());
    QCOMPARE(rows(), qint64(1));
    // And a plain write afterwards goes its usual way.
    QCOMPARE(Sql::change(db, QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("more")}),
             1);
    QCOMPARE(Sql::change(db, QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("more")}),
             -1);
    QCOMPARE(rows(), qint64(2));
}

void tst_ServerWrites::oneCommitIsWhole_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("perThread");
    QTest::addColumn<int>("undoEvery");   ///< every n-th unit asks for its changes to be undone
    QTest::addColumn<int>("repeatEvery"); ///< every n-th unit's second row is one all threads insert
    QTest::newRow("one thread, all kept") << 1 << 100 << 0 << 0;
    QTest::newRow("one thread, some undone") << 1 << 100 << 4 << 0;
    QTest::newRow("many threads, some undone") << 6 << 60 << 3 << 0;
    QTest::newRow("many threads, some collide") << 6 << 60 << 0 << 5;
}

// Units of two inserts from many threads, sharing the writer's commits: each is stored whole or
// not at all, and its caller learns which, also when neighbours in the same commit are undone.
void tst_ServerWrites::oneCommitIsWhole()
{
    QFETCH(int, threads);
    QFETCH(int, perThread);
    QFETCH(int, undoEvery);
    QFETCH(int, repeatEvery);
    std::atomic<int> committed{0}, wrongAnswers{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const bool undo = undoEvery > 0 && i % undoEvery == 0;
                const bool shared = repeatEvery > 0 && i % repeatEvery == 0;
                const QString first = QStringLiteral("a%1-%2").arg(t).arg(i);
                const QString second =
                    shared ? QStringLiteral("shared%1").arg(i) : QStringLiteral("b%1-%2").arg(t).arg(i);
                const bool kept = m_database->inOneCommit([&] {
                    QSqlDatabase db = m_database->connection();
                    const QString insert = QStringLiteral("INSERT INTO items (name) VALUES (?)");
                    return Sql::change(db, insert, {first}) == 1 && Sql::change(db, insert, {second}) == 1 &&
                           !undo;
                });
                QSqlDatabase db = m_database->connection();
                const QString countOf = QStringLiteral("SELECT COUNT(*) FROM items WHERE name = ?");
                const int firstRows = Sql::scalar(db, countOf, {first}, -1).toInt();
                const int secondRows = Sql::scalar(db, countOf, {second}, -1).toInt();
                // Kept: both rows there. Undone: its own first row gone (a shared second row may
                // be another thread's). Unless it collided, a unit is kept exactly when not undone.
                if (kept ? firstRows != 1 || secondRows != 1 : firstRows != 0)
                    ++wrongAnswers;
                if (!shared && kept == undo)
                    ++wrongAnswers;
                if (kept)
                    ++committed;
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    QCOMPARE(wrongAnswers.load(), 0);
    const int sharedNames = repeatEvery > 0 ? (perThread + repeatEvery - 1) / repeatEvery : 0;
    const int undone = undoEvery > 0 ? threads * ((perThread + undoEvery - 1) / undoEvery) : 0;
    // Of the units that insert a shared name, one per name is kept.
    QCOMPARE(committed.load(), threads * perThread - undone - sharedNames * (threads - 1));
    QCOMPARE(rows(), qint64(2 * committed.load()));
}

void tst_ServerWrites::valuesReadAsQtReadsThem_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored"); ///< what a read gives back
    QTest::newRow("int") << QVariant(42) << QVariant(qint64(42));
    QTest::newRow("large integer") << QVariant(qint64(1) << 53) << QVariant(qint64(1) << 53);
    QTest::newRow("negative uint") << QVariant(uint(4000000000u)) << QVariant(qint64(4000000000LL));
    QTest::newRow("bool") << QVariant(true) << QVariant(qint64(1));
    QTest::newRow("real") << QVariant(61.25) << QVariant(61.25);
    QTest::newRow("text") << QVariant(QStringLiteral("岳阳楼记 🀄")) << QVariant(QStringLiteral("岳阳楼记 🀄"));
    QTest::newRow("empty text") << QVariant(QLatin1String("")) << QVariant(QLatin1String(""));
    QTest::newRow("null text is stored empty") << QVariant(QString()) << QVariant(QLatin1String(""));
    QTest::newRow("NUL in text is left out")
        << QVariant(QStringLiteral("a\0b")) << QVariant(QStringLiteral("ab"));
    QTest::newRow("null number is NULL") << QVariant(QVariant::LongLong) << QVariant(QVariant::String);
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x00\xff", 3))
                           << QVariant(QByteArray("\x01\x00\xff", 3));
}

// A value written and read back through the kept statements is what Qt's own SQLite driver reads
// from the same row (type and value), and a row read whole names its columns as Qt does.
void tst_ServerWrites::valuesReadAsQtReadsThem()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    QSqlDatabase db = m_database->connection();
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS anything (id INTEGER PRIMARY KEY, v)")));
    QVERIFY(q.exec(QStringLiteral("DELETE FROM anything")));
    QCOMPARE(Sql::change(db, QStringLiteral("INSERT INTO anything (id, v) VALUES (1, ?)"), {value}), 1);

    const QVariant kept = Sql::scalar(db, QStringLiteral("SELECT v FROM anything WHERE id = ?"), {1});
    QVERIFY(q.exec(QStringLiteral("SELECT v FROM anything WHERE id = 1")) && q.next());
    const QVariant qt = q.value(0);
    q.finish();
    QCOMPARE(qt.userType(), stored.userType());
    QCOMPARE(qt.isNull(), stored.isNull());
    QCOMPARE(qt, stored);
    QCOMPARE(kept.userType(), qt.userType());
    QCOMPARE(kept.isNull(), qt.isNull());
    QCOMPARE(kept, qt);

    const QSqlRecord row = Sql::one(db, QStringLiteral("SELECT id AS number, v AS value FROM anything"));
    QCOMPARE(row.count(), 2);
    QCOMPARE(row.fieldName(0), QStringLiteral("number"));
    QCOMPARE(row.value(QStringLiteral("number")), QVariant(qint64(1)));
    QCOMPARE(row.value(QStringLiteral("value")), qt);
}

// A long log is copied back into the database file by the checkpointer, before the length at
// which the writer does it inside a commit; under a longer stream of writes the log stays short.
void tst_ServerWrites::logIsCopiedBackBesideTheWriter()
{
    const QString file = m_dir.filePath(QStringLiteral("writes.sqlite"));
    const QString log = file + QStringLiteral("-wal");
    QSqlDatabase db = m_database->connection();
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pages (body TEXT NOT NULL)")));
    const qint64 before = QFileInfo(file).size();
    // A row fills most of a page: each commit writes its page and the table's root, two pages.
    const QString body(3500, QLatin1Char('x'));
    auto write = [&](int rows) {
        for (int i = 0; i < rows; ++i) {
            if (Sql::change(db, QStringLiteral("INSERT INTO pages (body) VALUES (?)"), {body}) != 1)
                return false;
        }
        return true;
    };
    const int rows = SqliteWriter::checkpointPages;
    QVERIFY(2 * rows + 100 < SqliteWriter::ownCheckpointPages);
    QVERIFY(write(rows));
    // The database file itself holds most of the rows.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() - before > qint64(rows) * 4096 / 2, 30000);

    QVERIFY(write(SqliteWriter::ownCheckpointPages * 2));
    // A checkpoint beside the writer per thousand pages or so, not one after every commit.
    const int pages = 2 * (rows + SqliteWriter::ownCheckpointPages * 2);
    const int beside = Database::writer(db)->checkpointsBeside();
    QVERIFY2(beside >= 1 && beside <= pages / SqliteWriter::checkpointPages + 3,
             qPrintable(QString::number(beside)));
    const qint64 bound = qint64(SqliteWriter::ownCheckpointPages + 100) * (4096 + 24);
    QVERIFY2(QFileInfo(log).size() < bound, qPrintable(QString::number(QFileInfo(log).size())));
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM pages"), QVariantList()).toLongLong(),
             qint64(rows + SqliteWriter::ownCheckpointPages * 2));
}

namespace
{
/// How many of this process's open files are `path`.
int openCount(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        n += fd.symLinkTarget() == target ? 1 : 0;
    return n;
}
} // namespace

// Connections of ended threads and of the writer, and those still open when the database goes,
// all close, with their kept statements (a statement left unfinalized keeps its file open).
void tst_ServerWrites::everyConnectionIsClosed()
{
    const QString file = m_dir.filePath(QStringLiteral("writes.sqlite"));
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&, t] {
            QSqlDatabase db = m_database->connection();
            Sql::change(db, QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QString::number(t)});
            Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM items"), QVariantList());
        });
    }
    for (std::thread &w : workers)
        w.join();
    QCOMPARE(rows(), qint64(3));
    QVERIFY(openCount(file) > 0);
    m_database.reset();
    QCOMPARE(openCount(file), 0);
}

QTEST_GUILESS_MAIN(tst_ServerWrites)
#include "tst_serverwrites.moc"
