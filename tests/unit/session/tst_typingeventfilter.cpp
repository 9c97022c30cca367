// The typing area's event rules in core terms.
#include "core/app/settings.h"
#include "core/session/keymonitor.h"
#include "core/session/typingeventfilter.h"

#include <QtTest>

namespace
{

// A monitor with the focus mark, the filter over it and a context that records what it asks for.
struct Fixture {
    Settings settings;
    KeyMonitor monitor;
    // Constructed from monitor and settings, so it must stay declared after both members for them
    // to be initialised first.
    TypingEventFilter filter{monitor, settings};
    // Counts calls to the restart callback placed in the context.
    int restarts = 0;
    // Records the key passed to each runShortcut call, in order.
    QStringList shortcuts;
    TypingEventFilter::Context context;

    // typedLength 5 and page 1 keep commits from triggering a restart unless a test clears
    // typedLength. The two callbacks only record calls, so tests can check what the filter asked
    // for.
    Fixture()
    {
        monitor.setFocusMark(true);
        // Position 0: the fallback stays off unless a test moves past the first characters.
        monitor.publishPosition(0);
        context.typedLength = 5;
        context.page = 1;
        context.restart = [this] { ++restarts; };
        context.runShortcut = [this](const QString &key) { shortcuts << key; };
    }
    // Wraps a commit in a TypingInput and returns the filter's flag. That flag is true for the
    // Return, keypad Enter and cut presses, and for commits while the built-in input method is
    // active.
    bool commit(const QString &text, const QString &composition = QString())
    {
        return filter.process(TypingInput::commit(text, composition), context);
    }
    bool press(int key, const QString &text, bool repeat = false)
    {
        return filter.process(TypingInput::keyPress(key, text, repeat), context);
    }
};

} // namespace

// Tests for TypingEventFilter over a KeyMonitor and Settings. Each test builds its own Fixture, so
// counters never carry over.
class TestTypingEventFilter : public QObject
{
    Q_OBJECT
private slots:
    void selectionCorrection_data();
    void selectionCorrection();
    void selectionNeverBelowZero();
    void wordCharactersAndLastCommit();
    void firstCommitIsCapturedOnce();
    void emptyAreaOnFirstPageRestarts_data();
    void emptyAreaOnFirstPageRestarts();
    void backspaceInsideTheInputMethod();
    void backspaceOnCommittedText();
    void repeatedBackspaceCatchesUp();
    void returnRunsTheBoundShortcutAndIsSwallowed_data();
    void returnRunsTheBoundShortcutAndIsSwallowed();
    void keypadEnterCutAndOtherKeys();
    void builtInInputMethodSwallowsItsEvents();
    void builtInPanelCommitsAreTypedAndRecorded();
    void fallbackTurnsOnAndCountsFromEvents();
};

// Each row starts with one counted selection. Typing a character that the selection key may have
// produced takes that selection back, and a chosen candidate keeps it. The rows show "1" never
// takes it back and a repeated "2" keeps it. Semicolons and wide punctuation take it back only
// with SymbolSelectRepeat on, and a repeated wide semicolon still does.
void TestTypingEventFilter::selectionCorrection_data()
{
    QTest::addColumn<bool>("symbolSelect");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("selectionsAfter");

    // One selection key was pressed before each input (selections 1).
    QTest::newRow("candidate chosen") << true << int(TypingInput::InputMethod) << "中" << false << 1;
    QTest::newRow("literal 2") << true << int(TypingInput::InputMethod) << "2" << false << 0;
    QTest::newRow("literal 0") << true << int(TypingInput::KeyPress) << "0" << false << 0;
    QTest::newRow("literal 1 never selected") << true << int(TypingInput::KeyPress) << "1" << false << 1;
    QTest::newRow("repeated 2") << true << int(TypingInput::KeyPress) << "2" << true << 1;
    QTest::newRow("literal semicolon") << true << int(TypingInput::KeyPress) << ";" << false << 0;
    QTest::newRow("semicolon without symbol selection")
        << false << int(TypingInput::KeyPress) << ";" << false << 1;
    QTest::newRow("wide semicolon, repeated") << true << int(TypingInput::KeyPress) << "；" << true << 0;
    QTest::newRow("wide quote") << true << int(TypingInput::InputMethod) << "’" << false << 0;
    QTest::newRow("wide quote without symbol selection")
        << false << int(TypingInput::InputMethod) << "‘" << false << 1;
}

// The kind column picks the path: InputMethod rows go through a commit and KeyPress rows through a
// key press with Qt::Key_unknown.
void TestTypingEventFilter::selectionCorrection()
{
    QFETCH(bool, symbolSelect);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, repeat);
    Fixture f;
    f.settings.SymbolSelectRepeat = symbolSelect;
    f.monitor.counters().selections = 1;
    if (kind == TypingInput::InputMethod)
        f.commit(text);
    else
        f.press(Qt::Key_unknown, text, repeat);
    QTEST(f.monitor.counters().selections, "selectionsAfter");
}

