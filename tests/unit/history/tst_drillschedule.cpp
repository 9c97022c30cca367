// The Leitner schedule of weak items over simulated days: misses, moves up, leaving, order of what is due.
#include "core/history/drillschedule.h"

#include <QtTest>

namespace
{
// Every event's day offset in play and every dueDay in the table is counted from this date.
const QDate kDay0(2026, 12, 1);

// "m0 w1 w3": a miss on day 0, right and fast on days 1 and 3.
void play(DrillSchedule &schedule, const QString &item, const QString &events)
{
    // Each event is a letter followed by a day offset: m calls miss, and any other letter calls
    // typedWell; extra spaces are skipped.
    for (const QString &event : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QDate day = kDay0.addDays(event.mid(1).toInt());
        if (event.at(0) == QLatin1Char('m'))
            schedule.miss(item, day);
        else
            schedule.typedWell(item, day);
    }
}

// Builds a stored item as if last reviewed the day before it is due; misses defaults to 1.
DrillItem item(const QString &text, int box, const QDate &due, int misses = 1)
{
    DrillItem i;
    i.text = text;
    i.box = box;
    i.due = due;
    i.lastDay = due.addDays(-1);
    i.misses = misses;
    return i;
}
} // namespace

class TestDrillSchedule : public QObject
{
    Q_OBJECT

private slots:
    void reviewsOverDays_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<bool>("scheduled");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("streak");
        QTest::addColumn<int>("dueDay");
        QTest::addColumn<int>("misses");
        // Traced from these rows: a miss puts the item in box 1, due that day; the first counted
        // right day moves it to box 2, due two days later (1 → 3); the next moves it to box 3, due
        // four days later (3 → 7, or 10 → 14 when late).
        QTest::newRow("a miss is due the same day in box 1") << "m0" << true << 1 << 0 << 0 << 1;
        QTest::newRow("right the day of the miss proves nothing") << "m0 w0" << true << 1 << 0 << 0 << 1;
        QTest::newRow("right the next day moves to box 2") << "m0 w1" << true << 2 << 1 << 3 << 1;
        QTest::newRow("right before it is due does not count") << "m0 w1 w2" << true << 2 << 1 << 3 << 1;
        QTest::newRow("the due day moves to box 3") << "m0 w1 w3" << true << 3 << 2 << 7 << 1;
        QTest::newRow("a late review counts from its own day") << "m0 w1 w10" << true << 3 << 2 << 14 << 1;
        // The third counted right day in a row, on day 7, removes the item.
        QTest::newRow("three days in a row retire it") << "m0 w1 w3 w7" << false << 0 << 0 << 0 << 0;
        QTest::newRow("twice on one day counts once") << "m0 w1 w3 w3" << true << 3 << 2 << 7 << 1;
        // The miss on day 4 sends the item back to box 1, due that same day, with the streak reset
        // and misses raised to 2.
        QTest::newRow("a miss starts it over") << "m0 w1 w3 m4" << true << 1 << 0 << 4 << 2;
        QTest::newRow("after a miss the streak counts anew")
            << "m0 w1 w3 m4 w5 w7" << true << 3 << 2 << 11 << 2;
        // After removal the item comes back as new, so its misses count starts again at 1.
        QTest::newRow("a miss after retiring brings it back") << "m0 w1 w3 w7 m9" << true << 1 << 0 << 9 << 1;
        QTest::newRow("an item never missed is not scheduled") << "w0 w1" << false << 0 << 0 << 0 << 0;
    }
    void reviewsOverDays()
    {
        QFETCH(QString, events);
        QFETCH(bool, scheduled);
        DrillSchedule schedule;
        play(schedule, QStringLiteral("眠"), events);
        QCOMPARE(schedule.contains(QStringLiteral("眠")), scheduled);
        if (!scheduled) {
            // An item that was never missed, or that was removed, leaves the schedule empty, with
            // no next due date.
            QVERIFY(schedule.isEmpty());
            QVERIFY(!schedule.nextDue().isValid());
            return;
        }
        QFETCH(int, box);
        QFETCH(int, streak);
        QFETCH(int, dueDay);
        QFETCH(int, misses);
        const DrillItem i = schedule.item(QStringLiteral("眠"));
        QCOMPARE(i.box, box);
        QCOMPARE(i.streak, streak);
        QCOMPARE(i.due, kDay0.addDays(dueDay));
        QCOMPARE(i.misses, misses);
        QCOMPARE(schedule.nextDue(), kDay0.addDays(dueDay));
        // Due from its due day on, not the day before.
        QCOMPARE(schedule.due(kDay0.addDays(dueDay)).size(), 1);
        QCOMPARE(schedule.due(kDay0.addDays(dueDay - 1)).size(), 0);
    }

    void typedWellReportsOnlyAChange()
    {
        DrillSchedule schedule;
        // typedWell returns true only when the item moves: an unknown item and a same-day review
        // give false, day 1 moves it to box 2, and day 2 comes before its due day 3.
        QVERIFY(!schedule.typedWell(QStringLiteral("眠"), kDay0));
        schedule.miss(QStringLiteral("眠"), kDay0);
        QVERIFY(!schedule.typedWell(QStringLiteral("眠"), kDay0));
        QVERIFY(schedule.typedWell(QStringLiteral("眠"), kDay0.addDays(1)));
        QVERIFY(!schedule.typedWell(QStringLiteral("眠"), kDay0.addDays(2)));
    }

    void aPolicyChangesIntervalsAndRetirement()
    {
        DrillSchedule::Policy policy;
        policy.intervals = {1, 3};
        policy.retireAfter = 4;
        DrillSchedule schedule(policy);
        // With two boxes, w1 moves the item to box 2, due day 4; w4 and w7 leave it in box 2,
        // three days apart each, so it is due on day 10 with a streak of 3.
        play(schedule, QStringLiteral("啼"), QStringLiteral("m0 w1 w4 w7"));
        // The last box keeps its interval.
        const DrillItem i = schedule.item(QStringLiteral("啼"));
        QCOMPARE(i.box, 2);
        QCOMPARE(i.streak, 3);
        QCOMPARE(i.due, kDay0.addDays(10));
        // The fourth counted right day reaches retireAfter and removes the item.
        play(schedule, QStringLiteral("啼"), QStringLiteral("w10"));
        QVERIFY(!schedule.contains(QStringLiteral("啼")));
    }

    void theMostUrgentComeFirst()
    {
        DrillSchedule schedule;
        // 啼 (box 1, waiting two days), 晓 and 春眠 (box 1, due today, with 3 and 1 misses), 鸟 (box 2,
        // overdue by one day), and 花 (due in two days).
        schedule.setItems({item(QStringLiteral("鸟"), 2, kDay0.addDays(-1)),
                           item(QStringLiteral("春眠"), 1, kDay0, 1), item(QStringLiteral("晓"), 1, kDay0, 3),
                           item(QStringLiteral("啼"), 1, kDay0.addDays(-2)),
                           item(QStringLiteral("花"), 1, kDay0.addDays(2))});
        QStringList order;
        for (const DrillItem &i : schedule.due(kDay0))
            order << i.text;
        // Box first, then the longest waiting, then the most missed; 花 is not due yet.
        QCOMPARE(order, QStringList({"啼", "晓", "春眠", "鸟"}));
        QCOMPARE(schedule.nextDue(), kDay0.addDays(-2));
        // By day 2 all five items are due, 花 included.
        QCOMPARE(schedule.due(kDay0.addDays(2)).size(), 5);
    }

    void storedItemsAreCheckedOnTheWayIn()
    {
        DrillSchedule schedule;
        DrillItem noDay = item(QStringLiteral("夜"), 1, QDate());
        // Out-of-range boxes are clamped, 9 down to the box count and 0 up to 1, while the item
        // without a valid due day and the one with empty text are dropped.
        schedule.setItems({item(QStringLiteral("风"), 9, kDay0), item(QStringLiteral("雨"), 0, kDay0), noDay,
                           item(QString(), 1, kDay0)});
        QCOMPARE(schedule.size(), 2);
        QCOMPARE(schedule.item(QStringLiteral("风")).box, schedule.boxCount());
        QCOMPARE(schedule.item(QStringLiteral("雨")).box, 1);
    }
};

QTEST_GUILESS_MAIN(TestDrillSchedule)
#include "tst_drillschedule.moc"
