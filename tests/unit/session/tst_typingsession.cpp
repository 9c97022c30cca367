// Whole sessions on a fake clock: installing texts, paging, trimming, the clock, modes and restarts.
#include "fakes/sessionrig.h"

#include <QSignalSpy>
#include <QtTest>

namespace
{

// Ten characters, one per position: with the default settings the whole poem fits on one page and
// its total length is 10.
const QString kPoem = QStringLiteral("春眠不觉晓处处闻啼鸟");
// Twenty single letters, so with smallPages the text spans three pages and each page boundary is
// easy to read off by letter.
const QString kLetters = QStringLiteral("abcdefghijklmnopqrst");

// Small pages so that paging shows on short texts: P = 10, B = 2, A = 3.
Settings smallPages()
{
    // Worked numbers for these values: page 1 shows 10 + 3 = 13 characters (a to m), and each
    // later page starts 10 − 2 = 8 characters after the previous one (i, then q).
    Settings s;
    s.Fanye = 10;
    s.Yulanq = 2;
    s.Yulanh = 3;
    return s;
}

} // namespace

// Each private slot runs as one Qt Test case on its own freshly built SessionRig, and each slot
// ending in _data supplies the rows for the slot of the same name without that suffix.
class TestTypingSession : public QObject
{
    Q_OBJECT
private slots:
    void loadTextInstallsAndRestarts();
    void setCurrentTextPreprocesses();
    void retypeCountStaysForTheSameText();
    void firstInputStartsTheClock();
    void firstCommitAfterTheRestart_data();
    void firstCommitAfterTheRestart();
    void pagingThroughAText();
    void textOfExactlyOnePage();
    void onePastThePageCarriesTheLookBack();
    void lookAheadUnderline();
    void trimmingAtTheCursor();
    void trimmingInTheMiddle();
    void liveWrongCountAndMarkup();
    void wrongLastCharacterKeepsTheSessionOpen();
    void emptyFirstPageRestarts();
    void emptyLaterPageDoesNotRestart();
    void pauseAndResume();
    void pauseWhileIdleShowsNoPauseMark();
    void focusOutPauses();
    void minutesKeepCountingPastAnHour();
    void timeModeEndsAfterTheLimit();
    void clockMovedBackwardsRestarts();
    void dateChangeAtMidnight();
    void blindModeRevealsErrorsAtTheEnd();
    void listenModeEndsWhateverTheLastCharacter();
    void tournamentRefusesPauseAndRetype();
    void finishedTournamentRetypeInstallsTheStartupText();
    void leavingListenModeInstallsTheStartupText();
    void modeSelection_data();
    void modeSelection();
    void retypeAfterAFinishedSession();
    void clearingTheResultTable();
    void returnRunsThePauseShortcutHook();
    void progressDisplay();
    void installingATextRefreshesTheCount_data();
    void installingATextRefreshesTheCount();
    void freeModeTimeLimitEndsTheSession();
    void collectionsFollowTheTyping();
};

// Loading installs title, segment and text in one call, emits one titleNotice and runs the
// textLoaded hook; the reset counter is compared before and after so that the restart is counted
// rather than assumed.
void TestTypingSession::loadTextInstallsAndRestarts()
{
    SessionRig rig;
    rig.start();
    QSignalSpy notices(rig.session.get(), &TypingSession::titleNotice);
    rig.session->loadText(7, QStringLiteral("春晓"), kPoem);
    const CurrentText &t = rig.session->currentText();
    QCOMPARE(t.title, QStringLiteral("春晓"));
    QCOMPARE(t.segment, 7);
    // The segment number is formatted into the label, so segment 7 reads as the seventh segment.
    QCOMPARE(t.segmentLabel(), QStringLiteral("第7段"));
    QCOMPARE(t.fullText, kPoem);
    QCOMPARE(t.totalLength, 10);
    QCOMPARE(rig.session->referenceText(), kPoem);
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("载文成功！"));
    // The second notice argument is checked as its own value; other tests use -1 there for notices
    // that stay.
    QCOMPARE(notices.at(0).at(1).toInt(), 1500);
    QVERIFY(rig.hooks.calls.contains(QStringLiteral("textLoaded")));
    // Loading restarts the session, and so does a retype.
    const int resets = rig.hooks.resets;
    // At least one reset is expected because loading itself restarts the session.
    QVERIFY(resets >= 1);
    // A retype on an idle session still counts as exactly one more reset.
    rig.session->doResetSlot();
    QCOMPARE(rig.hooks.resets, resets + 1);
}

