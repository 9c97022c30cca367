// The end of a session: wrong characters, 错一罚五, 错情, booking, the lines, popup and sending.
#include "fakes/sessionrig.h"

#include <QSignalSpy>
#include <QtTest>

namespace
{

const QString kPoem = QStringLiteral("春眠不觉晓处处闻啼鸟");
const QString kLongPoem = QStringLiteral("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少");

// Types typed against text in exactly one minute: the first input starts the clock, 59907 ms pass
// without a tick, every further character takes the keys A (left hand) and the space (right hand),
// and the one tick that follows brings the clock to 60000 ms and ends the session.
void typeInOneMinute(SessionRig &rig, const QString &typed)
{
    rig.commit(typed.left(1));
    rig.clock.advance(60000 - 93);
    for (int i = 1; i < typed.size(); ++i) {
        rig.keys({65, 32});
        rig.commit(typed.mid(i, 1));
    }
    rig.clock.tick();
}

} // namespace

class TestSessionCompletion : public QObject
{
    Q_OBJECT
private slots:
    void sessionWithoutErrors();
    void twoWrongCharactersCostTenCharacters();
    void twelveWrongCharactersShortenTheShortLine();
    void wrongCharactersWithoutTheErrorField();
    void popupYesSendsUploadsAndRestarts();
    void popupNoSendsNothing();
    void speedLimitSkipsThePopup();
    void systemTextMark_data();
    void systemTextMark();
    void chartInformation();
    void chartSamplesFollowTheSwitchAndTheSession();
    void freeModeCompletesOnce();
    void freeModeSendsItsOwnLineAndFigures();
    void checkSlotOnTheCopiedLine();
    void withoutLiveMetricsTheRowFillsAtTheEnd();
};

void TestSessionCompletion::sessionWithoutErrors()
{
    SessionRig rig;
    rig.start();
    QSignalSpy finished(rig.session.get(), &TypingSession::sessionFinished);
    rig.session->loadText(7, QStringLiteral("春晓"), kPoem);
    typeInOneMinute(rig, kPoem);
    QVERIFY(rig.session->isFinished());
    QCOMPARE(finished.count(), 1);

    // 9 counted characters (the first commit "眠" is not counted) in one minute; 18 keys in 60 s.
    const QString body =
        QStringLiteral("第7段 速度9.00 击键0.30 码长2.00 字数10 时间01:00.000 回改0 退格0 回车0 键数18 "
                       "选重0 键准100.00% 键法100.00% 重打0 打词0.00% 峰值9/0.3/2");
    // MD5(body) starts fa323; HMAC-SHA1 of "7-9.00-0.30-2.00" ends 924dadc1.
    const QString line = body + QStringLiteral(" 校检:fa323 哈希924dadc1 墨竹跟打器v1.68");
    QCOMPARE(rig.session->longLine(), line);
    QCOMPARE(rig.session->shortLine(), line);
    QCOMPARE(rig.clipboard.text(), line);
    QCOMPARE(rig.session->finalSpeed(), QStringLiteral("9.00"));

    const QStringList row = {"9.00", "0.30", "2.00",    "10",      "01:00.000", "0",     "0", "0",
                             "18",   "0",    "100.00%", "100.00%", "0",         "0.00%", "0"};
    for (int column = 0; column < ResultTable::kColumns; ++column)
        QCOMPARE(rig.session->resultTable().cell(0, column), row.at(column));
    // Colour coding: a code length of 2.00 is green, speed and keystrokes are below every mark.
    QCOMPARE(rig.session->resultTable().cellColour(0, 0), QString());
    QCOMPARE(rig.session->resultTable().cellColour(0, 1), QString());
    QCOMPARE(rig.session->resultTable().cellColour(0, 2), QStringLiteral("green"));
    QCOMPARE(rig.session->speedCaption(), QStringLiteral("速度:9.00"));
    QCOMPARE(rig.session->keystrokesCaption(), QStringLiteral("击键:0.30"));
    QCOMPARE(rig.session->codeLengthCaption(), QStringLiteral("码长:2.00"));

    // Booked: 10 characters today, 18 keys, 10 characters, 60 s.
    QCOMPARE(rig.records->labelText(), QStringLiteral("打字记录: 10/10/1天"));
    QCOMPARE(rig.records->totalKeys(), 18);
    QCOMPARE(rig.records->totalCounted(), 10);
    QCOMPARE(rig.records->totalSeconds(), 60.0);
    QCOMPARE(rig.records->averageKeystrokesCaption(), QStringLiteral("平均击键: 0.30"));
    QCOMPARE(rig.records->averageCodeLengthCaption(), QStringLiteral("平均码长: 1.80"));

    QCOMPARE(rig.hooks.calls,
             (QStringList{"textLoaded", "uploadRecord:0", "send", "autoUploadCheck", "autoSegment:0"}));
    QCOMPARE(rig.hooks.sent, QStringList{line});
    QVERIFY(rig.area.isReadOnly());
}

