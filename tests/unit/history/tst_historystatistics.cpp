// Statistics of a small history: days split at midnight, means over a day, bests per length band,
// sessions without counted keys, an empty history, and a period read from the database.
#include "core/history/historyperiod.h"
#include "core/history/historystatistics.h"
#include "core/history/practicehistory.h"
#include "fakes/sessionrecords.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Forwards to madeUpSession in the same argument order: finish time, speed, 击键, 码长, characters,
// seconds, title.
SessionRecord session(const QDateTime &at, double speed, double keystrokes, double codeLength, int characters,
                      double seconds, const QString &title)
{
    return madeUpSession(at, speed, keystrokes, codeLength, characters, seconds, title);
}

// Builds a finish time on the given day of one fixed month, so fixture times differ only by day
// and time of day.
QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// Four days, one without sessions; one session counted no keys (码长 0).
QVector<SessionRecord> fixture()
{
    // The first two sessions lie one second apart across midnight, and the third day has no
    // session, so days() must leave it out.
    return {
        session(at(1, 23, 59, 59), 100, 5, 3.0, 50, 30, QStringLiteral("短文一")),
        session(at(2, 0, 0), 120, 6, 2.5, 200, 100, QStringLiteral("长文二")),
        session(at(2, 10, 0), 80, 4, 0, 1000, 750, QStringLiteral("万字")),
        session(at(4, 9, 30), 150, 7, 2.0, 300, 120, QStringLiteral("文章四")),
    };
}

} // namespace

class TestHistoryStatistics : public QObject
{
    Q_OBJECT

private slots:
    // Sessions split at midnight: the one at 23:59:59 counts for its own day and the one at 00:00
    // for the next. Day two sums 200 + 1000 = 1200 characters and 100 + 750 = 850 seconds, and the
    // total is 50 + 200 + 1000 + 300 = 1550.
    void sessionsGroupIntoTheDaysTheyEndedOn()
    {
        const HistoryStatistics stats(fixture());
        const auto &days = stats.days();
        // A day without sessions gets no entry.
        QCOMPARE(days.size(), 3);
        QCOMPARE(days.at(0).date, QDate(2026, 3, 1));
        QCOMPARE(days.at(1).date, QDate(2026, 3, 2));
        QCOMPARE(days.at(2).date, QDate(2026, 3, 4));
        QCOMPARE(days.at(0).sessions, 1);
        QCOMPARE(days.at(1).sessions, 2);
        QCOMPARE(days.at(1).characters, 1200);
        QCOMPARE(days.at(1).seconds, 850.0);
        QCOMPARE(stats.totalCharacters(), 1550);
    }

    void aDayMeansItsTimeAndCharacters_data()
    {
        QTest::addColumn<int>("metric");
        QTest::addColumn<double>("expected");
        // Speed and 击键 by time: (120·100 + 80·750) / 850 and (6·100 + 4·750) / 850.
        QTest::newRow("speed") << int(HistoryStatistics::Speed) << 72000.0 / 850;
        QTest::newRow("keystrokes") << int(HistoryStatistics::Keystrokes) << 3600.0 / 850;
        // 码长 by characters, over the session that counted keys only.
        QTest::newRow("code length") << int(HistoryStatistics::CodeLength) << 2.5;
    }
    // Had the keyless session counted, 码长 would be 2.5 · 200 / 1200 ≈ 0.42 instead of 2.5.
    // QCOMPARE on doubles compares fuzzily, so 72000 / 850 need not match to the last bit.
    void aDayMeansItsTimeAndCharacters()
    {
        QFETCH(int, metric);
        QFETCH(double, expected);
        const HistoryStatistics stats(fixture());
        bool has = false;
        QCOMPARE(HistoryStatistics::value(stats.days().at(1), HistoryStatistics::Metric(metric), &has),
                 expected);
        QVERIFY(has);
    }