void TestTypingSession::setCurrentTextPreprocesses()
{
    SessionRig rig;
    rig.start();
    // Both flags are set first so the next install can be seen to clear them.
    rig.session->setCertified(true);
    rig.session->setWholeArticle(true);
    // Leading, trailing and inner spaces, the newline and the tab are all removed, while the
    // full-width comma is kept as a character of the text.
    rig.session->setCurrentText(QStringLiteral("  春眠 不觉晓，\n处处\t闻啼鸟 "));
    QCOMPARE(rig.session->currentText().fullText, QStringLiteral("春眠不觉晓，处处闻啼鸟"));
    // A different text clears both flags.
    QVERIFY(!rig.session->currentText().certified);
    QVERIFY(!rig.session->currentText().wholeArticle);

    SessionRig keep;
    // With Quchu off, whitespace survives the install, as the a b comparison below shows.
    keep.settings.Quchu = false;
    keep.start();
    keep.session->setCurrentText(QStringLiteral("a b"));
    QCOMPARE(keep.session->currentText().fullText, QStringLiteral("a b"));
    // Placeholders are chosen anew and are absent from the text.
    QVERIFY(!keep.session->currentText().fullText.contains(keep.session->blankPlaceholder()));
}

void TestTypingSession::retypeCountStaysForTheSameText()
{
    // The retype count survives reloading an identical text and goes back to zero as soon as the
    // text differs by even one character.
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commitEach(kPoem);
    // Tests tick the fake clock once after the last commit before checking isFinished, because the
    // end of the text is seen on a tick.
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
    rig.session->doResetSlot();
    // Retyping a finished text raises the count from 0 to 1.
    QCOMPARE(rig.session->retypeCount(), 1);
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    QCOMPARE(rig.session->retypeCount(), 1);
    // Appending one full stop makes a different text, so the count returns to 0.
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem + QStringLiteral("。"));
    QCOMPARE(rig.session->retypeCount(), 0);
}

void TestTypingSession::firstInputStartsTheClock()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.keys({65, 32}); // counted, then cleared by the restart of the first input
    // The first commit starts the clock and restarts the session, which is why the two keys above
    // end at zero.
    rig.commit(QStringLiteral("春"));
    QVERIFY(rig.clock.isTicking());
    QCOMPARE(rig.session->position(), 1);
    QCOMPARE(rig.session->keyMonitor().counters().keys, 0);
    // The first input is not the captured first commit; the next one is.
    QVERIFY(!rig.session->eventFilter().firstCommitCaptured());
    rig.commit(QStringLiteral("眠不"));
    QCOMPARE(rig.session->eventFilter().firstCommit(), QStringLiteral("眠不"));
    rig.clock.tick();
    // One tick of the fake clock is 93 ms, and the time text shows it as minutes, seconds and
    // milliseconds.
    QCOMPARE(rig.session->elapsedMs(), 93);
    QCOMPARE(rig.session->timeText(), QStringLiteral("00:00.093"));
}

// Each row lists steps whose first letter picks the action and whose rest is its argument; the
// expected key count and code length follow from the keys that survive the restart.
void TestTypingSession::firstCommitAfterTheRestart_data()
{
    // Steps: "k65" a key down seen by the key source, "p…" an input-method event that only changes
    // the composition, "c…" a commit that empties the composition, "t…" a key press with that text.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("firstCommit");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("codeLength");

    // fcitx5 wubi, 工人地一的 as a␣ w␣ f␣ g␣ r␣: the first word restarts the session, the second is the
    // first commit, and the composition event before it must not take its place.
    QTest::newRow("input method with a composition before each commit")
        << QStringList{"k65", "pa",  "k32", "c工", "k87", "pw",  "k32", "c人", "k70", "pf",
                       "k32", "c地", "k71", "pg",  "k32", "c一", "k82", "pr",  "k32", "c的"}
        << QStringLiteral("人") << 8 << QStringLiteral("2.00");
    QTest::newRow("input method committing without a composition")
        << QStringList{"k65", "k32", "c工", "k87", "k32", "c人", "k70", "k32",
                       "c地", "k71", "k32", "c一", "k82", "k32", "c的"}
        << QStringLiteral("人") << 8 << QStringLiteral("2.00");
    QTest::newRow("key presses without an input method")
        << QStringList{"k65", "ta", "k66", "tb", "k67", "tc", "k68", "td", "k69", "te"} << QStringLiteral("b")
        << 4 << QStringLiteral("1.00");
}

void TestTypingSession::firstCommitAfterTheRestart()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, firstCommit);
    QFETCH(int, keys);
    QFETCH(QString, codeLength);
    SessionRig rig;
    rig.start();
    // One character more than typed, so that the session stays open.
    rig.session->loadText(1, QStringLiteral("测试"), QStringLiteral("工人地一的在abcdef"));
    // The first character of each step picks the action and the rest is its argument: a key code,
    // a composition or the text to commit or press.
    for (const QString &step : steps) {
        const QString rest = step.mid(1);
        switch (step.at(0).unicode()) {
        case 'k':
            rig.keys({rest.toInt()});
            break;
        case 'p':
            rig.compose(rest);
            break;
        case 'c':
            rig.commit(rest);
            break;
        default:
            // The letter is turned into its key code by its offset from Qt::Key_A, so b becomes
            // Key_B; when press returns false the same text is inserted into the area directly
            // instead.
            if (!rig.press(Qt::Key_A + rest.at(0).unicode() - 'a', rest))
                rig.area.insert(rest);
        }
    }
    // All three rows type five characters, so the position is 5 whatever the input path.
    QCOMPARE(rig.session->position(), 5);
    QCOMPARE(rig.session->eventFilter().firstCommit(), firstCommit);
    // Running a full minute gives enough elapsed time for the speed to be a stable per-minute
    // value.
    rig.clock.runFor(60000);
    QCOMPARE(rig.session->keyMonitor().counters().keys, keys);
    // Five characters typed, the first commit not counted: the speed comes from four.
    QCOMPARE(rig.session->metrics().countedCharacters(), 4);
    QCOMPARE(rig.session->metrics().codeLengthText(), codeLength);
    // The expected speed is computed the same way as the metrics: 4 counted characters divided by
    // elapsed minutes, formatted to two decimals.
    QCOMPARE(rig.session->metrics().speedText(),
             SessionMetrics::fixed2(4 / (rig.session->elapsedMs() / 60000.0)));
}

