// Counting rules for global key-downs given as virtual-key codes.
#include "core/app/settings.h"
#include "core/session/keymonitor.h"

#include <QtTest>

using Codes = QVector<int>;
// Registers the code vector with the meta-type system so that it can be a QTest data column and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(Codes)

namespace
{

// Every message passed to the handler below lands here; the list is global, so each diagnostic
// test clears it before installing the handler.
QStringList g_messages;

// The message type and context are ignored, so the tests compare only the exact text of each
// logged line.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

} // namespace

class TestKeyMonitor : public QObject
{
    Q_OBJECT
private slots:
    void counting_data();
    void counting();
    void retypingKeysAfterACorrectionRun();
    void backspaceAtPositionZeroOpensNoRun();
    void keysOutsideTheTypingAreaAreNotCounted();
    void fallbackCountsNothing();
    void fallbackDiagnosticNamesTheKeyOnlyWithTheFocus_data();
    void fallbackDiagnosticNamesTheKeyOnlyWithTheFocus();
    void fallbackDiagnosticStopsAfterAHundredGroups();
    void skillKeyHits();
    void builtInInputMethodCountsItsOwnSelections();
    void resetClearsCountersAndFallback();
};

// The first two columns become the SymbolSelectRepeat and KongGe settings and the codes are fed in
// order; the other columns are the expected counters after the last key.
void TestKeyMonitor::counting_data()
{
    QTest::addColumn<bool>("symbolSelect");
    QTest::addColumn<int>("spaceHand");
    QTest::addColumn<Codes>("codes");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("enters");
    QTest::addColumn<int>("selections");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("backspaces");

    // K H K K and the space: five keys, all right-handed.
    QTest::newRow("four-key code and space")
        << true << 0 << Codes{75, 72, 75, 75, 32} << 5 << 0 << 0 << 0 << 5 << 0;
    // KongGe 1 moves the space from the right-hand counter to the left-hand one; the key itself is
    // still counted.
    QTest::newRow("space left-handed") << true << 1 << Codes{32} << 1 << 0 << 0 << 1 << 0 << 0;
    // KongGe 2 keeps the space in keys but puts it in neither hand, so left and right both stay at
    // 0.
    QTest::newRow("space not counted by hand") << true << 2 << Codes{32} << 1 << 0 << 0 << 0 << 0 << 0;
    // Code 50 counts as a key, a selection and a left-hand key, while code 49 on the next row
    // counts only as a key and a left-hand key.
    QTest::newRow("2 selects") << true << 0 << Codes{50} << 1 << 0 << 1 << 1 << 0 << 0;
    QTest::newRow("1 does not select") << true << 0 << Codes{49} << 1 << 0 << 0 << 1 << 0 << 0;
    // The top-row 0 and keypad 3 both select and both count as right-hand keys; keypad 1 is
    // right-handed but does not select.
    QTest::newRow("0 selects, right hand") << true << 0 << Codes{48} << 1 << 0 << 1 << 0 << 1 << 0;
    QTest::newRow("keypad 3 selects") << true << 0 << Codes{99} << 1 << 0 << 1 << 0 << 1 << 0;
    QTest::newRow("keypad 1 does not select") << true << 0 << Codes{97} << 1 << 0 << 0 << 0 << 1 << 0;
    // With SymbolSelectRepeat on, codes 186 and 222 each add one selection, giving 2 selections
    // and 2 right-hand keys.
    QTest::newRow("semicolon selects with symbol selection")
        << true << 0 << Codes{186, 222} << 2 << 0 << 2 << 0 << 2 << 0;
    QTest::newRow("semicolon without symbol selection")
        << false << 0 << Codes{186} << 1 << 0 << 0 << 0 << 1 << 0;
    // Enter adds to enters as well as to keys and the right hand.
    QTest::newRow("Enter") << true << 0 << Codes{13} << 1 << 1 << 0 << 0 << 1 << 0;
    QTest::newRow("left Shift and Tab") << true << 0 << Codes{160, 9} << 2 << 0 << 0 << 2 << 0 << 0;
    // Each Backspace counts three times: as a key, as a right-hand key and in allBackspaces.
    QTest::newRow("Backspace is right-handed") << true << 0 << Codes{8, 8} << 2 << 0 << 0 << 0 << 2 << 2;
    // A code in none of the lists still raises keys, but no other counter.
    QTest::newRow("unlisted key counts only as a key")
        << true << 0 << Codes{255} << 1 << 0 << 0 << 0 << 0 << 0;
}