    void aDayWithoutCountedKeysHasNoCodeLength()
    {
        // A session with 0 击键 and 0 码长 counted no keys. Its day has no 码长, and its band (120
        // characters is band 1) has no best 码长 but does have a best speed.
        const HistoryStatistics stats({session(at(5, 8), 90, 0, 0, 120, 80, QStringLiteral("无键"))});
        // has starts true so the test proves that value() clears it.
        bool has = true;
        HistoryStatistics::value(stats.days().at(0), HistoryStatistics::CodeLength, &has);
        QVERIFY(!has);
        QVERIFY(!stats.bands().at(1).codeLength.isValid());
        QCOMPARE(stats.bands().at(1).speed.value, 90.0);
    }

    void charactersFallIntoBands_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<int>("band");
        // Bands run 0–99, 100–299, 300–999 and 1000 upward; each pair of edges, such as 99 and
        // 100, falls on either side of a boundary.
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("99") << 99 << 0;
        QTest::newRow("100") << 100 << 1;
        QTest::newRow("299") << 299 << 1;
        QTest::newRow("300") << 300 << 2;
        QTest::newRow("999") << 999 << 2;
        QTest::newRow("1000") << 1000 << 3;
        QTest::newRow("50000") << 50000 << 3;
    }
    void charactersFallIntoBands()
    {
        QFETCH(int, characters);
        QFETCH(int, band);
        QCOMPARE(HistoryStatistics::bandOf(characters), band);
        // A default-built HistoryStatistics already holds the four bands, and a negative
        // maxCharacters marks the open top band.
        const HistoryStatistics::Band &b = HistoryStatistics().bands().at(band);
        QVERIFY(characters >= b.minCharacters);
        QVERIFY(b.maxCharacters < 0 || characters <= b.maxCharacters);
    }

    void eachBandKeepsItsOwnBests()
    {
        // fixture() puts 短文一 (50) in band 0, 长文二 (200) in band 1, 文章四 (300) in band 2 and 万字
        // (1000) in band 3. The two added sessions bring band 1 to three.
        QVector<SessionRecord> list = fixture();
        // In the 100–299 band: faster than 长文二 but with a worse 码长, then a tie on speed.
        list << session(at(6, 20), 130, 5.5, 2.9, 150, 70, QStringLiteral("快而长"))
             << session(at(7, 20), 130, 5.0, 2.4, 180, 80, QStringLiteral("同速后到"));
        const HistoryStatistics stats(list);
        const auto &bands = stats.bands();
        QCOMPARE(bands.size(), 4);
        QCOMPARE(bands.at(0).sessions, 1);
        QCOMPARE(bands.at(1).sessions, 3);
        QCOMPARE(bands.at(2).sessions, 1);
        QCOMPARE(bands.at(3).sessions, 1);

        const HistoryStatistics::Band &mid = bands.at(1);
        QCOMPARE(mid.speed.value, 130.0);
        QCOMPARE(mid.speed.title, QStringLiteral("快而长")); // the tie keeps the day it was first reached
        QCOMPARE(mid.speed.at, at(6, 20));
        // The best 击键 is the highest: 6.0 beats 5.5 and 5.0.
        QCOMPARE(mid.keystrokes.value, 6.0);
        QCOMPARE(mid.keystrokes.title, QStringLiteral("长文二"));
        QCOMPARE(mid.codeLength.value, 2.4); // the lowest
        QCOMPARE(mid.codeLength.title, QStringLiteral("同速后到"));

        // The long session counted no keys: it has a best speed but no 码长.
        QCOMPARE(bands.at(3).speed.title, QStringLiteral("万字"));
        QVERIFY(!bands.at(3).codeLength.isValid());
    }

    void anEmptyHistoryHasNothingToShow()
    {
        // Even with no sessions there are four bands, each with zero sessions and no valid best.
        const HistoryStatistics stats;
        QVERIFY(stats.isEmpty());
        QVERIFY(stats.days().isEmpty());
        QCOMPARE(stats.totalCharacters(), 0);
        QCOMPARE(stats.bands().size(), 4);
        for (const HistoryStatistics::Band &band : stats.bands()) {
            QCOMPARE(band.sessions, 0);
            QVERIFY(!band.speed.isValid());
            QVERIFY(!band.keystrokes.isValid());
            QVERIFY(!band.codeLength.isValid());
        }
    }

    void aSessionWithoutAMetricHasNoValueForIt_data()
    {
        QTest::addColumn<double>("codeLength");
        QTest::addColumn<bool>("has");
        QTest::newRow("counted") << 2.1 << true;
        QTest::newRow("no keys counted") << 0.0 << false;
    }
    // got starts opposite to the expected flag, so the test proves value() writes it. The number
    // returned is the stored 码长 either way, 0.0 included.
    void aSessionWithoutAMetricHasNoValueForIt()
    {
        QFETCH(double, codeLength);
        QFETCH(bool, has);
        bool got = !has;
        const SessionRecord s = session(at(1, 1), 100, 5, codeLength, 10, 5, QString());
        QCOMPARE(HistoryStatistics::value(s, HistoryStatistics::CodeLength, &got), codeLength);
        QCOMPARE(got, has);
    }

    void aPeriodReadFromTheHistoryStopsAtMidnight_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("titles");
        // Today is 7 March: the last 7 days run from 1 March at midnight to 8 March at midnight.
        const QStringList week = {QStringLiteral("零点"), QStringLiteral("短文一"), QStringLiteral("长文二"),
                                  QStringLiteral("万字"), QStringLiteral("文章四")};
        QTest::newRow("last 7 days") << int(HistoryPeriod::Last7Days) << QDate() << QDate() << week;
        QTest::newRow("all") << int(HistoryPeriod::All) << QDate() << QDate()
                             << QStringList(QStringLiteral("前一毫秒")) + week +
                                    QStringList(QStringLiteral("明天"));
        // One custom day holds that day's 00:00 session and the later one, but not the session one
        // second before its midnight.
        QTest::newRow("one custom day")
            << int(HistoryPeriod::Custom) << QDate(2026, 3, 2) << QDate(2026, 3, 2)
            << QStringList{QStringLiteral("长文二"), QStringLiteral("万字")};
    }
    // Seven sessions are stored. The extras sit exactly at the week's first midnight, one
    // millisecond before it, and at the midnight after today. The expected lists are in
    // finish-time order, which is why 前一毫秒 leads the All list and 明天 ends it.
    void aPeriodReadFromTheHistoryStopsAtMidnight()
    {
        QFETCH(int, kind);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, titles);
        QTemporaryDir dir;
        PracticeHistory history;
        QVERIFY(history.open(dir.filePath(QStringLiteral("h.sqlite"))));
        QVector<SessionRecord> list = fixture();
        list << session(at(1, 0, 0), 1, 1, 1, 1, 1, QStringLiteral("零点"))
             << session(at(1, 0, 0).addMSecs(-1), 1, 1, 1, 1, 1, QStringLiteral("前一毫秒"))
             << session(at(8, 0, 0), 1, 1, 1, 1, 1, QStringLiteral("明天"));
        // record() writes the new id into its argument, so the loop takes each record by
        // reference.
        for (SessionRecord &s : list)
            QVERIFY(history.record(s));
        const HistoryPeriod period =
            HistoryPeriod::of(HistoryPeriod::Kind(kind), QDate(2026, 3, 7), first, last);
        // The period's from() and to() go straight to the query, so the database must apply the
        // same half-open bounds as contains().
        const HistoryStatistics stats(history.sessions(period.from(), period.to()));
        QStringList got;
        for (const SessionRecord &s : stats.sessions())
            got << s.title;
        QCOMPARE(got, titles);
    }
};

QTEST_GUILESS_MAIN(TestHistoryStatistics)
#include "tst_historystatistics.moc"