void TestTypingSession::pagingThroughAText()
{
    SessionRig rig(smallPages());
    rig.start();
    rig.session->loadText(1, QStringLiteral("字母"), kLetters);
    // Page 1 shows P + A characters; the remaining text starts P − B characters in.
    QCOMPARE(rig.session->referenceText(), QStringLiteral("abcdefghijklm"));
    // The remaining text begins at index 8, the letter i, which is where page 2 will start.
    QCOMPARE(rig.session->currentText().remaining, QStringLiteral("ijklmnopqrst"));

    // Ten letters fill page 1 and turn the page; the look-back letters i and j stay in the typing
    // area.
    rig.commitEach(QStringLiteral("abcdefghij"));
    QCOMPARE(rig.session->page(), 2);
    QCOMPARE(rig.session->referenceText(), QStringLiteral("ijklmnopqrst"));
    QCOMPARE(rig.area.text(), QStringLiteral("ij")); // the look-back stays typed
    // Only the 8 characters before the look-back are booked as typed so far.
    QCOMPARE(rig.session->typedSoFar(), QStringLiteral("abcdefgh"));
    rig.commit(QStringLiteral("k"));
    // The position counts the 8 booked characters plus the 3 letters on the new page, i, j and k.
    QCOMPARE(rig.session->position(), 8 + 3);

    // Page 2 is full after i through r; page 3 starts 8 further on, at index 16, and shows the
    // last four letters.
    rig.commitEach(QStringLiteral("lmnopqr"));
    QCOMPARE(rig.session->page(), 3);
    QCOMPARE(rig.session->referenceText(), QStringLiteral("qrst"));
    QCOMPARE(rig.area.text(), QStringLiteral("qr"));
    QCOMPARE(rig.session->typedSoFar(), QStringLiteral("abcdefghijklmnop"));

    // Typing the last two letters reaches position 20, the full length of the text.
    rig.commitEach(QStringLiteral("st"));
    QCOMPARE(rig.session->position(), 20);
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
    QCOMPARE(rig.session->typedSoFar(), kLetters);
    QCOMPARE(rig.session->wrongCount(), 0);
}

void TestTypingSession::textOfExactlyOnePage()
{
    SessionRig rig(smallPages());
    rig.start();
    // Exactly one page of text must not turn the page when its last character is typed.
    rig.session->loadText(1, QStringLiteral("字母"), kLetters.left(10));
    rig.commitEach(kLetters.left(10));
    QCOMPARE(rig.session->page(), 1);
    QCOMPARE(rig.session->position(), 10);
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
}

void TestTypingSession::onePastThePageCarriesTheLookBack()
{
    SessionRig rig(smallPages());
    rig.start();
    // Eleven letters: page 2 still opens after ten and carries the look-back, so its reference is
    // just i, j and k.
    rig.session->loadText(1, QStringLiteral("字母"), kLetters.left(11));
    rig.commitEach(kLetters.left(10));
    QCOMPARE(rig.session->page(), 2);
    QCOMPARE(rig.session->referenceText(), QStringLiteral("ijk"));
    QCOMPARE(rig.area.text(), QStringLiteral("ij"));
    rig.commit(QStringLiteral("k"));
    QCOMPARE(rig.session->position(), 11);
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
    QCOMPARE(rig.session->typedSoFar(), kLetters.left(11));
}

void TestTypingSession::lookAheadUnderline()
{
    SessionRig rig(smallPages());
    rig.start();
    // The markup signal carries the underline range in arguments 1 and 2.
    QSignalSpy markup(rig.session.get(), &TypingSession::referenceMarkupChanged);
    rig.session->loadText(1, QStringLiteral("字母"), kLetters);
    rig.commit(QStringLiteral("a"));
    QVERIFY(!markup.isEmpty());
    // The underline runs from index 10 to 13 on page 1, the three look-ahead characters beyond the
    // page length.
    QCOMPARE(markup.last().at(1).toInt(), 10);
    QCOMPARE(markup.last().at(2).toInt(), 13);
}

