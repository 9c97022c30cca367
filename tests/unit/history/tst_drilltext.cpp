// The drill text: what it holds, how long it grows, how it is shuffled, and the words for context.
#include "core/codetable/codetable.h"
#include "core/history/drilltext.h"
#include "fakes/fakerandom.h"

#include <QtTest>

namespace
{
// Only text and due are set; every other field keeps the DrillItem default.
QVector<DrillItem> items(const QStringList &texts)
{
    QVector<DrillItem> list;
    for (const QString &text : texts) {
        DrillItem i;
        i.text = text;
        i.due = QDate(2026, 12, 1);
        list.append(i);
    }
    return list;
}

// Hands out the numbers it was given, then zeros.
class ScriptedRandom : public RandomSource
{
public:
    explicit ScriptedRandom(QVector<quint32> numbers)
        : numbers_(std::move(numbers))
    {
    }
    quint32 next() override
    {
        // Every call is counted, including those made after the scripted numbers have run out.
        ++drawn;
        return numbers_.isEmpty() ? 0 : numbers_.takeFirst();
    }
    int drawn = 0;

private:
    QVector<quint32> numbers_;
};
} // namespace

class TestDrillText : public QObject
{
    Q_OBJECT

private slots:
    void everyItemAppearsItsRepeats()
    {
        FakeRandom random(7);
        const QString text = DrillText::build(items({"眠", "啼鸟", "晓"}), random);
        // Each item appears three times, and 啼鸟 stays whole, so the text holds 3 + 6 + 3
        // characters.
        QCOMPARE(text.size(), 3 + 6 + 3);
        QCOMPARE(text.count(QStringLiteral("眠")), 3);
        QCOMPARE(text.count(QStringLiteral("晓")), 3);
        // 啼 and 鸟 appear only inside the word, three times.
        QCOMPARE(text.count(QStringLiteral("啼")), 3);
        QCOMPARE(text.count(QStringLiteral("鸟")), 3);
    }

    void aContextWordTakesOneRepeat()
    {
        FakeRandom random(7);
        const QString text =
            DrillText::build(items({"的", "了"}), random, {{QChar(0x7684), QStringLiteral("的确")}});
        QCOMPARE(text.count(QStringLiteral("的确")), 1);
        // Two plain 的 plus the one inside 的确 still make three, and 的确 adds one character, giving 3
        // + 1 + 3.
        QCOMPARE(text.count(QStringLiteral("的")), 3);
        QCOMPARE(text.count(QStringLiteral("了")), 3);
        QCOMPARE(text.size(), 3 + 1 + 3);
    }

    void theLengthIsCappedButTheFirstItemAlwaysFits_data()
    {
        QTest::addColumn<QStringList>("due");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("kept");
        // Each one-character item takes three characters: 春 and 眠 make 6, and adding 不 would make
        // 9, past 7.
        QTest::newRow("items past the limit wait") << QStringList{"春", "眠", "不", "觉"} << 7 << "春眠";
        QTest::newRow("an exact fit is taken") << QStringList{"春", "眠", "不", "觉"} << 9 << "春眠不";
        // The first item's 15 characters exceed the limit of 4, yet it is taken alone and 春 is
        // left out.
        QTest::newRow("a long first item still comes")
            << QStringList{"处处闻啼鸟", "春"} << 4 << "处处闻啼鸟";
    }
    void theLengthIsCappedButTheFirstItemAlwaysFits()
    {
        QFETCH(QStringList, due);
        QFETCH(int, maxLength);
        QFETCH(QString, kept);
        DrillText::Options options;
        options.maxLength = maxLength;
        FakeRandom random(3);
        const QString text = DrillText::build(items(due), random, {}, options);
        // The shuffle order is not fixed here, so only the sorted characters are compared.
        QString sorted = text;
        std::sort(sorted.begin(), sorted.end());
        QString expected = kept + kept + kept;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sorted, expected);
    }

    void theShuffleFollowsTheRandomSource()
    {
        const QVector<DrillItem> due = items({"春", "眠", "不", "觉", "晓", "处", "闻", "啼", "鸟", "夜"});
        FakeRandom a(11);
        FakeRandom b(11);
        FakeRandom c(12);
        const QString first = DrillText::build(due, a);
        // The same seed gives the same text, and a different seed gives a different one.
        QCOMPARE(DrillText::build(due, b), first);
        QVERIFY(DrillText::build(due, c) != first);
        // Not left in item order.
        QVERIFY(first != QStringLiteral("春春春眠眠眠不不不觉觉觉晓晓晓处处处闻闻闻啼啼啼鸟鸟鸟夜夜夜"));
    }

    void uniformDrawsAgainPastTheLastFullRun_data()
    {
        QTest::addColumn<quint32>("bound");
        QTest::addColumn<QVector<quint32>>("numbers");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<int>("drawn");
        // 2^32 = 6 + 429496729 * 10: the six numbers from 4294967290 on would favour 0…5.
        QTest::newRow("below the last run") << 10u << QVector<quint32>{4294967289u} << 9u << 1;
        // The first two numbers fall in the last run and are drawn again; 13 mod 10 gives 3 after
        // three draws.
        QTest::newRow("in the last run") << 10u << QVector<quint32>{4294967290u, 4294967295u, 13u} << 3u << 3;
        QTest::newRow("a bound that divides evenly") << 2u << QVector<quint32>{4294967295u, 5u} << 1u << 2;
        // With a bound of 1 the only answer is 0, so no number is drawn.
        QTest::newRow("bound one draws nothing") << 1u << QVector<quint32>{7u} << 0u << 0;
    }
    void uniformDrawsAgainPastTheLastFullRun()
    {
        QFETCH(quint32, bound);
        QFETCH(QVector<quint32>, numbers);
        QFETCH(quint32, value);
        QFETCH(int, drawn);
        ScriptedRandom random(numbers);
        QCOMPARE(DrillText::uniform(random, bound), value);
        QCOMPARE(random.drawn, drawn);
    }

    void contextWordsComeFromTheCodeTable()
    {
        // Words and codes are separated by a space here; abcd has no separator, and 的士司机们 has five
        // characters.
        const auto table = CodeTable::fromText(QStringLiteral("的 d\n的确 dq\nabcd\n了解 lj\n了 l\n"
                                                              "是否 sf\n明了 mo\n的士司机们 dssj\n"));
        const QHash<QChar, QString> words =
            DrillText::contextWords(items({"的", "了", "鸟", "春眠"}), *table);
        // The first word of two to four letters in file order; 鸟 has none; words are not looked up.
        QCOMPARE(words.size(), 2);
        QCOMPARE(words.value(QChar(0x7684)), QStringLiteral("的确"));
        QCOMPARE(words.value(QChar(0x4E86)), QStringLiteral("了解"));
    }
};

QTEST_GUILESS_MAIN(TestDrillText)
#include "tst_drilltext.moc"