void TestSessionCompletion::twoWrongCharactersCostTenCharacters()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(7, QStringLiteral("春晓"), kLongPoem);
    QString typed = kLongPoem;
    typed[3] = QChar(0x7EDD);  // 绝 for 觉
    typed[12] = QChar(0x5C01); // 封 for 风
    typeInOneMinute(rig, typed);
    QCOMPARE(rig.session->wrongCount(), 2);
    QCOMPARE(rig.session->wrongExpected(), QStringLiteral("觉风"));
    QCOMPARE(rig.session->wrongTyped(), QStringLiteral("绝封"));
    // (19 − 5 × 2) characters in one minute.
    QCOMPARE(rig.session->finalSpeed(), QStringLiteral("9.00"));
    QCOMPARE(rig.session->speedCaption(), QStringLiteral("速度:9.00/19.00"));
    QCOMPARE(rig.session->resultTable().cell(0, 0), QStringLiteral("9.00/19.00"));
    QCOMPARE(rig.session->resultTable().cell(0, 14), QStringLiteral("2"));
    const QString body = QStringLiteral(
        "第7段 速度9.00/19.00 击键0.63 码长2.00 字数20 时间01:00.000 回改0 退格0 回车0 键数38 选重0 "
        "键准100.00% 键法100.00% 重打0 打词0.00% 峰值19/0.63/2 错字2 错情[觉风√ 绝封×][错一罚五]");
    const QString line = body + QStringLiteral(" 校检:61e33 哈希a6409469 墨竹跟打器v1.68");
    QCOMPARE(rig.session->longLine(), line);
    QCOMPARE(rig.session->shortLine(), line);
    QCOMPARE(rig.session->resultTable().columnWidth(0), 130); // "9.00/19.00" is longer than 8
    QCOMPARE(rig.session->resultTable().columnWidth(1), 86);
    QVERIFY(rig.hooks.calls.contains(QStringLiteral("autoSegment:2")));
}

void TestSessionCompletion::twelveWrongCharactersShortenTheShortLine()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(7, QStringLiteral("春晓"), kLongPoem);
    typeInOneMinute(rig, QString(12, QLatin1Char('X')) + kLongPoem.mid(12));
    QCOMPARE(rig.session->wrongCount(), 12);
    const QString body =
        QStringLiteral("第7段 速度-41.00/19.00 击键0.63 码长2.00 字数20 时间01:00.000 回改0 退格0 回车0 "
                       "键数38 选重0 键准100.00% 键法100.00% 重打0 打词0.00% 峰值19/0.63/2 错字12");
    const QString tail = QStringLiteral(" 校检:f6196 哈希6012db55 墨竹跟打器v1.68");
    QCOMPARE(rig.session->longLine(),
             body + QStringLiteral(" 错情[春眠不觉晓处处闻啼鸟夜来√ XXXXXXXXXXXX×][错一罚五]") + tail);
    // The short line keeps the 校检 of the long one, so it no longer passes the check.
    QCOMPARE(rig.session->shortLine(),
             body + QStringLiteral(" 错情[春眠不觉晓处处闻啼鸟...√ XXXXXXXXXX...×][错一罚五]") + tail);
    QCOMPARE(ResultLine::check(rig.session->shortLine()), ResultLine::Verdict::Forged);
    QCOMPARE(ResultLine::check(rig.session->longLine()), ResultLine::Verdict::Genuine);
}