void TestTypingSession::trimmingAtTheCursor()
{
    SessionRig rig;
    rig.start();
    // A five-character text makes the page length 5, so overlong commits must be cut.
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem.left(5));
    rig.commit(QStringLiteral("春"));
    // Six characters are committed where only four remain; the extras are dropped and the cursor
    // stays at the end.
    rig.commit(QStringLiteral("眠不觉晓处处"));
    QCOMPARE(rig.area.text(), QStringLiteral("春眠不觉晓"));
    QCOMPARE(rig.area.cursorPosition(), 5);
    QCOMPARE(rig.session->position(), 5);
}

void TestTypingSession::trimmingInTheMiddle()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem.left(5));
    rig.commit(QStringLiteral("春"));
    rig.commit(QStringLiteral("眠"));
    // Moving the cursor inside the text shows that trimming removes the inserted excess before the
    // cursor, not the tail.
    rig.area.setCursorPosition(1);
    rig.commit(QStringLiteral("XYZW"));
    // "春XYZW眠" is one longer than the page: the W just inserted before the cursor goes.
    QCOMPARE(rig.area.text(), QStringLiteral("春XYZ眠"));
    // Of XYZW only XYZ remain, so the cursor sits right after Z at 4.
    QCOMPARE(rig.area.cursorPosition(), 4);
}

void TestTypingSession::liveWrongCountAndMarkup()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commit(QStringLiteral("春"));
    // The second character is wrong against the reference, so the live count becomes 1.
    rig.commit(QStringLiteral("眼"));
    QCOMPARE(rig.session->liveWrongCount(), 1);
    // The wrong-text accessor lists the expected reference character, not the typed one.
    QCOMPARE(rig.session->currentPageWrongText(), QStringLiteral("眠"));
    // Typed characters sit in a grey span, with the wrong one nested in a red span; the untyped
    // rest of the reference stays plain.
    QCOMPARE(rig.session->referenceHtml(),
             QStringLiteral(
                 "<span style='background-color:#ccc;float;'>春<span style='background-color:#FF3030;'>眠"
                 "</span></span>不觉晓处处闻啼鸟"));
    // After a backspace and the right character the live count drops back to 0.
    rig.backspace();
    rig.commit(QStringLiteral("眠"));
    QCOMPARE(rig.session->liveWrongCount(), 0);
}

void TestTypingSession::wrongLastCharacterKeepsTheSessionOpen()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commitEach(kPoem.left(9));
    // The last character is wrong, so the session must stay open even though the position reaches
    // the end.
    rig.commit(QStringLiteral("乌"));
    // Three ticks pass with the wrong last character and the session stays open while the clock
    // keeps running.
    rig.clock.ticks(3);
    QVERIFY(!rig.session->isFinished());
    QVERIFY(rig.clock.isTicking());
    rig.backspace();
    rig.commit(QStringLiteral("鸟"));
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
    // After the correct last character and a tick, the session ends and the typing area becomes
    // read-only.
    QVERIFY(rig.area.isReadOnly());
    // The repeated end checks booked the last input only once: 10 characters.
    QCOMPARE(rig.records->todayCharacters(), 10 + 1);
}

void TestTypingSession::emptyFirstPageRestarts()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commit(QStringLiteral("春"));
    // A key is counted after the start so the restart can be seen to clear it.
    rig.keys({65});
    rig.commit(QStringLiteral("眠"));
    rig.clock.ticks(2);
    // Emptying the typing area on the first page restarts: the clock stops and position, keys and
    // elapsed time all return to zero.
    rig.backspace();
    rig.backspace();
    QVERIFY(!rig.clock.isTicking());
    QCOMPARE(rig.session->position(), 0);
    QCOMPARE(rig.session->keyMonitor().counters().keys, 0);
    QCOMPARE(rig.session->elapsedMs(), 0);
}

void TestTypingSession::emptyLaterPageDoesNotRestart()
{
    SessionRig rig(smallPages());
    rig.start();
    rig.session->loadText(1, QStringLiteral("字母"), kLetters);
    rig.commitEach(QStringLiteral("abcdefghij"));
    QCOMPARE(rig.session->page(), 2);
    // On page 2 the two look-back letters can be deleted without a restart; the 8 booked
    // characters of page 1 keep the position at 8.
    rig.backspace();
    rig.backspace();
    QCOMPARE(rig.area.text(), QString());
    QCOMPARE(rig.session->page(), 2);
    QVERIFY(rig.clock.isTicking());
    QCOMPARE(rig.session->position(), 8);
}

void TestTypingSession::pauseAndResume()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commit(QStringLiteral("春"));
    // Ten ticks of 93 ms give the 930 ms checked below.
    rig.clock.ticks(10);
    rig.session->stopSlot();
    QVERIFY(rig.session->isPaused());
    QCOMPARE(rig.session->titleText(), QStringLiteral("墨竹跟打器[暂停]"));
    QCOMPARE(rig.session->elapsedMs(), 930);
    // Five seconds pass while paused; none of it is added to the elapsed time.
    rig.clock.advance(5000);
    // Committing resumes the session and removes the pause mark from the title.
    rig.commit(QStringLiteral("眠"));
    QVERIFY(!rig.session->isPaused());
    QCOMPARE(rig.session->titleText(), QStringLiteral("墨竹跟打器"));
    rig.clock.tick();
    // The pause does not count: 930 ms before it and one tick after.
    QCOMPARE(rig.session->timeText(), QStringLiteral("00:01.023"));
}