// A literal "2" with no selection counted leaves the counter at 0.
void TestTypingEventFilter::selectionNeverBelowZero()
{
    Fixture f;
    f.commit(QStringLiteral("2"));
    QCOMPARE(f.monitor.counters().selections, 0);
}

// Word characters add up the length of every commit: 2 + 1 + 3 = 5. The last commit length and the
// last input follow only the final commit.
void TestTypingEventFilter::wordCharactersAndLastCommit()
{
    Fixture f;
    f.commit(QStringLiteral("中国"));
    f.commit(QStringLiteral("人"));
    f.commit(QStringLiteral("共和国"));
    QCOMPARE(f.filter.wordCharacters(), 5);
    QCOMPARE(f.filter.lastCommitLength(), 3);
    QCOMPARE(f.filter.lastInput(), QStringLiteral("共和国"));
}

// The second commit does not replace the first. reset clears the captured flag, the first commit
// text and the word character count together.
void TestTypingEventFilter::firstCommitIsCapturedOnce()
{
    Fixture f;
    f.commit(QStringLiteral("春眠"));
    f.commit(QStringLiteral("不"));
    QCOMPARE(f.filter.firstCommit(), QStringLiteral("春眠"));
    f.filter.reset();
    QVERIFY(!f.filter.firstCommitCaptured());
    QCOMPARE(f.filter.firstCommit(), QString());
    QCOMPARE(f.filter.wordCharacters(), 0);
}

// A restart is asked for only when the typed length is 0 on page 1. Either condition alone gives
// none.
void TestTypingEventFilter::emptyAreaOnFirstPageRestarts_data()
{
    QTest::addColumn<int>("typedLength");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("restarts");
    QTest::newRow("empty, first page") << 0 << 1 << 1;
    QTest::newRow("empty, second page") << 0 << 2 << 0;
    QTest::newRow("typed, first page") << 1 << 1 << 0;
}

void TestTypingEventFilter::emptyAreaOnFirstPageRestarts()
{
    QFETCH(int, typedLength);
    QFETCH(int, page);
    Fixture f;
    f.context.typedLength = typedLength;
    f.context.page = page;
    f.commit(QStringLiteral("春"));
    QTEST(f.restarts, "restarts");
}

// Here the key source counts the key with code 8 as a Backspace. The IME count is all Backspaces
// less committed ones: 1 − 0 = 1.
void TestTypingEventFilter::backspaceInsideTheInputMethod()
{
    // The input method consumes the Backspace: only the key source sees it.
    Fixture f;
    f.monitor.onGlobalKeyDown(8);
    QCOMPARE(f.monitor.counters().allBackspaces, 1);
    QCOMPARE(f.monitor.counters().committedBackspaces, 0);
    QCOMPARE(f.monitor.counters().imeBackspaces(), 1);
}

// The Backspace press is passed on (false) and counted as committed, so the IME count becomes 1 −
// 1 = 0.
void TestTypingEventFilter::backspaceOnCommittedText()
{
    Fixture f;
    f.commit(QStringLiteral("春"));
    f.monitor.onGlobalKeyDown(8);
    QVERIFY(!f.press(Qt::Key_Backspace, QStringLiteral("\b")));
    QCOMPARE(f.monitor.counters().committedBackspaces, 1);
    QCOMPARE(f.monitor.counters().imeBackspaces(), 0);
    // The Backspace's own text (one character) less one: a deletion books nothing.
    QCOMPARE(f.filter.lastCommitLength(), 0);
}

// The counters are preset rather than fed by the key source, so only the key press path moves
// them.
void TestTypingEventFilter::repeatedBackspaceCatchesUp()
{
    Fixture f;
    KeyCounters &c = f.monitor.counters();
    c.allBackspaces = 5;
    c.committedBackspaces = 1;
    f.context.tuigeShown = 4;
    // committed 2, b = 3 above the mark 0; d = 4 − 3 = 1 more committed Backspace.
    f.press(Qt::Key_Backspace, QStringLiteral("\b"), true);
    QCOMPARE(c.committedBackspaces, 3);
    // Without the key source, committed Backspaces never exceed all Backspaces.
    Fixture g;
    g.press(Qt::Key_Backspace, QStringLiteral("\b"));
    QCOMPARE(g.monitor.counters().committedBackspaces, 0);
}

