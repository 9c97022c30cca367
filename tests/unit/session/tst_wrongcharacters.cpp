// Wrong characters of a finished session.
#include "core/session/wrongcharacters.h"

#include <QtTest>

// Runs data-driven checks of WrongCharacters::compare, which returns the differing characters with
// a count, and of WrongCharacters::missing, which returns only a count.
class TestWrongCharacters : public QObject
{
    Q_OBJECT
private slots:
    void compare_data();
    void compare();
    void missing_data();
    void missing();
};

void TestWrongCharacters::compare_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("typedWrong");
    QTest::addColumn<int>("count");
    QTest::newRow("all right") << "春眠不觉晓"
                               << "春眠不觉晓"
                               << ""
                               << "" << 0;
    // Characters are compared position by position: positions 2 and 4 differ, so expected collects
    // 眠觉 from the reference, typedWrong collects 棉绝 from the typed text, and count is 2.
    QTest::newRow("two wrong") << "春眠不觉晓"
                               << "春棉不绝晓"
                               << "眠觉"
                               << "棉绝" << 2;
    // One skipped character shifts the rest and compare does not realign, so positions 2 to 4 all
    // differ: 眠不觉 against 不觉晓, a count of 3.
    QTest::newRow("no alignment after a missing character") << "春眠不觉"
                                                            << "春不觉晓"
                                                            << "眠不觉"
                                                            << "不觉晓" << 3;
    // Reference positions beyond the end of the typed text count as wrong and add their characters
    // to expected, while typedWrong gets nothing for them.
    QTest::newRow("positions never typed") << "春眠不觉"
                                           << "春眠"
                                           << "不觉"
                                           << "" << 2;
}

void TestWrongCharacters::compare()
{
    QFETCH(QString, reference);
    QFETCH(QString, typed);
    const WrongCharacters wrong = WrongCharacters::compare(reference, typed);
    QTEST(wrong.expected, "expected");
    QTEST(wrong.typed, "typedWrong");
    QTEST(wrong.count, "count");
}

// missing ignores order and compares how often each reference character occurs in the typed text.
void TestWrongCharacters::missing_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::newRow("same characters, other order") << "春眠不"
                                                  << "眠不春" << 0;
    QTest::newRow("one never typed") << "春眠不"
                                     << "春春不" << 1;
    // 春 appears twice in the reference and never in the typed text, so it adds 2; the surplus 眠
    // adds nothing.
    QTest::newRow("a repeated character never typed counts twice") << "春春眠"
                                                                   << "眠眠眠" << 2;
}

void TestWrongCharacters::missing()
{
    QFETCH(QString, reference);
    QFETCH(QString, typed);
    QTEST(WrongCharacters::missing(reference, typed), "count");
}

QTEST_GUILESS_MAIN(TestWrongCharacters)
#include "tst_wrongcharacters.moc"