void TestSessionCompletion::wrongCharactersWithoutTheErrorField()
{
    SessionRig rig;
    rig.settings.Cuozi = false;
    rig.start();
    rig.session->loadText(7, QStringLiteral("春晓"), kLongPoem);
    QString typed = kLongPoem;
    typed[3] = QChar(0x7EDD);
    typed[12] = QChar(0x5C01);
    typeInOneMinute(rig, typed);
    const QString line =
        QStringLiteral("第7段 速度9.00/19.00 击键0.63 码长2.00 字数20 时间01:00.000 回改0 退格0 回车0 "
                       "键数38 选重0 键准100.00% 键法100.00% 重打0 打词0.00% 峰值19/0.63/2 "
                       "校检:cb471 哈希a6409469 墨竹跟打器v1.68");
    QCOMPARE(rig.session->longLine(), line);
    QCOMPARE(rig.session->shortLine(), line);
    QVERIFY(rig.session->resultTable().isColumnHidden(14));
}

void TestSessionCompletion::popupYesSendsUploadsAndRestarts()
{
    SessionRig rig;
    rig.settings.TanChuang = true;
    rig.start();
    rig.session->loadText(7, QStringLiteral("春晓"), kPoem);
    typeInOneMinute(rig, kPoem);
    QCOMPARE(rig.boxes.results, QStringList{rig.session->shortLine()});
    QCOMPARE(rig.hooks.calls,
             (QStringList{"textLoaded", "uploadRecord:0", "send", "uploadResult", "autoSegment:0"}));
    // `GbtanChuang` restarts the text: the finished row stays and the next one is written.
    QCOMPARE(rig.session->resultRow(), 1);
    QCOMPARE(rig.session->retypeCount(), 1);
    QVERIFY(!rig.area.isReadOnly());
    // The restart cleared the metrics; the segment change still judges the finished session.
    QCOMPARE(rig.session->metrics().speed(), 0.0);
    QCOMPARE(rig.hooks.lastFigures.speed, 9.0);
    QCOMPARE(rig.hooks.lastFigures.keystrokeRate, 0.3);
    QCOMPARE(rig.hooks.lastFigures.codeLength, 2.0);
    QCOMPARE(rig.hooks.lastFigures.accuracy, 100.0);
}

void TestSessionCompletion::popupNoSendsNothing()
{
    SessionRig rig;
    rig.settings.TanChuang = true;
    rig.settings.GbtanChuang = false;
    rig.boxes.resultAnswer = false;
    rig.start();
    rig.session->loadText(7, QStringLiteral("春晓"), kPoem);
    typeInOneMinute(rig, kPoem);
    QCOMPARE(rig.boxes.results.size(), 1);
    QVERIFY(rig.hooks.sent.isEmpty());
    QVERIFY(!rig.hooks.calls.contains(QStringLiteral("uploadResult")));
    QVERIFY(rig.session->isFinished());
    QVERIFY(rig.area.isReadOnly());
}

void TestSessionCompletion::speedLimitSkipsThePopup()
{
    SessionRig rig;
    rig.settings.TanChuang = true;
    rig.settings.Limit = true;
    rig.settings.Limitsudu = 9; // the speed is exactly 9.00: not above the limit
    rig.start();
    rig.session->loadText(7, QStringLiteral("春晓"), kPoem);
    typeInOneMinute(rig, kPoem);
    QVERIFY(rig.boxes.results.isEmpty());
    QVERIFY(rig.hooks.sent.isEmpty());
    QCOMPARE(rig.hooks.calls,
             (QStringList{"textLoaded", "uploadRecord:0", "autoUploadCheck", "autoSegment:0"}));
}

void TestSessionCompletion::systemTextMark_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("upload");
    QTest::newRow("whole article") << "春晓" << true << "uploadRecord:1";
    QTest::newRow("segment of an article") << "春晓" << false << "uploadRecord:0";
    QTest::newRow("clipboard text") << "剪切板" << true << "uploadRecord:0";
    QTest::newRow("wrong-character practice") << "错字收集" << true << "uploadRecord:0";
}

