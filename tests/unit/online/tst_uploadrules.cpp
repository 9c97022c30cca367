// The result upload rules as a table, the upload fields and the ranking links.
#include "core/app/settingsstore.h"
#include "core/online/uploadrules.h"

#include <QtTest>

namespace
{

/// A finished, logged-in session of 200 characters on a service text (segment 999), speed 80.
UploadState finishedServiceText()
{
    // Typed count equal to text length with an ended session makes the whole text typed, and both
    // speed strings are non-zero, so every row starts from a state the rules accept and changes
    // only the field it is named for.
    UploadState s;
    s.segmentNumber = 999;
    s.loggedIn = true;
    s.typedCount = 200;
    s.textLength = 200;
    s.sessionEnded = true;
    s.liveSpeedText = QStringLiteral("80.00");
    s.title = QStringLiteral("春晓");
    s.speed = QStringLiteral("80.00");
    return s;
}

// Shared by the manual refusals that end on the general upload conditions; kFinished is the quiet
// end notice that the automatic path shows instead.
const QString kConditions = QStringLiteral("上传成绩条件：跟打发文中系统文本并全文发文");
const QString kFinished = QStringLiteral("跟打结束，F3重打");

} // namespace

// Needed so that UploadState can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(UploadState)

class TestUploadRules : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void serviceSegments_data();
    void serviceSegments();
    void recordFields();
    void valuesFromAResultRow();
    void resultFields();
    void resultFieldsOfACloudGroupChallenge();
    void rankingLinks_data();
    void rankingLinks();
};

