// The session clock's arithmetic: pauses, the clock guard and the time text.
#include "core/session/sessiontimer.h"

#include <QtTest>

// Tests for SessionTimer, with every time given as an explicit QDateTime so the results do not
// depend on the real clock.
class TestSessionTimer : public QObject
{
    Q_OBJECT
private slots:
    void pauseDoesNotCount();
    void wallClockGuard();
    void resetForgetsEverything();
    void timeText_data();
    void timeText();
};

// The timer runs from 0 to 930 ms and is paused until 5930 ms. Reading at 6023 ms gives 930 + 93 =
// 1023 ms.
void TestSessionTimer::pauseDoesNotCount()
{
    const QDateTime t0(QDate(2026, 3, 14), QTime(10, 0));
    SessionTimer timer;
    QVERIFY(!timer.started());
    timer.resume(t0);
    QVERIFY(timer.started());
    timer.pause(t0.addMSecs(930));
    timer.resume(t0.addMSecs(5930));
    QCOMPARE(timer.elapsedAt(t0.addMSecs(6023)), qint64(1023));
}

// After t0 is accepted, a reading 900 ms later passes, one second before t0 is refused, and one
// second after passes.
void TestSessionTimer::wallClockGuard()
{
    const QDateTime t0(QDate(2026, 3, 14), QTime(10, 0));
    SessionTimer timer;
    QVERIFY(timer.acceptWallClock(t0));
    QVERIFY(timer.acceptWallClock(t0.addMSecs(900))); // the same second
    QVERIFY(!timer.acceptWallClock(t0.addSecs(-1)));
    QVERIFY(timer.acceptWallClock(t0.addSecs(1)));
}

// reset clears both the started state and the guard's clock, so a reading 60 s before t0 is
// accepted again.
void TestSessionTimer::resetForgetsEverything()
{
    const QDateTime t0(QDate(2026, 3, 14), QTime(10, 0));
    SessionTimer timer;
    timer.resume(t0);
    timer.acceptWallClock(t0);
    timer.reset();
    QVERIFY(!timer.started());
    QVERIFY(timer.acceptWallClock(t0.addSecs(-60)));
}

// The format is minutes:seconds.milliseconds, and minutes do not wrap at the hour: 4503120 ms is
// 75 min 3.120 s. Minutes grow past two digits, as 6000001 ms shows 100:00.001.
void TestSessionTimer::timeText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00.000";
    QTest::newRow("one tick") << qint64(93) << "00:00.093";
    QTest::newRow("one minute") << qint64(60000) << "01:00.000";
    QTest::newRow("past an hour") << qint64(4503120) << "75:03.120";
    QTest::newRow("past a hundred minutes") << qint64(6000001) << "100:00.001";
}

void TestSessionTimer::timeText()
{
    QFETCH(qint64, ms);
    QTEST(SessionTimer::timeText(ms), "text");
}

QTEST_GUILESS_MAIN(TestSessionTimer)
#include "tst_sessiontimer.moc"