void TestSessionCompletion::systemTextMark()
{
    QFETCH(QString, title);
    QFETCH(bool, whole);
    SessionRig rig;
    rig.start();
    rig.session->loadText(7, title, kPoem);
    rig.session->setWholeArticle(whole);
    typeInOneMinute(rig, kPoem);
    QTEST(rig.hooks.calls.at(1), "upload");
}

void TestSessionCompletion::chartInformation()
{
    SessionRig rig;
    rig.settings.OpenChartFlag = true;
    rig.start();
    rig.session->setLoggedInUser(QStringLiteral("小竹"));
    QSignalSpy chart(rig.session.get(), &TypingSession::updateChartInfoSignal);
    rig.session->loadText(7, QStringLiteral("春晓"), kPoem);
    typeInOneMinute(rig, kPoem);
    QCOMPARE(chart.count(), 1);
    QCOMPARE(chart.at(0).at(0).toString(),
             QStringLiteral("用户名：小竹 标题：春晓 字数：10 速度：9.00 击键：0.30 码长：2.00"));
    // One sample per computation with a positive value: the tick, the pause and the end.
    QCOMPARE(chart.at(0).at(1).toString(), QStringLiteral("9.00 9.00 9.00 "));
    QCOMPARE(chart.at(0).at(3).toString(), QStringLiteral("2.00 2.00 2.00 "));
}

void TestSessionCompletion::chartSamplesFollowTheSwitchAndTheSession()
{
    // With the chart switched off nothing is collected and the end sends nothing by itself; the
    // chart window's own request still gets the information with three empty series.
    SessionRig off;
    off.start();
    QSignalSpy quiet(off.session.get(), &TypingSession::updateChartInfoSignal);
    off.session->loadText(7, QStringLiteral("春晓"), kPoem);
    typeInOneMinute(off, kPoem);
    QVERIFY(off.session->isFinished());
    QCOMPARE(quiet.count(), 0);
    off.session->sendChartInfo();
    QCOMPARE(quiet.count(), 1);
    for (int series = 1; series <= 3; ++series)
        QCOMPARE(quiet.at(0).at(series).toString(), QString());

    // Switched on: a new text empties the series of the finished session, and an unfinished
    // session sends nothing.
    SessionRig on;
    on.settings.OpenChartFlag = true;
    on.start();
    on.session->loadText(7, QStringLiteral("春晓"), kPoem);
    typeInOneMinute(on, kPoem);
    QVERIFY(!on.session->metrics().speedSamples().isEmpty());
    QSignalSpy chart(on.session.get(), &TypingSession::updateChartInfoSignal);
    on.session->loadText(8, QStringLiteral("春晓"), kLongPoem);
    QCOMPARE(on.session->metrics().speedSamples(), QString());
    QCOMPARE(on.session->metrics().keystrokeSamples(), QString());
    QCOMPARE(on.session->metrics().codeLengthSamples(), QString());
    on.commit(kLongPoem.left(2));
    on.clock.tick();
    on.session->sendChartInfo();
    QCOMPARE(chart.count(), 0);
}

void TestSessionCompletion::freeModeCompletesOnce()
{
    SessionRig rig;
    rig.start();
    rig.session->zySlot();
    rig.session->loadText(7, QStringLiteral("自由"), kPoem);
    rig.commit(QStringLiteral("随"));
    rig.clock.advance(60000 - 93);
    rig.keys({65, 32});
    rig.commit(QStringLiteral("意"));
    rig.keys({65, 32});
    rig.commit(QStringLiteral("打"));
    rig.clock.tick();
    QVERIFY(!rig.session->isFinished()); // free mode has no end of its own
    rig.session->pauseSlot();
    rig.session->pauseSlot();
    QCOMPARE(rig.boxes.results.size(), 1);
    // 3 characters less the first commit "意" in one minute; 4 keys in 60 s.
    QVERIFY(rig.session->longLine().startsWith(
        QStringLiteral("第7段 速度2.00 击键0.07 码长2.00 字数3 时间01:00.000")));
    QVERIFY(rig.session->longLine().endsWith(QStringLiteral("墨竹跟打器v1.68 自由模式")));
    QVERIFY(!rig.session->longLine().contains(QStringLiteral("错字")));
    QCOMPARE(rig.hooks.sent.size(), 1);
    // No booking and no upload in free mode.
    QCOMPARE(rig.records->totalKeys(), 0);
    QVERIFY(!rig.hooks.calls.contains(QStringLiteral("uploadRecord:0")));
    // The finished row stays; `GbtanChuang` restarted the text.
    QCOMPARE(rig.session->resultRow(), 1);
}