void TestTypingSession::pauseWhileIdleShowsNoPauseMark()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    // Nothing has been typed yet, so stopping neither pauses nor marks the title.
    rig.session->stopSlot();
    QVERIFY(!rig.session->isPaused());
    QCOMPARE(rig.session->titleText(), QStringLiteral("墨竹跟打器"));
}

void TestTypingSession::focusOutPauses()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commit(QStringLiteral("春"));
    // Losing focus pauses the session and clears the key monitor's focus mark.
    rig.session->focusOut();
    QVERIFY(rig.session->isPaused());
    QVERIFY(!rig.session->keyMonitor().focusMark());
    // Keys arriving while focus is out are not counted.
    rig.keys({65});
    QCOMPARE(rig.session->keyMonitor().counters().keys, 0);
    rig.session->focusIn();
    QVERIFY(rig.session->keyMonitor().focusMark());
}

void TestTypingSession::minutesKeepCountingPastAnHour()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commit(QStringLiteral("春"));
    // The 93 ms subtracted here is added back by the tick below, so the elapsed time is exactly 75
    // × 60000 + 3120 = 4503120 ms.
    rig.clock.advance(75 * 60000 + 3120 - 93);
    rig.clock.tick();
    // Minutes are not folded into hours, so 75 minutes show as 75.
    QCOMPARE(rig.session->timeText(), QStringLiteral("75:03.120"));
    // The elapsed text is the raw millisecond count.
    QCOMPARE(rig.session->elapsedText(), QStringLiteral("4503120"));
}

void TestTypingSession::timeModeEndsAfterTheLimit()
{
    SessionRig rig;
    // Time mode is turned on with the default limit, which the first notice below shows as 300 s.
    rig.settings.Jsms = true;
    rig.start();
    QSignalSpy notices(rig.session.get(), &TypingSession::titleNotice);
    // A doubled poem cannot be finished inside the limit, so only time can end the session.
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem + kPoem);
    // The fourth character is typed wrong on purpose for the wrong-character checks at the end.
    rig.commitEach(QStringLiteral("春眠不绝晓处处闻啼鸟"));
    // After one tick, 93 ms, the notice still shows all 300 s left.
    rig.clock.tick();
    QCOMPARE(notices.last().at(0).toString(), QStringLiteral("计时模式：剩余 300s"));
    rig.clock.advance(299000);
    rig.clock.tick();
    QVERIFY(!rig.session->isFinished());
    // 299.186 s: 0 s are left only once 300 whole seconds passed.
    QCOMPARE(notices.last().at(0).toString(), QStringLiteral("计时模式：剩余 1s"));
    // Two more seconds cross the 300 s limit and end the session.
    rig.clock.runFor(2000);
    QVERIFY(rig.session->isFinished());
    // The session ends within one tick of the limit: at least 300000 ms and under 300093 ms.
    QVERIFY(rig.session->elapsedMs() >= 300000);
    QVERIFY(rig.session->elapsedMs() < 300093);
    // Only the typed half is compared.
    QCOMPARE(rig.session->wrongCount(), 1);
    QCOMPARE(rig.session->wrongExpected(), QStringLiteral("觉"));
    QCOMPARE(rig.session->wrongTyped(), QStringLiteral("绝"));
}

void TestTypingSession::clockMovedBackwardsRestarts()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commitEach(QStringLiteral("春眠"));
    rig.clock.ticks(3);
    // Setting the clock back one second mid-session shows the message box and restarts: position
    // 0, empty area, clock stopped.
    rig.clock.setNow(rig.clock.now().addSecs(-1));
    rig.clock.tick();
    QCOMPARE(rig.boxes.infos, QStringList{QStringLiteral("跟打过程中不可更改系统时间！本次成绩无效！")});
    QCOMPARE(rig.session->position(), 0);
    QCOMPARE(rig.area.text(), QString());
    QVERIFY(!rig.clock.isTicking());
}

void TestTypingSession::dateChangeAtMidnight()
{
    SessionRig rig;
    // The run starts one second before midnight so the date changes while typing.
    rig.clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)));
    // Stored counts before the run: 50 characters today and 900 in total.
    rig.store->setValue(QStringLiteral("MzConfig/TempJilu"), 50);
    rig.store->setValue(QStringLiteral("MzConfig/Jilu"), 900);
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commitEach(QStringLiteral("春眠不"));
    // Three committed characters are booked at once: 50 + 3 = 53.
    QCOMPARE(rig.records->todayCharacters(), 53);
    // Running 1.5 s passes midnight, which resets today's count.
    rig.clock.runFor(1500);
    // After midnight today's characters are those this run booked.
    QCOMPARE(rig.records->lastSeenDate(), QDate(2026, 3, 15));
    QCOMPARE(rig.records->todayCharacters(), 3);
    // The total keeps counting across the date change: 900 + 3 = 903.
    QCOMPARE(rig.records->totalCharacters(), 903);
    // The stored value for today is rewritten to match the new day's count.
    QCOMPARE(rig.store->value(QStringLiteral("MzConfig/TempJilu")).toInt(), 3);
    // The date change alone does not stop the clock.
    QVERIFY(rig.clock.isTicking());
}

