// Commit times of a session and what they, with the wrong characters, say about weak items.
#include "core/history/committimeline.h"
#include "core/history/weakitems.h"

#include <QtTest>

namespace
{
using Stretch = CommitTimeline::Stretch;
using Stretches = QVector<Stretch>;

// The text every case judges; the first twelve characters run from 春 at index 0 to 。 at index 11,
// so 眠 is index 1, the comma is index 5, 啼 is index 9 and 夜 at index 12 lies past a typed length
// of 12.
const QString kPoem = QStringLiteral("春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。");

// Every stretch one character long and timed ms, from position 0 on.
Stretches evenly(int count, qint64 ms)
{
    // For example, evenly(3, 300) gives {0,1,300}, {1,1,300}, {2,1,300}: one stretch for each of
    // the first count positions.
    Stretches list;
    for (int i = 0; i < count; ++i)
        list.append({i, 1, ms});
    return list;
}
} // namespace

// Registers Stretch with the meta-type system, so the QVector of it can serve as a QTest column
// and be fetched.
Q_DECLARE_METATYPE(CommitTimeline::Stretch)

class TestWeakItems : public QObject
{
    Q_OBJECT

private slots:
    // Steps "position@ms" (ms after the start); expected stretches "from+length:ms".
    void timelineTimesWhatIsNew_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expected");
        // Trace: 1@0 opens the stretch at 0 with no earlier time, so -1; 2@300 times position 1 at
        // 300; 3@700 times position 2 at 700 - 300 = 400.
        QTest::newRow("the first commit is untimed") << "1@0 2@300 3@700"
                                                     << "0+1:-1 1+1:300 2+1:400";
        // The jump from 1 to 3 at 900 makes one stretch of length 2 holding the whole 900 ms, not
        // a time per character.
        QTest::newRow("a word committed at once is one stretch") << "1@0 3@900 4@1200"
                                                                 << "0+1:-1 1+2:900 3+1:300";
        // After stepping back to 2 at 800, 3@1000 covers no new position; 4@1300 is timed from the
        // last step, 1300 - 1000 = 300, and position 2 keeps its first 300.
        QTest::newRow("typed again after a correction keeps its time")
            << "1@0 2@300 3@600 2@800 3@1000 4@1300"
            << "0+1:-1 1+1:300 2+1:300 3+1:300";
        // The gap from 300 to 10600 ms is long enough that position 2 gets -1, while 3@10900 is
        // timed normally at 300.
        QTest::newRow("a break leaves the next stretch untimed") << "1@0 2@300 3@10600 4@10900"
                                                                 << "0+1:-1 1+1:300 2+1:-1 3+1:300";
        // Going back to 0 drops the stretches so far; 1@500 then opens position 0 untimed and
        // 2@900 times position 1 at 900 - 500 = 400.
        QTest::newRow("position 0 starts over") << "1@0 2@300 0@400 1@500 2@900"
                                                << "0+1:-1 1+1:400";
        // Repeating position 1 at 200 does not restart the clock: 2@500 is timed from 0, giving
        // 500.
        QTest::newRow("the same position twice changes nothing") << "1@0 1@200 2@500"
                                                                 << "0+1:-1 1+1:500";
    }
    void timelineTimesWhatIsNew()
    {
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        // Only the offsets after this fixed start matter to the stretches.
        const QDateTime start(QDate(2026, 12, 1), QTime(20, 0));
        CommitTimeline timeline;
        for (const QString &step : steps.split(QLatin1Char(' ')))
            timeline.observe(step.section(QLatin1Char('@'), 0, 0).toInt(),
                             start.addMSecs(step.section(QLatin1Char('@'), 1).toLongLong()));
        QStringList got;
        // Prints each stretch as from+length:ms so a row compares as one string.
        for (const Stretch &s : timeline.stretches())
            got << QStringLiteral("%1+%2:%3").arg(s.from).arg(s.length).arg(s.ms);
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }

    void wrongCharactersAreMissedLettersOnly()
    {
        // The wrong characters hold 眠 twice, a full-width comma and a space; only 眠 and 鸟 come
        // back, each once, and with no stretches nothing is slow and the median stays 0.
        const WeakItems weak = WeakItems::judge(kPoem, kPoem.size(), QStringLiteral("眠，眠鸟 "), {});
        QCOMPARE(weak.missed(), QStringList({"眠", "鸟"}));
        QVERIFY(weak.slow().isEmpty());
        QCOMPARE(weak.medianMs(), 0.0);
    }

    void slowStretchesAreMissed_data()
    {
        QTest::addColumn<Stretches>("stretches");
        QTest::addColumn<QStringList>("slow");
        QTest::addColumn<double>("median");
        // Eleven stretches at 300 and 啼 at 900 keep the median at 300, and 900 is three times it.
        Stretches oneSlow = evenly(12, 300);
        oneSlow[9].ms = 900; // 啼
        QTest::newRow("one character three times the median") << oneSlow << QStringList{"啼"} << 300.0;
        Stretches notFarEnough = evenly(12, 300);
        // 700 ms is about 2.33 times the median of 300 and still not slow, so the cut lies above
        // that.
        notFarEnough[9].ms = 700;
        QTest::newRow("twice the median is not far enough") << notFarEnough << QStringList() << 300.0;
        Stretches word = evenly(12, 300);
        word.remove(1, 2);
        // The two one-character stretches for 眠 and 不 become one stretch of length 2, so the pair
        // is reported together as 眠不.
        word.insert(1, {1, 2, 2000}); // 眠不 at once, 1000 ms a character
        QTest::newRow("a slow word is missed as a word") << word << QStringList{"眠不"} << 300.0;
        Stretches comma = evenly(12, 300);
        // Index 5 is the comma; even at ten times the median it is left out of the slow list.
        comma[5].ms = 3000;
        QTest::newRow("a slow comma is nothing to practise") << comma << QStringList() << 300.0;
        Stretches few = evenly(6, 300);
        // With only six timed stretches the median stays 0 and even 5000 ms is not judged slow.
        few[3].ms = 5000;
        QTest::newRow("too few timed stretches judge nothing") << few << QStringList() << 0.0;
        Stretches even = evenly(10, 200);
        for (int i = 5; i < 10; ++i)
            even[i].ms = 400;
        // Sorted, the times are five of 200, four of 400 and 2000; the middle pair is 200 and 400,
        // so the median is 300 and 啼 at 2000 is slow.
        even[9].ms = 2000;
        QTest::newRow("an even count takes the middle pair") << even << QStringList{"啼"} << 300.0;
        // Every stretch is -1, so none is timed, the median is 0 and nothing is slow.
        Stretches untimed = evenly(12, -1);
        QTest::newRow("untimed stretches are never slow") << untimed << QStringList() << 0.0;
    }
    void slowStretchesAreMissed()
    {
        QFETCH(Stretches, stretches);
        QFETCH(QStringList, slow);
        QFETCH(double, median);
        // No wrong characters are given, so missed must equal slow exactly.
        const WeakItems weak = WeakItems::judge(kPoem, 12, QString(), stretches);
        QCOMPARE(weak.slow(), slow);
        QCOMPARE(weak.missed(), slow);
        QCOMPARE(weak.medianMs(), median);
    }

    void typedWellNeedsTypedRightAndFast_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("well");
        QTest::newRow("a character typed right and fast") << "春" << true;
        QTest::newRow("a word typed right and fast") << "处处" << true;
        QTest::newRow("a wrong character") << "眠" << false;
        QTest::newRow("a word holding a wrong character") << "春眠" << false;
        QTest::newRow("a slow character") << "啼" << false;
        QTest::newRow("a character past the typed part") << "夜" << false;
        QTest::newRow("a character not in the text") << "山" << false;
    }
    void typedWellNeedsTypedRightAndFast()
    {
        QFETCH(QString, item);
        QFETCH(bool, well);
        Stretches stretches = evenly(12, 300);
        // 啼 at 1500 is five times the median of 300 and so slow, and 眠 is passed as wrong;
        // typedWell must reject both, anything holding them, 夜 past the typed length of 12 and 山,
        // which is absent from the text.
        stretches[9].ms = 1500; // 啼
        const WeakItems weak = WeakItems::judge(kPoem, 12, QStringLiteral("眠"), stretches);
        QCOMPARE(weak.typedWell(item), well);
    }
};

QTEST_GUILESS_MAIN(TestWeakItems)
#include "tst_weakitems.moc"