// Settings have to be set before rebuildKeyLists, because the monitor takes its key lists from
// them at that call.
void TestKeyMonitor::counting()
{
    QFETCH(bool, symbolSelect);
    QFETCH(int, spaceHand);
    QFETCH(Codes, codes);
    Settings settings;
    settings.SymbolSelectRepeat = symbolSelect;
    settings.KongGe = spaceHand;
    KeyMonitor monitor;
    monitor.rebuildKeyLists(settings);
    // Without the focus mark the monitor drops every key, as the test at the typing-area check
    // shows, so all counters would stay 0.
    monitor.setFocusMark(true);
    monitor.publishPosition(5);
    for (int vk : codes)
        monitor.onGlobalKeyDown(vk);
    const KeyCounters &c = monitor.counters();
    QTEST(c.keys, "keys");
    QTEST(c.enters, "enters");
    QTEST(c.selections, "selections");
    QTEST(c.leftHand, "left");
    QTEST(c.rightHand, "right");
    QTEST(c.allBackspaces, "backspaces");
}

// Trace: Backspaces at 10, 9 and 8 open a run at 10. Keys at 7, 8 and 9 lie below 10, so each one
// is a re-typing key. A key at 10 closes the run.
void TestKeyMonitor::retypingKeysAfterACorrectionRun()
{
    KeyMonitor monitor;
    monitor.setFocusMark(true);
    // Three committed characters deleted from position 10 ...
    for (int position = 10; position > 7; --position) {
        monitor.publishPosition(position);
        monitor.onGlobalKeyDown(8);
    }
    // The run starts at the position of the first Backspace, not at the lower positions of the
    // later ones.
    QCOMPARE(monitor.counters().runStart, 10);
    // ... and typed again: keys below the run start are re-typing keys.
    for (int position = 7; position < 10; ++position) {
        monitor.publishPosition(position);
        monitor.onGlobalKeyDown(65);
    }
    QCOMPARE(monitor.counters().retypeKeys, 3);
    // The first key at the run start ends the run and is not a re-typing key.
    monitor.publishPosition(10);
    monitor.onGlobalKeyDown(65);
    QCOMPARE(monitor.counters().retypeKeys, 3);
    // A runStart of 0 also means that no run is open, which is why a Backspace at position 0
    // cannot open one.
    QCOMPARE(monitor.counters().runStart, 0);
    QCOMPARE(monitor.counters().allBackspaces, 3);
    // 7 keys: 3 Backspaces plus 4 letters, since Backspaces count as keys too.
    QCOMPARE(monitor.counters().keys, 7);
}

void TestKeyMonitor::backspaceAtPositionZeroOpensNoRun()
{
    KeyMonitor monitor;
    monitor.setFocusMark(true);
    monitor.publishPosition(0);
    monitor.onGlobalKeyDown(8);
    monitor.onGlobalKeyDown(65);
    QCOMPARE(monitor.counters().runStart, 0);
    QCOMPARE(monitor.counters().retypeKeys, 0);
}

// A new monitor starts without the focus mark, so only the second of the three key-downs, sent
// while the mark is set, is counted.
void TestKeyMonitor::keysOutsideTheTypingAreaAreNotCounted()
{
    KeyMonitor monitor;
    monitor.onGlobalKeyDown(65);
    QCOMPARE(monitor.counters().keys, 0);
    monitor.setFocusMark(true);
    monitor.onGlobalKeyDown(65);
    monitor.setFocusMark(false);
    monitor.onGlobalKeyDown(65);
    QCOMPARE(monitor.counters().keys, 1);
}