// Kjsz and Kjzt hold key names. Return runs the shortcut of the first setting bound to "Return",
// with Kjsz checked before Kjzt.
void TestTypingEventFilter::returnRunsTheBoundShortcutAndIsSwallowed_data()
{
    QTest::addColumn<QString>("kjsz");
    QTest::addColumn<QString>("kjzt");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("default pause key") << "F1"
                                       << "Return" << QStringList{QStringLiteral("Kjzt")};
    QTest::newRow("first in order wins") << "Return"
                                         << "Return" << QStringList{QStringLiteral("Kjsz")};
    QTest::newRow("nothing bound") << "F1"
                                   << "F6" << QStringList();
}

// Every row expects the press to be swallowed, even the one where no shortcut is bound.
void TestTypingEventFilter::returnRunsTheBoundShortcutAndIsSwallowed()
{
    QFETCH(QString, kjsz);
    QFETCH(QString, kjzt);
    Fixture f;
    f.settings.Kjsz = kjsz;
    f.settings.Kjzt = kjzt;
    QVERIFY(f.press(Qt::Key_Return, QStringLiteral("\r")));
    QTEST(f.shortcuts, "expected");
}

// The keypad Enter is swallowed but runs no shortcut, unlike Return. A press marked as cut is
// swallowed too, while a plain letter and an ordinary commit are passed on.
void TestTypingEventFilter::keypadEnterCutAndOtherKeys()
{
    Fixture f;
    QVERIFY(f.press(Qt::Key_Enter, QStringLiteral("\r")));
    QVERIFY(f.shortcuts.isEmpty());
    TypingInput cut = TypingInput::keyPress(Qt::Key_X, QStringLiteral("\x18"));
    cut.cut = true;
    QVERIFY(f.filter.process(cut, f.context));
    QVERIFY(!f.press(Qt::Key_A, QStringLiteral("a")));
    QVERIFY(!f.commit(QStringLiteral("中")));
}

// With the system input method off, the commit is swallowed before the selection correction runs,
// so the counter stays at 1.
void TestTypingEventFilter::builtInInputMethodSwallowsItsEvents()
{
    Fixture f;
    f.monitor.setSystemInputMethod(false);
    f.monitor.counters().selections = 1;
    QVERIFY(f.commit(QStringLiteral("2")));
    QCOMPARE(f.monitor.counters().selections, 1);
}

// A commit marked builtIn is passed on and recorded like a system commit, feeding the last input,
// the first commit and the word character count.
void TestTypingEventFilter::builtInPanelCommitsAreTypedAndRecorded()
{
    Fixture f;
    f.monitor.setSystemInputMethod(false);
    f.monitor.counters().selections = 1;
    TypingInput input = TypingInput::commit(QStringLiteral("工人"));
    input.builtIn = true;
    QVERIFY(!f.filter.process(input, f.context));
    QCOMPARE(f.filter.lastInput(), QStringLiteral("工人"));
    QCOMPARE(f.filter.firstCommit(), QStringLiteral("工人"));
    QCOMPARE(f.filter.wordCharacters(), 2);
    // The panel counts its own selections: a typed digit takes none back.
    input.text = QStringLiteral("2");
    QVERIFY(!f.filter.process(input, f.context));
    QCOMPARE(f.monitor.counters().selections, 1);
}

// The fixture's focus mark is on. Publishing position 3 with no key counted lets the first
// composition-only commit turn the fallback on. Each composition change then counts one key, and
// the commit closing the composition counts one more.
void TestTypingEventFilter::fallbackTurnsOnAndCountsFromEvents()
{
    Fixture f;
    f.monitor.publishPosition(3); // past the first three characters and no key counted
    f.commit(QString(), QStringLiteral("k"));
    QVERIFY(f.monitor.fallback());
    f.commit(QString(), QStringLiteral("kh"));
    f.commit(QString(), QStringLiteral("khk"));
    f.commit(QStringLiteral("中"));
    // Three composition steps and the commit.
    QCOMPARE(f.monitor.counters().keys, 4);
    // A commit with no composition before it was typed by no key of its own.
    f.commit(QStringLiteral("，"));
    QCOMPARE(f.monitor.counters().keys, 4);
    f.press(Qt::Key_Return, QStringLiteral("\r"));
    f.press(Qt::Key_Enter, QStringLiteral("\r"));
    QCOMPARE(f.monitor.counters().enters, 2);
    f.press(Qt::Key_Backspace, QStringLiteral("\b"));
    QCOMPARE(f.monitor.counters().allBackspaces, 1);
    QCOMPARE(f.monitor.counters().committedBackspaces, 1);
    // Keys from the key source are not counted twice.
    f.monitor.onGlobalKeyDown(65);
    // 7 = 4 + the Return, Enter and Backspace presses counted by the fallback. The key with code
    // 65 from the key source adds nothing.
    QCOMPARE(f.monitor.counters().keys, 7);
}

QTEST_GUILESS_MAIN(TestTypingEventFilter)
#include "tst_typingeventfilter.moc"