// Each row gives the state, whether the manual or the automatic path is asked, and the four
// expected verdict fields. Rows that send carry an empty notice and duration 0; most automatic
// refusals carry -1, while most manual refusals about the text carry 1000.
void TestUploadRules::rules_data()
{
    QTest::addColumn<UploadState>("state");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("send");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("allowed");

    UploadState s = finishedServiceText();
    QTest::newRow("auto: service segment uploads") << s << false << true << QString() << 0 << true;
    QTest::newRow("manual: service segment uploads") << s << true << true << QString() << 0 << true;

    s = finishedServiceText();
    // 99999 also counts as a service segment (see serviceSegments), so a cup text from the
    // clipboard uploads like a service text.
    s.segmentNumber = 99999;
    QTest::newRow("auto: cup segment from the clipboard") << s << false << true << QString() << 0 << true;

    s = finishedServiceText();
    // With participation off, the automatic path stays silent, while the manual path explains how
    // to turn it on.
    s.participate = false;
    QTest::newRow("auto: Cypm off shows nothing") << s << false << false << QString() << -1 << false;
    QTest::newRow("manual: Cypm off")
        << s << true << false
        << QStringLiteral("上传成绩需要开启参与排名功能，请在高级设置中开启！在功能选项中重新手动上传！")
        << 1000 << false;

    s = finishedServiceText();
    s.segmentNumber = 5;
    QTest::newRow("auto: local text") << s << false << false << kFinished << -1 << false;
    QTest::newRow("manual: local text") << s << true << false << kConditions << 1000 << false;
    // Time mode changes only the wording of the automatic end notice; the verdict is otherwise the
    // same.
    s.timingMode = true;
    QTest::newRow("auto: local text in time mode")
        << s << false << false << QStringLiteral("计时模式跟打结束，F3重打") << -1 << false;

    s = finishedServiceText();
    s.segmentNumber = 5;
    // A whole article on a local segment is refused with a 1000 ms notice until uploadAllowed is
    // set on the state. After that the manual path sends, and turning participation off falls back
    // to the quiet end notice.
    s.wholeArticle = true;
    QTest::newRow("auto: whole article without permission")
        << s << false << false << QStringLiteral("跟打本地文本不能上传成绩！") << 1000 << false;
    s.uploadAllowed = true;
    QTest::newRow("manual: whole article allowed") << s << true << true << QString() << 0 << true;
    s.participate = false;
    // Here send is false while uploadAllowed stays true, so callers must read the two fields
    // separately.
    QTest::newRow("auto: whole article with Cypm off") << s << false << false << kFinished << -1 << true;

    s = finishedServiceText();
    s.certified = true;
    QTest::newRow("auto: certified but not whole") << s << false << false << kFinished << -1 << false;

    s = finishedServiceText();
    s.loggedIn = false;
    QTest::newRow("logged out") << s << false << false << QStringLiteral("上传成绩需要登录帐号！") << -1
                                << true;

    // 150 of 200 characters and the session still running: the missing end is reported before
    // anything else.
    s = finishedServiceText();
    s.typedCount = 150;
    s.sessionEnded = false;
    QTest::newRow("not finished") << s << true << false << QStringLiteral("跟打结束后才能上传成绩！") << -1
                                  << true;
    // In time mode the complaint turns to the whole text not being typed, and once the session has
    // ended the notice names time mode.
    s.timingMode = true;
    QTest::newRow("time mode, running")
        << s << true << false << QStringLiteral("必须全文打完才能上传成绩！") << -1 << true;
    s.sessionEnded = true;
    QTest::newRow("time mode, ended early")
        << s << false << false << QStringLiteral("计时模式跟打结束，必须全文打完才能上传成绩！") << -1
        << true;

    s = finishedServiceText();
    s.sessionEnded = false;
    QTest::newRow("whole text but not ended")
        << s << true << false << QStringLiteral("跟打结束后才能上传成绩！") << -1 << true;

    s = finishedServiceText();
    // This title is refused on both paths even though every other field would pass.
    s.title = QStringLiteral("错字收集");
    QTest::newRow("auto: 错字收集 never") << s << false << false << kFinished << -1 << true;
    QTest::newRow("manual: 错字收集 never") << s << true << false << kConditions << 1000 << true;

    s = finishedServiceText();
    // Without a live speed the manual path gives the general conditions notice, not a speed error.
    s.liveSpeedText.clear();
    QTest::newRow("no speed computed") << s << true << false << kConditions << 1000 << true;

    s = finishedServiceText();
    // The error-rate bound is inclusive: 20/200 = 10% is sent, while 21/200 = 10.5% is refused
    // with a -1 notice.
    s.wrongCount = 20;
    QTest::newRow("20 of 200 wrong accepted") << s << true << true << QString() << 0 << true;
    s.wrongCount = 21;
    QTest::newRow("21 of 200 wrong refused")
        << s << true << false << QStringLiteral("成绩错误率超过10%，上传失败！请继续加油哦！") << -1 << true;

    s = finishedServiceText();
    // A speed string of "0.00" is refused even though every other condition holds.
    s.speed = QStringLiteral("0.00");
    QTest::newRow("speed 0") << s << true << false
                             << QStringLiteral("成绩必须大于0，上传失败！请继续加油哦！") << -1 << true;
}

void TestUploadRules::rules()
{
    QFETCH(UploadState, state);
    QFETCH(bool, manual);
    QFETCH(bool, send);
    QFETCH(QString, notice);
    QFETCH(int, duration);
    QFETCH(bool, allowed);
    // The manual column selects which of the two entry points is under test; both return the same
    // UploadVerdict shape.
    const UploadVerdict verdict = manual ? UploadRules::manual(state) : UploadRules::automatic(state);
    QCOMPARE(verdict.send, send);
    QCOMPARE(verdict.notice, notice);
    QCOMPARE(verdict.durationMs, duration);
    QCOMPARE(verdict.uploadAllowed, allowed);
}

void TestUploadRules::serviceSegments_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<bool>("service");
    // The accepted set is 999, 9999, 99999 and 100000 through 100003. The refused values sit just
    // beside each of these (998, 1000, 99998, 100004) or far below, so both the single values and
    // the ends of the range are pinned.
    for (int n : {999, 9999, 99999, 100000, 100003})
        QTest::addRow("%d", n) << n << true;
    for (int n : {1, 998, 1000, 99998, 100004})
        QTest::addRow("%d", n) << n << false;
}

