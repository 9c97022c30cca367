// Formulas and formats of the session metrics, peaks, samples and colours.
#include "core/session/sessionmetrics.h"

#include <QtTest>

// Qt Test fixture for SessionMetrics: each private slot runs as one test, and a slot ending in
// _data fills the table of rows that the slot of the same name reads through QFETCH and QTEST.
class TestSessionMetrics : public QObject
{
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void handRatio_data();
    void handRatio();
    void penalisedSpeed();
    void peaksAndSamples();
    void onlyPositiveValuesAreSampled_data();
    void onlyPositiveValuesAreSampled();
    void peakTextRoundsToTwoDecimalsAndDropsZeros();
    void rowCells();
    void colours_data();
    void colours();
};

// The first seven columns feed SessionMetrics::Input and the last five are the expected texts.
// Counted characters are the position less the first commit, so the second row has 102 − 2 = 100
// counted characters. Code length is keys per counted character, so 200 / 100 = 2.00 there and 100
// / 50 = 2.00 in the key accuracy row.
void TestSessionMetrics::formats_data()
{
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("firstCommit");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<int>("retypes");
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("keystrokes");
    QTest::addColumn<QString>("codeLength");
    QTest::addColumn<QString>("accuracy");
    QTest::addColumn<QString>("wordRatio");

    // 300 characters in 2 minutes with 600 keys: 150 per minute, 600 / 120 s, 600 / 300.
    QTest::newRow("300 in 2 minutes") << 120000 << 300 << 0 << 600 << 0 << 0 << 0 << "150.00"
                                      << "5.00"
                                      << "2.00"
                                      << "100.00%"
                                      << "0.00%";
    // The first commit of 2 is not counted: 100 characters in 1 minute; 200 keys / 60 s = 3.333.
    QTest::newRow("first commit not counted") << 60000 << 102 << 2 << 200 << 0 << 0 << 0 << "100.00"
                                              << "3.33"
                                              << "2.00"
                                              << "100.00%"
                                              << "0.00%";
    // (100 − 5 − 3) / 100 keys.
    QTest::newRow("key accuracy") << 60000 << 50 << 0 << 100 << 5 << 3 << 0 << "50.00"
                                  << "1.67"
                                  << "2.00"
                                  << "92.00%"
                                  << "0.00%";
    // 120 word characters of 100 counted stay at 100 %.
    QTest::newRow("word ratio capped") << 60000 << 100 << 0 << 200 << 0 << 0 << 120 << "100.00"
                                       << "3.33"
                                       << "2.00"
                                       << "100.00%"
                                       << "100.00%";
    // 37 word characters against 100 counted characters gives 37.00%, below the cap shown in the
    // row above.
    QTest::newRow("word ratio") << 60000 << 100 << 0 << 200 << 0 << 0 << 37 << "100.00"
                                << "3.33"
                                << "2.00"
                                << "100.00%"
                                << "37.00%";
    // Nothing is typed after 93 ms, so every text is zero; accuracy with no keys shows 0.00%
    // rather than 100.00%.
    QTest::newRow("no characters yet") << 93 << 0 << 0 << 0 << 0 << 0 << 0 << "0.00"
                                       << "0.00"
                                       << "0.00"
                                       << "0.00%"
                                       << "0.00%";
    // With zero elapsed time both rates show 0.00 instead of dividing by zero. Code length needs
    // no time, so it is 4 keys / 3 characters = 1.33.
    QTest::newRow("no time yet") << 0 << 3 << 0 << 4 << 0 << 0 << 0 << "0.00"
                                 << "0.00"
                                 << "1.33"
                                 << "100.00%"
                                 << "0.00%";
    // Counted characters would be 1 − 2 = −1, and speed and code length both show 0.00. The
    // keystroke rate does not use characters, so it is still 3 keys / 60 s = 0.05.
    QTest::newRow("first commit longer than the position") << 60000 << 1 << 2 << 3 << 0 << 0 << 0 << "0.00"
                                                           << "0.05"
                                                           << "0.00"
                                                           << "100.00%"
                                                           << "0.00%";
}

// Each row makes one fresh SessionMetrics and one compute call, so no earlier row's state can
// change the texts. Backspaces and retypes go into the nested keys counters, as accuracy reads
// them there.
void TestSessionMetrics::formats()
{
    QFETCH(int, elapsedMs);
    QFETCH(int, position);
    QFETCH(int, firstCommit);
    QFETCH(int, keys);
    QFETCH(int, backspaces);
    QFETCH(int, retypes);
    QFETCH(int, words);
    SessionMetrics::Input in;
    in.elapsedMs = elapsedMs;
    in.position = position;
    in.firstCommitLength = firstCommit;
    in.keys.keys = keys;
    in.keys.allBackspaces = backspaces;
    in.keys.retypeKeys = retypes;
    in.wordCharacters = words;
    SessionMetrics metrics;
    metrics.compute(in);
    QTEST(metrics.speedText(), "speed");
    QTEST(metrics.keystrokeText(), "keystrokes");
    QTEST(metrics.codeLengthText(), "codeLength");
    QTEST(metrics.accuracyText(), "accuracy");
    QTEST(metrics.wordText(), "wordRatio");
}