void TestTypingSession::blindModeRevealsErrorsAtTheEnd()
{
    SessionRig rig;
    // Blind mode is chosen through the setting before start, not through mdSlot.
    rig.settings.Pattern = TypingSession::Blind;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem.left(3));
    rig.commit(QStringLiteral("春"));
    rig.commit(QStringLiteral("棉"));
    // While blind typing is in progress the wrong character is not painted red.
    QVERIFY(!rig.session->referenceHtml().contains(QStringLiteral("#FF3030")));
    // Typing the last character reveals the errors and marks the wrong one in red.
    rig.commit(QStringLiteral("不"));
    QVERIFY(rig.session->blindRevealed());
    QVERIFY(rig.session->referenceHtml().contains(
        QStringLiteral("<span style='background-color:#FF3030;'>眠</span>")));
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
}

void TestTypingSession::listenModeEndsWhateverTheLastCharacter()
{
    SessionRig rig;
    rig.start();
    // Listen mode hides the reference before any text is loaded.
    rig.session->enterListenMode();
    QVERIFY(!rig.session->referenceVisible());
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem.left(3));
    // The same three characters in a different order: every position mismatches, but every
    // character is present.
    rig.commitEach(QStringLiteral("眠不春"));
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
    QVERIFY(rig.session->referenceVisible());
    // Three positional mismatches, but every character was typed: nothing is wrong.
    QCOMPARE(rig.session->wrongExpected(), QStringLiteral("春眠不"));
    QCOMPARE(rig.session->wrongCount(), 0);
    QVERIFY(!rig.session->longLine().contains(QStringLiteral("错字")));
    // The long result line names the mode at its end.
    QVERIFY(rig.session->longLine().endsWith(QStringLiteral(" 听打模式")));
}

void TestTypingSession::tournamentRefusesPauseAndRetype()
{
    SessionRig rig;
    rig.start();
    QSignalSpy notices(rig.session.get(), &TypingSession::titleNotice);
    // The tournament segment number switches on the tournament rules for pause and retype.
    rig.session->loadText(TypingSession::kTournamentSegment, QStringLiteral("锦标赛"), kPoem);
    rig.session->setCertified(true);
    rig.commit(QStringLiteral("春"));
    // The pause is refused, and the notice's second argument is -1.
    rig.session->doStopSlot();
    QVERIFY(!rig.session->isPaused());
    QCOMPARE(notices.last().at(0).toString(),
             QStringLiteral("锦标赛暂未结束，暂停模式禁用！载入任意文本可结束比赛"));
    QCOMPARE(notices.last().at(1).toInt(), -1);
    // The retype is refused too, so the typed character stays and the position stays at 1.
    rig.session->doResetSlot();
    QCOMPARE(rig.session->position(), 1);
    QCOMPARE(notices.last().at(0).toString(),
             QStringLiteral("锦标赛暂未结束，不可重打！载入任意文本可结束比赛"));
}

void TestTypingSession::finishedTournamentRetypeInstallsTheStartupText()
{
    SessionRig rig;
    // The startup title and text given here are what a retype installs after a finished
    // tournament.
    rig.start(QStringLiteral("快捷键介绍"), QStringLiteral("F3重打 F4载文"));
    rig.session->loadText(TypingSession::kTournamentSegment, QStringLiteral("锦标赛"), kPoem);
    rig.session->setCertified(true);
    rig.commitEach(kPoem);
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
    // Finishing a certified tournament text runs the allowResultUpload hook and marks the text as
    // a whole article.
    QVERIFY(rig.hooks.calls.contains(QStringLiteral("allowResultUpload")));
    QVERIFY(rig.session->currentText().wholeArticle);
    // Retyping now installs the startup text as segment 1, with its space removed.
    rig.session->doResetSlot();
    QCOMPARE(rig.session->currentText().title, QStringLiteral("快捷键介绍"));
    QCOMPARE(rig.session->currentText().segmentLabel(), QStringLiteral("第1段"));
    QCOMPARE(rig.session->currentText().fullText, QStringLiteral("F3重打F4载文"));
    QVERIFY(!rig.session->isFinished());
}