// In fallback mode nothing is counted, not even with the focus mark set.
void TestKeyMonitor::fallbackCountsNothing()
{
    KeyMonitor monitor;
    monitor.setFocusMark(true);
    monitor.setFallback(true);
    monitor.onGlobalKeyDown(65);
    monitor.onGlobalKeyDown(13);
    QCOMPARE(monitor.counters().keys, 0);
    QCOMPARE(monitor.counters().enters, 0);
}

void TestKeyMonitor::fallbackDiagnosticNamesTheKeyOnlyWithTheFocus_data()
{
    QTest::addColumn<bool>("focus");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("typing area focused")
        << true
        << QStringList{QStringLiteral("HC_ACTION: 0 nCode: 0 E: 0"),
                       QStringLiteral("WM_KEYDOWN: wParam: key: 87 isFocus: true E: 0")};
    // The event is noted, the key is not: it may be a password typed in another window.
    QTest::newRow("another window focused")
        << false
        << QStringList{QStringLiteral("HC_ACTION: 0 nCode: 0 E: 0"),
                       QStringLiteral("WM_KEYDOWN: wParam: isFocus: false E: 0")};
}

// The handler is installed only around the one key-down and then the previous handler is put back,
// so only that key's two diagnostic lines are collected.
void TestKeyMonitor::fallbackDiagnosticNamesTheKeyOnlyWithTheFocus()
{
    QFETCH(bool, focus);
    KeyMonitor monitor;
    monitor.setFocusMark(focus);
    monitor.setFallback(true);
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    monitor.onGlobalKeyDown(87);
    qInstallMessageHandler(previous);
    QTEST(g_messages, "lines");
}

// The focus mark is never set, so no line may contain a key; codes 65 + i % 26 cycle through 65 to
// 90.
void TestKeyMonitor::fallbackDiagnosticStopsAfterAHundredGroups()
{
    KeyMonitor monitor;
    monitor.setFallback(true);
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    for (int i = 0; i < 150; ++i)
        monitor.onGlobalKeyDown(65 + i % 26);
    qInstallMessageHandler(previous);
    // Each key-down logs two lines until 100 groups are reached: 100 × 2 = 200, and the last 50
    // key-downs log nothing.
    QCOMPARE(g_messages.size(), 200);
    for (const QString &line : qAsConst(g_messages))
        QVERIFY2(!line.contains(QLatin1String("key:")), qPrintable(line));
}

void TestKeyMonitor::skillKeyHits()
{
    KeyMonitor monitor;
    monitor.setFocusMark(true);
    // The skill key is given as the decimal code in a string; only code 74 hits, and both
    // key-downs still count as keys.
    monitor.setSkillKey(QStringLiteral("74"));
    monitor.onGlobalKeyDown(74);
    monitor.onGlobalKeyDown(75);
    QCOMPARE(monitor.counters().skillHits, 1);
    QCOMPARE(monitor.counters().keys, 2);
}

// With the system input method switched off, code 50 adds no selection but is still counted as a
// key.
void TestKeyMonitor::builtInInputMethodCountsItsOwnSelections()
{
    KeyMonitor monitor;
    monitor.setFocusMark(true);
    monitor.setSystemInputMethod(false);
    monitor.onGlobalKeyDown(50);
    QCOMPARE(monitor.counters().selections, 0);
    QCOMPARE(monitor.counters().keys, 1);
}

// reset zeroes the counters and also turns fallback mode off, as the last check shows.
void TestKeyMonitor::resetClearsCountersAndFallback()
{
    KeyMonitor monitor;
    monitor.setFocusMark(true);
    monitor.onGlobalKeyDown(13);
    monitor.setFallback(true);
    monitor.reset();
    QCOMPARE(monitor.counters().keys, 0);
    QCOMPARE(monitor.counters().enters, 0);
    QVERIFY(!monitor.fallback());
}

QTEST_GUILESS_MAIN(TestKeyMonitor)
#include "tst_keymonitor.moc"