// When one hand has no keys, the text is ±100.00% with an explicit sign, + for left only and − for
// right only. Otherwise it is left / right as a percentage: 150 / 100 = 150.00% and 1 / 3 =
// 33.33%.
void TestSessionMetrics::handRatio_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("expected");
    QTest::newRow("only left") << 200 << 0 << "+100.00%";
    QTest::newRow("only right") << 0 << 200 << "-100.00%";
    QTest::newRow("none") << 0 << 0 << "0.00%";
    QTest::newRow("more left") << 150 << 100 << "150.00%";
    QTest::newRow("third") << 1 << 3 << "33.33%";
}

// handRatioText is static, so no compute call comes first.
void TestSessionMetrics::handRatio()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QTEST(SessionMetrics::handRatioText(left, right), "expected");
}

// No keys are set, so only the character count and the time enter the penalised figure.
void TestSessionMetrics::penalisedSpeed()
{
    SessionMetrics metrics;
    SessionMetrics::Input in;
    in.elapsedMs = 120000;
    in.position = 300;
    metrics.compute(in);
    // (300 − 5 × 2) / 2 minutes.
    QCOMPARE(SessionMetrics::fixed2(metrics.penalisedSpeed(2)), QStringLiteral("145.00"));
}

// One object gets three compute calls with growing time, and each call appends one
// space-terminated sample per series. Peak speed and peak keystroke rate keep the highest value
// seen, while the best code length keeps the lowest, 2.00 rather than 3.43. The first keystroke
// sample is 4 / 30 = 0.133, written as 0.13.
void TestSessionMetrics::peaksAndSamples()
{
    SessionMetrics metrics;
    SessionMetrics::Input in;
    in.collectSamples = true;
    // 1 character after 30 s: 2.00 per minute, 4 keys / 30 s, code length not sampled (1 character).
    in.elapsedMs = 30000;
    in.position = 1;
    in.keys.keys = 4;
    metrics.compute(in);
    // 6 characters after 60 s: 6.00, 12 keys / 60 s = 0.20, 12 / 6 = 2.00.
    in.elapsedMs = 60000;
    in.position = 6;
    in.keys.keys = 12;
    metrics.compute(in);
    // 7 characters after 120 s: 3.50, 24 keys / 120 s = 0.20 (no new peak), 24 / 7 = 3.43.
    in.elapsedMs = 120000;
    in.position = 7;
    in.keys.keys = 24;
    metrics.compute(in);
    QCOMPARE(metrics.speedSamples(), QStringLiteral("2.00 6.00 3.50 "));
    QCOMPARE(metrics.keystrokeSamples(), QStringLiteral("0.13 0.20 0.20 "));
    QCOMPARE(metrics.codeLengthSamples(), QStringLiteral("2.00 3.43 "));
    QCOMPARE(metrics.peakSpeed(), 6.0);
    QCOMPARE(metrics.peakKeystrokeRate(), 0.2);
    QCOMPARE(metrics.bestCodeLength(), 2.0);

    // A new session clears the samples but not the peaks.
    metrics.resetSession();
    QCOMPARE(metrics.speedSamples(), QString());
    QCOMPARE(metrics.peakSpeed(), 6.0);

    // Without the chart no samples are kept.
    SessionMetrics quiet;
    in.collectSamples = false;
    quiet.compute(in);
    QCOMPARE(quiet.speedSamples(), QString());
}

// A series gets a sample only when its value is above zero, and the rows check each series on its
// own. In the no-keys row, speed is (3 − 1) / 1 minute = 2.00 while the keystroke rate of 0 is
// skipped. In the last row, code length is 5 / 2 = 2.50 and the keystroke rate is 5 / 60 = 0.083,
// written as 0.08.
void TestSessionMetrics::onlyPositiveValuesAreSampled_data()
{
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("firstCommit");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("speeds");
    QTest::addColumn<QString>("keystrokes");
    QTest::addColumn<QString>("codeLengths");
    // Code length needs no time: it is sampled from the first computation on.
    QTest::newRow("no time yet") << 0 << 3 << 1 << 6 << ""
                                 << ""
                                 << "3.00 ";
    QTest::newRow("only the first commit") << 60000 << 2 << 2 << 3 << ""
                                           << "0.05 "
                                           << "";
    // Code length would be 3 / 1 = 3.00, yet no sample is taken with one counted character,
    // matching the first call in peaksAndSamples.
    QTest::newRow("one counted character") << 60000 << 2 << 1 << 3 << "1.00 "
                                           << "0.05 "
                                           << "";
    QTest::newRow("no keys") << 60000 << 3 << 1 << 0 << "2.00 "
                             << ""
                             << "";
    QTest::newRow("two counted characters") << 60000 << 3 << 1 << 5 << "2.00 "
                                            << "0.08 "
                                            << "2.50 ";
}