void TestSessionCompletion::freeModeSendsItsOwnLineAndFigures()
{
    SessionRig rig;
    rig.settings.TanChuang = false;
    rig.start();
    // A type-along result with wrong characters comes first: its line and figures must not be sent again.
    rig.session->loadText(7, QStringLiteral("春晓"), kLongPoem);
    QString typed = kLongPoem;
    typed[3] = QChar(0x7EDD);
    typeInOneMinute(rig, typed);
    QCOMPARE(rig.session->wrongCount(), 1);
    const QString typeAlongLine = rig.clipboard.text();
    QVERIFY(typeAlongLine.contains(QStringLiteral("错字1")));

    QString clipboardAtSend;
    QString speedAtSend;
    int wrongAtSend = -1;
    rig.hooks.onSend = [&] {
        clipboardAtSend = rig.clipboard.text();
        speedAtSend = rig.session->finalSpeed();
        wrongAtSend = rig.session->wrongCount();
    };
    rig.session->zySlot();
    rig.commit(QStringLiteral("随"));
    rig.clock.advance(60000 - 93);
    rig.keys({65, 32});
    rig.commit(QStringLiteral("意"));
    rig.keys({65, 32});
    rig.commit(QStringLiteral("打"));
    rig.clock.tick();
    rig.session->pauseSlot();
    QCOMPARE(rig.hooks.sent.size(), 2);
    // The sending pastes the clipboard: it holds the free-mode line, judged on its own speed.
    QVERIFY(clipboardAtSend.endsWith(QStringLiteral(" 自由模式")));
    QCOMPARE(clipboardAtSend, rig.session->longLine());
    QVERIFY(clipboardAtSend != typeAlongLine);
    QCOMPARE(speedAtSend, QStringLiteral("2.00"));
    QCOMPARE(wrongAtSend, 0);
    QVERIFY(rig.session->wrongExpected().isEmpty());
}

void TestSessionCompletion::checkSlotOnTheCopiedLine()
{
    SessionRig rig;
    rig.start();
    rig.session->loadText(7, QStringLiteral("春晓"), kPoem);
    typeInOneMinute(rig, kPoem);
    rig.session->checkSlot();
    rig.clipboard.setText(rig.clipboard.text().replace(QStringLiteral("字数10"), QStringLiteral("字数11")));
    rig.session->checkSlot();
    rig.clipboard.setText(QStringLiteral("随便一段话"));
    rig.session->checkSlot();
    QCOMPARE(rig.boxes.infos, (QStringList{"成绩为真！", "成绩为假！", "只能识别墨竹跟打器成绩！"}));
}

void TestSessionCompletion::withoutLiveMetricsTheRowFillsAtTheEnd()
{
    SessionRig rig;
    rig.settings.ShiShi = false;
    rig.start();
    rig.session->loadText(7, QStringLiteral("春晓"), kPoem);
    rig.commitEach(QStringLiteral("春眠不"));
    rig.clock.ticks(2);
    QCOMPARE(rig.session->resultTable().cell(0, 0), QString());
    QCOMPARE(rig.session->speedCaption(), QStringLiteral("速度:"));
    rig.session->doResetSlot();
    typeInOneMinute(rig, kPoem);
    QCOMPARE(rig.session->resultTable().cell(0, 0), QStringLiteral("9.00"));
    QCOMPARE(rig.session->resultTable().cell(0, 14), QStringLiteral("0"));
    QCOMPARE(rig.session->speedCaption(), QStringLiteral("速度:9.00"));
}

QTEST_GUILESS_MAIN(TestSessionCompletion)
#include "tst_sessioncompletion.moc"
