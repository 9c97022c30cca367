// The periods of the statistics window: which finish times each one holds, edges at midnight.
#include "core/history/historyperiod.h"

#include <QtTest>

class TestHistoryPeriod : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a kind, the first and last days used by Custom (invalid for the other kinds),
    // a finish time, and whether the period holds it. of() always gets the same today, and the
    // rows probe the bounds from both sides.
    void aPeriodHoldsItsDaysFromMidnightToMidnight_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("held");
        // midnightOfFirst starts the sixth day before today, where Last7Days begins;
        // midnightAfterToday is where the periods ending today stop.
        const QDateTime midnightOfFirst(QDate(2026, 3, 1), QTime(0, 0));
        const QDateTime midnightAfterToday(QDate(2026, 3, 8), QTime(0, 0));
        QTest::newRow("7 days: midnight of the sixth day before")
            << int(HistoryPeriod::Last7Days) << QDate() << QDate() << midnightOfFirst << true;
        QTest::newRow("7 days: a millisecond before it")
            << int(HistoryPeriod::Last7Days) << QDate() << QDate() << midnightOfFirst.addMSecs(-1) << false;
        // The end is exclusive: the last millisecond of today is in, and the midnight after it is
        // out.
        QTest::newRow("7 days: the last millisecond of today")
            << int(HistoryPeriod::Last7Days) << QDate() << QDate() << midnightAfterToday.addMSecs(-1) << true;
        QTest::newRow("7 days: midnight after today")
            << int(HistoryPeriod::Last7Days) << QDate() << QDate() << midnightAfterToday << false;
        // Last30Days counts today and the 29 days before it, so its first midnight lies 29 days
        // back.
        QTest::newRow("30 days: 29 days before at midnight")
            << int(HistoryPeriod::Last30Days) << QDate() << QDate()
            << QDateTime(QDate(2026, 2, 6), QTime(0, 0)) << true;
        QTest::newRow("30 days: the day before that")
            << int(HistoryPeriod::Last30Days) << QDate() << QDate()
            << QDateTime(QDate(2026, 2, 5), QTime(23, 59, 59)) << false;
        // ThisYear runs from the year's first midnight up to, but not including, the next year's
        // first midnight.
        QTest::newRow("this year: new year's midnight") << int(HistoryPeriod::ThisYear) << QDate() << QDate()
                                                        << QDateTime(QDate(2026, 1, 1), QTime(0, 0)) << true;
        QTest::newRow("this year: new year's eve before")
            << int(HistoryPeriod::ThisYear) << QDate() << QDate()
            << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999)) << false;
        QTest::newRow("this year: later this year") << int(HistoryPeriod::ThisYear) << QDate() << QDate()
                                                    << QDateTime(QDate(2026, 12, 31), QTime(23, 59)) << true;
        QTest::newRow("this year: next new year") << int(HistoryPeriod::ThisYear) << QDate() << QDate()
                                                  << QDateTime(QDate(2027, 1, 1), QTime(0, 0)) << false;
        // All has no bounds, so even a time after today is held.
        QTest::newRow("all: long ago") << int(HistoryPeriod::All) << QDate() << QDate()
                                       << QDateTime(QDate(1999, 1, 1), QTime(0, 0)) << true;
        QTest::newRow("all: tomorrow")
            << int(HistoryPeriod::All) << QDate() << QDate() << midnightAfterToday.addDays(1) << true;
        // Custom holds whole days: the last day counts up to its final minute, but not the
        // midnight after it.
        QTest::newRow("custom: the last day's evening")
            << int(HistoryPeriod::Custom) << QDate(2026, 1, 10) << QDate(2026, 1, 12)
            << QDateTime(QDate(2026, 1, 12), QTime(23, 59)) << true;
        QTest::newRow("custom: midnight after the last day")
            << int(HistoryPeriod::Custom) << QDate(2026, 1, 10) << QDate(2026, 1, 12)
            << QDateTime(QDate(2026, 1, 13), QTime(0, 0)) << false;
        // A first day later than the last is taken either way round, so the range still starts at
        // the earlier day's midnight.
        QTest::newRow("custom: days given backwards")
            << int(HistoryPeriod::Custom) << QDate(2026, 1, 12) << QDate(2026, 1, 10)
            << QDateTime(QDate(2026, 1, 10), QTime(0, 0)) << true;
        // When first equals last, the period holds that one day and ends at the next midnight.
        QTest::newRow("custom: one day")
            << int(HistoryPeriod::Custom) << QDate(2026, 1, 10) << QDate(2026, 1, 10)
            << QDateTime(QDate(2026, 1, 11), QTime(0, 0)) << false;
        // An invalid last day leaves the period open at the end, while the first day still bounds
        // it below.
        QTest::newRow("custom: no last day is open")
            << int(HistoryPeriod::Custom) << QDate(2026, 1, 10) << QDate()
            << QDateTime(QDate(2030, 1, 1), QTime(0, 0)) << true;
        QTest::newRow("custom: before the first day")
            << int(HistoryPeriod::Custom) << QDate(2026, 1, 10) << QDate()
            << QDateTime(QDate(2026, 1, 9), QTime(23, 59)) << false;
    }
    void aPeriodHoldsItsDaysFromMidnightToMidnight()
    {
        QFETCH(int, kind);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDateTime, at);
        QFETCH(bool, held);
        const HistoryPeriod p = HistoryPeriod::of(HistoryPeriod::Kind(kind), QDate(2026, 3, 7), first, last);
        QCOMPARE(p.contains(at), held);
        // The bounds handed to the database say the same as contains().
        QCOMPARE((!p.from().isValid() || at >= p.from()) && (!p.to().isValid() || at < p.to()), held);
    }

    // names() is indexed by Kind, so its size is Custom + 1 and each name sits at its kind's
    // value.
    void theSelectorNamesFollowTheKinds()
    {
        const QStringList names = HistoryPeriod::names();
        QCOMPARE(names.size(), int(HistoryPeriod::Custom) + 1);
        QCOMPARE(names.at(HistoryPeriod::Last7Days), QStringLiteral("最近7天"));
        QCOMPARE(names.at(HistoryPeriod::Custom), QStringLiteral("自定义"));
    }
};

QTEST_GUILESS_MAIN(TestHistoryPeriod)
#include "tst_historyperiod.moc"