// Each row uses a new object with one compute call, so each expected string holds at most one
// sample.
void TestSessionMetrics::onlyPositiveValuesAreSampled()
{
    QFETCH(int, elapsedMs);
    QFETCH(int, position);
    QFETCH(int, firstCommit);
    QFETCH(int, keys);
    SessionMetrics metrics;
    SessionMetrics::Input in;
    in.collectSamples = true;
    in.elapsedMs = elapsedMs;
    in.position = position;
    in.firstCommitLength = firstCommit;
    in.keys.keys = keys;
    metrics.compute(in);
    QTEST(metrics.speedSamples(), "speeds");
    QTEST(metrics.keystrokeSamples(), "keystrokes");
    QTEST(metrics.codeLengthSamples(), "codeLengths");
}

// The first call sets the peak speed, 3925 / 16 = 245.3125, and the best code length. The second
// call is slower but has a higher keystroke rate, so the three peaks come from different calls.
// finishPeaks is called before peakText reads them. The text rounds each value to two decimals and
// drops trailing zeros: 2.0999 becomes 2.10 and then 2.1.
void TestSessionMetrics::peakTextRoundsToTwoDecimalsAndDropsZeros()
{
    SessionMetrics metrics;
    SessionMetrics::Input in;
    // 245.3125 per minute: 3925 characters in 16 minutes; 9.8734 keys per second; 2.1 keys per character.
    in.elapsedMs = 16 * 60000;
    in.position = 3925;
    in.keys.keys = 8242; // 8242 / 3925 = 2.0999 → best code length 2.1; 8242 / 960 s = 8.585
    metrics.compute(in);
    in.elapsedMs = 60000;
    in.position = 100;
    in.keys.keys = 592; // 592 / 60 = 9.8667 keys per second
    metrics.compute(in);
    metrics.finishPeaks();
    QCOMPARE(metrics.peakText(), QStringLiteral("245.31/9.87/2.1"));
}

// The row's keys start as a copy of in.keys, with the backspace, enter and selection counts set
// afterwards, so compute and the row see different counters. The first three cells repeat the
// computed texts (300 characters and 600 keys in 2 minutes), and the list has 15 cells.
void TestSessionMetrics::rowCells()
{
    SessionMetrics metrics;
    SessionMetrics::Input in;
    in.elapsedMs = 120000;
    in.position = 300;
    in.keys.keys = 600;
    in.keys.leftHand = 300;
    in.keys.rightHand = 300;
    metrics.compute(in);
    SessionMetrics::RowInput row;
    row.position = 300;
    row.timeText = QStringLiteral("02:00.000");
    row.keys = in.keys;
    row.keys.allBackspaces = 4;
    row.keys.committedBackspaces = 1;
    row.keys.enters = 2;
    row.keys.selections = 5;
    row.retypeCount = 1;
    row.wrongCount = 3;
    const QStringList expected = {"150.00", "5.00", "2.00",    "300",     "02:00.000", "1",     "3", "2",
                                  "600",    "5",    "100.00%", "100.00%", "1",         "0.00%", "3"};
    QCOMPARE(metrics.rowCells(row), expected);
    // Listen mode replaces only the last cell with "--".
    row.listenMode = true;
    QCOMPARE(metrics.rowCells(row).at(14), QStringLiteral("--"));
}

// Column 0 is speed, 1 is keystroke rate and 2 is code length. Each lower bound is inclusive: 220
// is red and 219.99 green, and 180 is blue while 179.99 has no colour. For code length the order
// is reversed, because lower values rank higher: 1.8 is red and 2.21 has no colour.
void TestSessionMetrics::colours_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("colour");
    QTest::newRow("speed 220") << 0 << 220.0 << "red";
    QTest::newRow("speed 219.99") << 0 << 219.99 << "green";
    QTest::newRow("speed 200") << 0 << 200.0 << "green";
    QTest::newRow("speed 180") << 0 << 180.0 << "blue";
    QTest::newRow("speed 179.99") << 0 << 179.99 << "";
    QTest::newRow("keystrokes 10") << 1 << 10.0 << "red";
    QTest::newRow("keystrokes 9") << 1 << 9.0 << "green";
    QTest::newRow("keystrokes 8") << 1 << 8.0 << "blue";
    QTest::newRow("keystrokes 7.99") << 1 << 7.99 << "";
    QTest::newRow("code length 1.8") << 2 << 1.8 << "red";
    QTest::newRow("code length 2.0") << 2 << 2.0 << "green";
    QTest::newRow("code length 2.2") << 2 << 2.2 << "blue";
    QTest::newRow("code length 2.21") << 2 << 2.21 << "";
}

// Picks the static colour function by column, so one table covers all three.
void TestSessionMetrics::colours()
{
    QFETCH(int, column);
    QFETCH(double, value);
    const QString colour = column == 0   ? SessionMetrics::speedColour(value)
                           : column == 1 ? SessionMetrics::keystrokeColour(value)
                                         : SessionMetrics::codeLengthColour(value);
    QTEST(colour, "colour");
}

// Builds a main that runs this test object without a GUI application.
QTEST_GUILESS_MAIN(TestSessionMetrics)
#include "tst_sessionmetrics.moc"