void TestUploadRules::serviceSegments()
{
    QFETCH(int, segment);
    QFETCH(bool, service);
    QCOMPARE(UploadRules::isServiceSegment(segment), service);
}

void TestUploadRules::recordFields()
{
    ResultValues v;
    v.speed = QStringLiteral("80.00");
    v.keyMethod = QStringLiteral("50:50");
    // Positional order is daily count 12, keystrokes 340, time 65.5 s and word count 30, matching
    // the fields checked below. The time is written with three decimals, so 65.5 becomes "65.500".
    PendingIncrements inc{12, 340, 65.5, 30};
    const auto p = UploadRules::recordFields(QStringLiteral("春晓"), QStringLiteral("春眠不觉晓"), v,
                                             QStringLiteral("1700000000"), inc, true, QString());
    QCOMPARE(p.value(QStringLiteral("incrDailyRecord")), QStringLiteral("12"));
    QCOMPARE(p.value(QStringLiteral("incrTotalKeystrokes")), QStringLiteral("340"));
    QCOMPARE(p.value(QStringLiteral("incrTotalTime")), QStringLiteral("65.500"));
    QCOMPARE(p.value(QStringLiteral("incrTotalWordNum")), QStringLiteral("30"));
    QCOMPARE(p.value(QStringLiteral("isSystemText")), QStringLiteral("1"));
    QCOMPARE(p.value(QStringLiteral("keyMethod")), QStringLiteral("50:50"));
    QCOMPARE(p.value(QStringLiteral("content")), QStringLiteral("春眠不觉晓"));
    // An empty input method is left out of the fields entirely; the second call shows that a
    // non-empty one is included, even with empty title, text and timestamp.
    QVERIFY(!p.contains(QStringLiteral("inputMethod")));
    QCOMPARE(UploadRules::recordFields(QString(), QString(), v, QString(), inc, false, QStringLiteral("五笔"))
                 .value(QStringLiteral("inputMethod")),
             QStringLiteral("五笔"));
}

void TestUploadRules::valuesFromAResultRow()
{
    // Fifteen cells in result-table column order. The struct fields are read back in the same
    // order, so list equality proves that each column lands in the right field.
    const QStringList cells{"80.00", "5.55", "3.75",   "200",    "02:30.000", "1",      "2", "3",
                            "750",   "4",    "98.00%", "45.00%", "5",         "60.00%", "6"};
    const ResultValues v = ResultValues::fromResultRow(cells);
    const QStringList mapped{v.speed,    v.keystrokes, v.maChang,   v.wordNum, v.typingTime,
                             v.huiGai,   v.backspace,  v.huiChe,    v.jianShu, v.xuanChong,
                             v.jianZhun, v.keyMethod,  v.repeatNum, v.daCi,    v.wrongNum};
    QCOMPARE(mapped, cells);
    QCOMPARE(v.huiChe, QStringLiteral("3"));
    QCOMPARE(v.wrongNum, QStringLiteral("6"));
    // A row shorter than fifteen cells leaves the later fields empty instead of failing.
    QVERIFY(ResultValues::fromResultRow({"1"}).wrongNum.isEmpty());
}

void TestUploadRules::resultFields()
{
    // challengeFlag is left at its default, which is "0" in the fields below, so the challenge and
    // group fields stay out even though a cloud group number is set.
    OnlineValues o;
    o.currentTitle = QStringLiteral("春晓");
    o.firstSubmit = QStringLiteral("0");
    o.skillHitNum = 3;
    o.certified = true;
    o.cloudGroupNumber = QStringLiteral("123456");
    ResultValues v;
    v.speed = QStringLiteral("80.00");
    // The arguments after the values are the input method (empty here), the success content and
    // the fail content.
    const auto p = UploadRules::resultFields(o, v, QString(), QStringLiteral("承让了！"),
                                             QStringLiteral("是在下输了！"));
    QCOMPARE(p.value(QStringLiteral("isFirstSubmit")), QStringLiteral("0"));
    QCOMPARE(p.value(QStringLiteral("skillHitNum")), QStringLiteral("3"));
    QCOMPARE(p.value(QStringLiteral("challengeFlag")), QStringLiteral("0"));
    // airdropId is sent as "-1" when nothing sets it.
    QCOMPARE(p.value(QStringLiteral("airdropId")), QStringLiteral("-1"));
    for (const char *absent : {"challengeWinner", "challengeSuccessContent", "challengeUserId", "groupNumber",
                               "segmentNumber", "rawResult", "inputMethod"})
        QVERIFY2(!p.contains(QLatin1String(absent)), absent);
}

