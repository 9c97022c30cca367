// The practice history: its schema, what one finished session stores in each mode, and reading by time.
#include "core/history/drillstore.h"
#include "core/history/historyrecorder.h"
#include "core/history/practicehistory.h"
#include "fakes/sessionrig.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// textLength in the stored row must equal this text's size, five characters.
const QString kPoem = QStringLiteral("春眠不觉晓");
using Migration = PracticeHistory::Migration;

// Counts the rows of table through a second connection named probe, giving -1 when the file cannot
// be opened or the table does not exist.
int rowsIn(const QString &path, const QString &table)
{
    int count = -1;
    {
        // The inner scope destroys db before removeDatabase, because Qt removes a connection
        // cleanly only when no QSqlDatabase still uses it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next())
                count = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return count;
}
} // namespace

class TestPracticeHistory : public QObject
{
    Q_OBJECT

private slots:
    // A new file gets every migration, ending at the last one's version. Reopening it must leave
    // one schema_version row per migration and keep the stored session.
    void emptyFileGetsEveryMigrationOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        {
            // The inner scope closes the first history before the file is opened again.
            PracticeHistory history;
            QVERIFY(history.open(path));
            QCOMPARE(history.schemaVersion(), PracticeHistory::migrations().last().version);
            SessionRecord r;
            r.finishedAt = QDateTime::currentDateTime();
            r.title = QStringLiteral("春晓");
            QVERIFY(history.record(r));
            // record() writes the new row's id back into r.
            QVERIFY(r.id > 0);
        }
        // Opened again: nothing migrates twice and the rows stay.
        PracticeHistory again;
        QVERIFY(again.open(path));
        QCOMPARE(rowsIn(path, QStringLiteral("schema_version")), PracticeHistory::migrations().size());
        QCOMPARE(again.sessions().size(), 1);
    }

    void aDatabaseOfThePreviousSchemaIsUpgraded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        // The test relies on drill_items being the last migration; the compare below fails if
        // another migration is added after it.
        const Migration &drill = PracticeHistory::migrations().last();
        QCOMPARE(drill.name, QStringLiteral("drill_items"));
        {
            PracticeHistory history;
            QVERIFY(history.open(path));
            SessionRecord r;
            r.finishedAt = QDateTime::currentDateTime();
            r.title = QStringLiteral("春晓");
            r.wrongCharacters = QStringLiteral("眠");
            QVERIFY(history.record(r));
            // Back to the schema before the drill schedule: its table and version row gone.
            QSqlQuery q(history.database());
            QVERIFY(q.exec(QStringLiteral("DROP TABLE drill_items")));
            QVERIFY(
                q.exec(QStringLiteral("DELETE FROM schema_version WHERE version = %1").arg(drill.version)));
        }
        // A result of -1 confirms the table is really gone before the upgrade.
        QCOMPARE(rowsIn(path, QStringLiteral("drill_items")), -1);
        PracticeHistory upgraded;
        // Opening runs the dropped migration again: the version reaches drill_items' version, and
        // the session survives along with its wrong characters.
        QVERIFY(upgraded.open(path));
        QCOMPARE(upgraded.schemaVersion(), drill.version);
        QCOMPARE(upgraded.sessions().size(), 1);
        QCOMPARE(upgraded.sessions().first().wrongCharacters, QStringLiteral("眠"));
        // The new table takes a schedule and gives it back.
        DrillItem item;
        item.text = QStringLiteral("眠");
        item.box = 2;
        item.streak = 1;
        item.due = QDate(2026, 12, 3);
        item.lastDay = QDate(2026, 12, 1);
        item.misses = 1;
        DrillStore store(upgraded);
        QVERIFY(store.save({item}));
        // The loaded item must equal the saved one in every field, and saving an empty list must
        // leave nothing to load.
        QCOMPARE(store.load(), QVector<DrillItem>{item});
        QVERIFY(store.save({}));
        QVERIFY(store.load().isEmpty());
    }

    void aMissingFolderIsMadeAndKeepsTheFirstSession()
    {
        QTemporaryDir dir;
        // open() must create both folder levels, neither of which exists yet.
        const QString path = dir.filePath(QStringLiteral("fresh/CONFIG/history.sqlite"));
        {
            PracticeHistory history;
            QVERIFY(history.open(path));
            SessionRecord r;
            r.finishedAt = QDateTime::fromMSecsSinceEpoch(1700000000000);
            r.title = QStringLiteral("第一段");
            QVERIFY(history.record(r));
        }
        PracticeHistory again;
        QVERIFY(again.open(path));
        QCOMPARE(again.sessions().size(), 1);
        QCOMPARE(again.sessions().first().title, QStringLiteral("第一段"));
    }

    void anUnopenableFileIsReportedAndRecordsNothing()
    {
        QTemporaryDir dir;
        // A folder that cannot be made: a file stands where it would be.
        QFile blocker(dir.filePath(QStringLiteral("CONFIG")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PracticeHistory history;
        QString error;
        QVERIFY(!history.open(dir.filePath(QStringLiteral("CONFIG/history.sqlite")), &error));
        QVERIFY(!error.isEmpty());
        SessionRecord r;
        // After a failed open, record() returns false and sessions() returns an empty list.
        QVERIFY(!history.record(r));
        QVERIFY(history.sessions().isEmpty());
    }

    void sessionsAreReadByTime()
    {
        QTemporaryDir dir;
        PracticeHistory history;
        QVERIFY(history.open(dir.filePath(QStringLiteral("h.sqlite"))));
        const QDateTime day(QDate(2026, 12, 1), QTime(20, 0));
        for (int i = 0; i < 5; ++i) {
            SessionRecord r;
            r.finishedAt = day.addDays(i);
            r.speed = 100 + i;
            QVERIFY(history.record(r));
        }
        // The bounds are half-open: from day+1 to day+3 holds days +1 and +2, with speeds 101 and
        // 102, but not day+3.
        const auto middle = history.sessions(day.addDays(1), day.addDays(3));
        QCOMPARE(middle.size(), 2);
        QCOMPARE(middle.at(0).speed, 101.0);
        QCOMPARE(middle.at(1).finishedAt, day.addDays(2));
        QCOMPARE(history.sessions().size(), 5);
    }

    void everyModeLeavesItsRow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("wrong");
        QTest::newRow("normal") << int(TypingSession::TypeAlong) << QStringLiteral("春棉不觉晓")
                                << QStringLiteral("眠");
        QTest::newRow("blind") << int(TypingSession::Blind) << QStringLiteral("春眠不觉晓") << QString();
        QTest::newRow("listen") << int(TypingSession::Listen) << QStringLiteral("春眠不觉晓") << QString();
        QTest::newRow("free") << int(TypingSession::Free) << QStringLiteral("随意打") << QString();
    }
    // A whole typing session runs on SessionRig's fake clock. HistoryRecorder must store exactly
    // one row for it, with the figures the session's result line shows.
    void everyModeLeavesItsRow()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, wrong);
        QTemporaryDir dir;
        PracticeHistory history;
        QVERIFY(history.open(dir.filePath(QStringLiteral("h.sqlite"))));
        SessionRig rig;
        // Blind is chosen in the settings before start(); Listen and Free are entered on the
        // running session, Free through zySlot.
        if (mode == TypingSession::Blind)
            rig.settings.Pattern = TypingSession::Blind;
        rig.start();
        const QDateTime at(QDate(2026, 12, 14), QTime(21, 30));
        // The recorder's clock lambda returns a fixed time, so finishedAt can be compared exactly.
        HistoryRecorder recorder(*rig.session, history, [&] { return at; });
        QSignalSpy recorded(&recorder, &HistoryRecorder::recorded);
        if (mode == TypingSession::Listen)
            rig.session->enterListenMode();
        if (mode == TypingSession::Free)
            rig.session->zySlot();
        rig.session->loadText(7, QStringLiteral("春晓"), kPoem);
        // One character is committed, then 30 s of fake time pass, then two keys (65 and 32) come
        // before each further character. Five characters therefore give 2 · 4 = 8 keys and at
        // least 30 seconds.
        rig.commit(typed.left(1));
        rig.clock.advance(30000);
        for (int i = 1; i < typed.size(); ++i) {
            rig.keys({65, 32});
            rig.commit(typed.mid(i, 1));
        }
        rig.clock.tick();
        if (mode == TypingSession::Free) {
            rig.session->pauseSlot(); // free mode ends when the typist stops it
            rig.session->pauseSlot();
        }
        QCOMPARE(recorded.count(), 1);

        const auto rows = history.sessions();
        QCOMPARE(rows.size(), 1);
        const SessionRecord &r = rows.first();
        QCOMPARE(r.finishedAt, at);
        QCOMPARE(r.mode, rig.session->mode());
        QCOMPARE(r.title, QStringLiteral("春晓"));
        QCOMPARE(r.segment, 7);
        QCOMPARE(r.textLength, kPoem.size());
        QCOMPARE(r.textDigest.size(), 40);
        QCOMPARE(r.resultLine, rig.session->longLine());
        QVERIFY(!r.resultLine.isEmpty());
        // In type-along mode, typing 春棉 for 春眠 stores the expected 眠, not the typed 棉; the other
        // rows make no mistake.
        QCOMPARE(r.wrongCharacters, wrong);
        // In Free mode characters is the three typed, not the length of the loaded text.
        QCOMPARE(r.characters, typed.size());
        QCOMPARE(r.keys, 2 * (typed.size() - 1));
        QVERIFY(r.seconds >= 30.0);
        // The row's figures are the ones the result line shows.
        QVERIFY2(r.resultLine.contains(QStringLiteral("码长%1").arg(r.codeLength, 0, 'f', 2)),
                 qPrintable(r.resultLine));
        QVERIFY2(r.resultLine.contains(QStringLiteral("击键%1").arg(r.keystrokes, 0, 'f', 2)),
                 qPrintable(r.resultLine));
    }
};

QTEST_GUILESS_MAIN(TestPracticeHistory)
#include "tst_practicehistory.moc"