void TestTypingSession::leavingListenModeInstallsTheStartupText()
{
    SessionRig rig;
    rig.start(QStringLiteral("快捷键介绍"), QStringLiteral("F3重打"));
    rig.session->enterListenMode();
    rig.session->loadText(3, QStringLiteral("听打"), kPoem);
    // Earlier hook calls are cleared so that the first call recorded below is the first one made
    // by gdSlot.
    rig.hooks.calls.clear();
    rig.session->gdSlot();
    // Playback is stopped before anything else happens on leaving listen mode.
    QCOMPARE(rig.hooks.calls.first(), QStringLiteral("stopPlayback"));
    QCOMPARE(rig.session->currentText().title, QStringLiteral("快捷键介绍"));
    // Leaving listen mode returns to type-along with the reference visible again.
    QCOMPARE(rig.session->mode(), int(TypingSession::TypeAlong));
    QVERIFY(rig.session->referenceVisible());
}

void TestTypingSession::modeSelection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("menuTitle");
    QTest::addColumn<bool>("referenceVisible");
    QTest::addColumn<bool>("blindColours");
    // The mode numbers 0, 1 and 2 match the gd, zy and md slots chosen in modeSelection.
    QTest::newRow("type-along") << 0 << "模式" << true << false;
    QTest::newRow("free") << 1 << "自由模式" << false << false;
    QTest::newRow("blind") << 2 << "盲打模式" << true << true;
}

void TestTypingSession::modeSelection()
{
    QFETCH(int, mode);
    SessionRig rig;
    rig.start();
    QSignalSpy modes(rig.session.get(), &TypingSession::modeChanged);
    QSignalSpy colours(rig.session.get(), &TypingSession::colourSchemeRequested);
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commit(QStringLiteral("春"));
    // The mode number picks the slot, so each row exercises one menu action.
    if (mode == 0)
        rig.session->gdSlot();
    else if (mode == 1)
        rig.session->zySlot();
    else
        rig.session->mdSlot();
    QCOMPARE(rig.session->mode(), mode);
    // The chosen mode is written back to the Pattern setting and the settingsChanged hook runs.
    QCOMPARE(rig.settings.Pattern, mode);
    QVERIFY(rig.hooks.calls.contains(QStringLiteral("settingsChanged")));
    QCOMPARE(modes.count(), 1);
    // QTEST compares against the column of the current data row; argument 1 of modeChanged is the
    // menu title.
    QTEST(modes.at(0).at(1).toString(), "menuTitle");
    QTEST(rig.session->referenceVisible(), "referenceVisible");
    // Only blind mode asks for the blind colour scheme.
    QTEST(colours.last().at(0).toBool(), "blindColours");
    // The session restarted.
    QCOMPARE(rig.session->position(), 0);
    QCOMPARE(rig.area.text(), QString());
}

void TestTypingSession::retypeAfterAFinishedSession()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commitEach(kPoem);
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
    // Column 3 of the first result row reads 10 for the ten-character text.
    QCOMPARE(rig.session->resultTable().cell(0, 3), QStringLiteral("10"));
    rig.session->doResetSlot();
    // Retyping a finished session runs the offerChallengeContinuation hook and moves on to result
    // row 1.
    QVERIFY(rig.hooks.calls.contains(QStringLiteral("offerChallengeContinuation")));
    QCOMPARE(rig.session->resultRow(), 1);
    QCOMPARE(rig.session->retypeCount(), 1);
    // The first row keeps its result after the retype.
    QCOMPARE(rig.session->resultTable().cell(0, 3), QStringLiteral("10"));
    QVERIFY(!rig.area.isReadOnly());
    rig.commit(QStringLiteral("春"));
    rig.commit(QStringLiteral("眠"));
    rig.clock.tick();
    // Column 12 reads 1 on the new row, written while retypeCount is 1, and 0 on the first row.
    QCOMPARE(rig.session->resultTable().cell(1, 12), QStringLiteral("1"));
    QCOMPARE(rig.session->resultTable().cell(0, 12), QStringLiteral("0"));
}

void TestTypingSession::clearingTheResultTable()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commitEach(kPoem);
    rig.clock.tick();
    rig.session->doResetSlot();
    // The wide speed column is switched on so that clearing can be seen to reset column 0's width.
    rig.session->resultTable().useWideSpeedColumn();
    // Answering no to the question leaves both result rows untouched.
    rig.boxes.questionAnswer = false;
    rig.session->qkSlot();
    QCOMPARE(rig.session->resultTable().rowCount(), 2);
    rig.boxes.questionAnswer = true;
    // Answering yes empties the table, returns to row 0 and sets column 0 to a width of 90.
    rig.session->qkSlot();
    QCOMPARE(rig.boxes.questions.last(), QStringLiteral("是否清空成绩栏？"));
    QCOMPARE(rig.session->resultRow(), 0);
    QCOMPARE(rig.session->resultTable().cell(0, 3), QString());
    QCOMPARE(rig.session->resultTable().columnWidth(0), 90);
}

void TestTypingSession::returnRunsThePauseShortcutHook()
{
    SessionRig rig;
    rig.start();
    QSignalSpy shortcuts(rig.session.get(), &TypingSession::enterShortcut);
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commit(QStringLiteral("春"));
    // Return is consumed by the press, not inserted into the text, and emits enterShortcut with
    // Kjzt.
    QVERIFY(rig.press(Qt::Key_Return, QStringLiteral("\r")));
    QCOMPARE(rig.area.text(), QStringLiteral("春"));
    QCOMPARE(shortcuts.count(), 1);
    QCOMPARE(shortcuts.at(0).at(0).toString(), QStringLiteral("Kjzt"));
}

