// The session's key log: keys and commits in order, kept memory across sessions, the keys of a first word.
#include "core/session/keylog.h"
#include "core/session/keymonitor.h"

#include <QtTest>

class TestKeyLog : public QObject
{
    Q_OBJECT

private slots:
    void keysAndCommitsKeepTheirOrderAndTimes();
    void clearingKeepsTheReservedMemory();
    void pendingKeysSurviveAClear();
    void monitorLogsOnlyTheKeysItCounts_data();
    void monitorLogsOnlyTheKeysItCounts();
};

void TestKeyLog::keysAndCommitsKeepTheirOrderAndTimes()
{
    qint64 now = 0;
    // The clock reads now by reference, so each event records the value now holds at the moment it
    // is logged.
    KeyLog log([&now] { return now; });
    now = 10;
    log.key('A');
    now = 25;
    log.commit(3, QStringLiteral("工"));
    now = 40;
    // Key 32 and the following commit both log at 40, so the four events keep the order in which
    // they were logged, not just their times.
    log.key(32);
    log.commit(4, QStringLiteral("人民"));
    const auto &e = log.events();
    QCOMPARE(int(e.size()), 4);
    QCOMPARE(log.keyCount(), 2);
    QCOMPARE(log.commitCount(), 2);
    QCOMPARE(e[0].kind, KeyLog::Event::Key);
    QCOMPARE(e[0].value, 'A');
    QCOMPARE(e[0].ms, qint64(10));
    QCOMPARE(e[1].kind, KeyLog::Event::Commit);
    QCOMPARE(e[1].position, 3);
    QCOMPARE(e[1].ms, qint64(25));
    // text() returns the string a commit event refers to, as recorded with that commit.
    QCOMPARE(log.text(e[1]), QStringLiteral("工"));
    QCOMPARE(log.text(e[3]), QStringLiteral("人民"));
    QCOMPARE(e[3].position, 4);
}

void TestKeyLog::clearingKeepsTheReservedMemory()
{
    KeyLog log([] { return qint64(0); });
    // The log reserves room for at least 30000 events when it is built.
    const auto capacity = log.events().capacity();
    QVERIFY(capacity >= 30000);
    for (int i = 0; i < 1000; ++i) {
        log.key('A');
        log.commit(i, QStringLiteral("工"));
    }
    log.clear();
    QCOMPARE(log.keyCount(), 0);
    QCOMPARE(log.commitCount(), 0);
    QVERIFY(log.events().empty());
    // clear() empties the events and both counters but keeps the reserved capacity.
    QCOMPARE(log.events().capacity(), capacity);
    log.commit(0, QStringLiteral("人"));
    // After a clear, a new commit still gets back its own text.
    QCOMPARE(log.text(log.events().back()), QStringLiteral("人"));
}

void TestKeyLog::pendingKeysSurviveAClear()
{
    KeyLog log([] { return qint64(0); });
    log.key('Q');
    log.commit(0, QStringLiteral("我"));
    log.key('W');
    log.key('U');
    // pendingKeys() returns the keys after the last commit, here W and U; restoring them after a
    // clear gives two keys, no commits, and W as the first event.
    const std::vector<KeyLog::Event> pending = log.pendingKeys();
    QCOMPARE(int(pending.size()), 2);
    log.clear();
    log.restore(pending);
    QCOMPARE(log.keyCount(), 2);
    QCOMPARE(log.commitCount(), 0);
    QCOMPARE(log.events().front().value, 'W');
}

void TestKeyLog::monitorLogsOnlyTheKeysItCounts_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<int>("logged");
    // Keys reach the log only when the typing area has the focus mark and the fallback is off;
    // with the fallback on, the typing area counts the keys itself.
    QTest::newRow("focused typing area") << true << false << 2;
    QTest::newRow("another window has the focus") << false << false << 0;
    QTest::newRow("typing area counts the keys itself") << true << true << 0;
}

void TestKeyLog::monitorLogsOnlyTheKeysItCounts()
{
    QFETCH(bool, focused);
    QFETCH(bool, fallback);
    QFETCH(int, logged);
    KeyMonitor monitor;
    KeyLog log([] { return qint64(0); });
    monitor.setLog(&log);
    monitor.setFocusMark(focused);
    monitor.setFallback(fallback);
    // Two keys are sent, A and code 8; in the focused row both are logged, and the monitor's own
    // key counter always matches what the log holds.
    monitor.onGlobalKeyDown('A');
    monitor.onGlobalKeyDown(8);
    QCOMPARE(log.keyCount(), logged);
    QCOMPARE(monitor.counters().keys, logged);
}

QTEST_GUILESS_MAIN(TestKeyLog)
#include "tst_keylog.moc"