void TestUploadRules::resultFieldsOfACloudGroupChallenge()
{
    OnlineValues o;
    // Flag "2" brings in the challenge user, winner, group number, segment and raw result. The
    // success content is sent, while the empty fail content is omitted.
    o.challengeFlag = QStringLiteral("2");
    o.challengeUserId = QStringLiteral("42");
    o.challengeWinner = QStringLiteral("李四");
    o.cloudGroupNumber = QStringLiteral("123456");
    o.segmentNumber = 999;
    o.rawResult = QStringLiteral("第999段 速度80.00");
    const auto p = UploadRules::resultFields(o, ResultValues(), QStringLiteral("五笔"),
                                             QStringLiteral("承让了！"), QString());
    QCOMPARE(p.value(QStringLiteral("challengeUserId")), QStringLiteral("42"));
    QCOMPARE(p.value(QStringLiteral("challengeWinner")), QStringLiteral("李四"));
    QCOMPARE(p.value(QStringLiteral("challengeSuccessContent")), QStringLiteral("承让了！"));
    QVERIFY(!p.contains(QStringLiteral("challengeFailContent")));
    QCOMPARE(p.value(QStringLiteral("groupNumber")), QStringLiteral("123456"));
    QCOMPARE(p.value(QStringLiteral("segmentNumber")), QStringLiteral("999"));
    QCOMPARE(p.value(QStringLiteral("rawResult")), QStringLiteral("第999段 速度80.00"));
    QCOMPARE(p.value(QStringLiteral("inputMethod")), QStringLiteral("五笔"));
}

void TestUploadRules::rankingLinks_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    // Links are built on ServiceUrl plus "/index.php", so the settings value set in rankingLinks
    // decides the host.
    const QString base = QStringLiteral("http://h/index.php");
    // A cup segment uses the second argument as swnum and a cloud group segment (999) uses the
    // third as groupNumber. Any other segment searches by title: "&" is percent-encoded as %26,
    // followed by a fixed percent-encoded parameter and type=pc.
    QTest::newRow("cup") << 99999 << QStringLiteral("x") << base + "/Rank/swSearch?Q&type=pc&swnum=12";
    QTest::newRow("cloud group") << 999 << QStringLiteral("x")
                                 << base + "/Rank/groupCompetitionRank?Q&groupNumber=1234";
    QTest::newRow("by title")
        << 5 << QStringLiteral("A&B")
        << base + "/Home/Rank/resultSearch?Q&ranktext=A%26B&phbj=%E9%80%9F%E5%BA%A6&type=pc";
}

void TestUploadRules::rankingLinks()
{
    QFETCH(int, segment);
    QFETCH(QString, title);
    QFETCH(QString, url);
    // settings() is global, so it is reset at the end so that later tests start from defaults.
    settings().ServiceUrl = QStringLiteral("http://h");
    QCOMPARE(UploadRules::rankingUrl(segment, QStringLiteral("12"), QStringLiteral("1234"), title,
                                     QStringLiteral("Q")),
             url);
    // The link is an anchor with single-quoted href and a trailing space, ready to append after a
    // message.
    QCOMPARE(UploadRules::rankingLink(QStringLiteral("u")), QStringLiteral("<a href='u'>查看排行</a> "));
    settings() = Settings();
}

QTEST_GUILESS_MAIN(TestUploadRules)
#include "tst_uploadrules.moc"