void TestTypingSession::progressDisplay()
{
    SessionRig rig;
    rig.start();
    // After one of three characters the progress is 33.33%, and the progress value is the
    // whole-number part, 33.
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem.left(3));
    rig.commit(QStringLiteral("春"));
    QCOMPARE(rig.session->countText(), QStringLiteral("总字数: 3"));
    QCOMPARE(rig.session->progressText(), QStringLiteral("进度: 33.33%"));
    QCOMPARE(rig.session->progressValue(), 33);
    // Free mode restarts with no reference text, so the count follows what is typed and the title
    // is empty.
    rig.session->zySlot();
    rig.commitEach(QStringLiteral("任意"));
    QCOMPARE(rig.session->countText(), QStringLiteral("总字数: 2"));
    QCOMPARE(rig.session->statusTitleText(), QStringLiteral("标题: "));
    QCOMPARE(rig.session->position(), 2);
}

void TestTypingSession::installingATextRefreshesTheCount_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("progress");
    // loadText restarts first; a bare install keeps the position typed so far.
    QTest::newRow("loadText") << QStringLiteral("loadText") << QStringLiteral("进度: 0.00%");
    QTest::newRow("setCurrentText") << QStringLiteral("setCurrentText") << QStringLiteral("进度: 20.00%");
    QTest::newRow("published segment") << QStringLiteral("segment") << QStringLiteral("进度: 20.00%");
}

void TestTypingSession::installingATextRefreshesTheCount()
{
    QFETCH(QString, way);
    QFETCH(QString, progress);
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commit(QStringLiteral("春"));
    QCOMPARE(rig.session->countText(), QStringLiteral("总字数: 10"));

    // What the window reads each time it is told to redraw the count.
    QStringList shown;
    // The lambda records the count and progress each time progressChanged fires, so the last entry
    // is what the window would show.
    QObject::connect(rig.session.get(), &TypingSession::progressChanged, rig.session.get(), [&] {
        shown << rig.session->countText() + QLatin1Char(' ') + rig.session->progressText();
    });
    const QString next = QStringLiteral("床前明月光");
    if (way == QLatin1String("loadText")) {
        rig.session->loadText(2, QStringLiteral("静夜思"), next);
    } else if (way == QLatin1String("segment")) {
        rig.session->setSegment(2, QStringLiteral("静夜思"));
        rig.session->setCurrentText(next);
    } else {
        rig.session->setCurrentText(next);
    }
    QCOMPARE(rig.session->currentText().totalLength, 5);
    QVERIFY(!shown.isEmpty());
    // Position 1 over 5 characters gives 20%; loadText restarts first and so gives 0%.
    QCOMPARE(shown.last(), QStringLiteral("总字数: 5 ") + progress);
}

void TestTypingSession::freeModeTimeLimitEndsTheSession()
{
    SessionRig rig;
    rig.settings.Jsms = true;
    // Time mode with a 2 s limit, checked here in free mode.
    rig.settings.Jsmstime = 2;
    rig.start();
    // Free mode starts without loading any text.
    rig.session->zySlot();
    rig.commitEach(QStringLiteral("随意打"));
    // Three seconds are enough to cross the 2 s limit; the session ends and the clock stops.
    rig.clock.runFor(3000);
    QVERIFY(!rig.clock.isTicking());
    // Exactly one result box is shown, and its text ends with the free-mode label.
    QCOMPARE(rig.boxes.results.size(), 1);
    QVERIFY(rig.boxes.results.first().endsWith(QStringLiteral(" 自由模式")));
    // 2 s are the first 22 ticks past 2000 ms: 22 × 93 = 2046.
    QVERIFY(rig.boxes.results.first().contains(QStringLiteral(" 时间00:02.046")));
}

void TestTypingSession::collectionsFollowTheTyping()
{
    SessionRig rig;
    // Both collections are turned on so that wrong and slow characters are gathered while typing.
    rig.settings.CuoZiSj = true;
    rig.settings.ManZiSj = true;
    rig.start();
    rig.session->loadText(1, QStringLiteral("春晓"), kPoem);
    rig.commit(QStringLiteral("春"));
    // The two ticks put some time between the first two commits.
    rig.clock.ticks(2);
    rig.commit(QStringLiteral("棉"));
    // The wrong collection takes the expected character, not the typed one.
    QCOMPARE(rig.session->collections().wrong(), QStringLiteral("眠"));
    // 1 character 2 s after the previous growth: 30 per minute, slow at the limit of 60.
    rig.clock.advance(2000);
    rig.commit(QStringLiteral("不"));
    QCOMPARE(rig.session->collections().slow(), QStringLiteral("不"));
}

// Qt's test main builds a core application with no GUI and runs every private slot of
// TestTypingSession.
QTEST_GUILESS_MAIN(TestTypingSession)
#include "tst_typingsession.moc"
