// Results over HTTP: the upload rules, rankings, competitions, cloud groups, challenges, airdrops.
#include "credentials.h"
#include "schema.h"
#include "servicefixture.h"
#include "sql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QtTest>
#include <atomic>
#include <httplib.h>
#include <thread>

namespace
{
using Params = ServiceFixture::Params;

// Builds the form fields of one result upload for a title and speed, with every other metric fixed
// so a test varies only what it checks. With the defaults, 200 characters and 0 wrong, the error
// rate is 0. challengeFlag 0 and airdropId -1 keep challenge and airdrop handling out unless a
// test overrides those keys with insert.
Params result(const QString &title, const QString &speed, int words = 200, int wrong = 0)
{
    return {{QStringLiteral("textTitle"), title},
            {QStringLiteral("speed"), speed},
            {QStringLiteral("keystrokes"), QStringLiteral("6.50")},
            {QStringLiteral("maChang"), QStringLiteral("2.10")},
            {QStringLiteral("wordNum"), QString::number(words)},
            {QStringLiteral("wrongNum"), QString::number(wrong)},
            {QStringLiteral("typingTime"), QStringLiteral("80.00")},
            {QStringLiteral("jianZhun"), QStringLiteral("98.00%")},
            {QStringLiteral("typingOverTime"), QStringLiteral("1700000000")},
            {QStringLiteral("isFirstSubmit"), QStringLiteral("1")},
            {QStringLiteral("skillHitNum"), QStringLiteral("0")},
            {QStringLiteral("challengeFlag"), QStringLiteral("0")},
            {QStringLiteral("airdropId"), QStringLiteral("-1")}};
}

int code(const QJsonObject &reply)
{
    // Reads the numeric error field. It falls back to -9 when the field is absent or not a number,
    // so a malformed reply never equals the 0, 1 or -1 the tests expect.
    return reply.value(QStringLiteral("error")).toInt(-9);
}

QString msg(const QJsonObject &reply)
{
    // Returns the reply's msg text, or an empty string when it is absent; most assertions compare
    // it with the service's exact wording.
    return reply.value(QStringLiteral("msg")).toString();
}
} // namespace

// Each private slot is one test. QtTest runs them in declaration order against one shared service,
// so later slots see the users, results and texts that earlier slots stored, and several
// assertions depend on that.
class tst_ServerUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void uploadRules_data();
    void uploadRules();
    void competitionRankingRoundTrip();
    void sectChallenge();
    void cloudGroupResultIsChecked_data();
    void cloudGroupResultIsChecked();
    void webGroupSegment();
    void longFormBodies();
    void tournamentOncePerDay();
    void airdropChallenge();
    void concurrentUploadsAllLand();
    void rememberedSessionsAndTextsAreChecked();
    void rankingSeesPastManyUploads();
    void rankingKeepsEachUsersBest_data();
    void rankingKeepsEachUsersBest();
    void storedResultsFillTheBests();
    void signaturesFromBeforeTheUpgradeStillRefuseReplays();
    void failedUploadStoresNothing_data();
    void failedUploadStoresNothing();

private:
    QJsonObject upload(const Params &p, const QString &token)
    {
        // Posts the fields under the given session token to the result upload endpoint through the
        // fixture and returns the parsed JSON reply.
        return f.post(QStringLiteral("/Api/Rank/uploadResult"), p, token);
    }
    // One service for every slot, started once in initTestCase; its database lives for the whole
    // run.
    ServiceFixture f;
    // Session tokens of the two accounts made in initTestCase. Most slots upload as one of them.
    QString alice, bob;
};

void tst_ServerUpload::initTestCase()
{
    QString error;
    // The service must start before any slot runs; on failure the fixture's error text is printed
    // and every later slot would fail against no server.
    QVERIFY2(f.start(&error), qPrintable(error));
    // newUser returns the new account's session token, or an empty string on failure, which the
    // check two lines down rejects.
    alice = f.newUser(QStringLiteral("alice"));
    bob = f.newUser(QStringLiteral("bob"));
    QVERIFY(!alice.isEmpty() && !bob.isEmpty());
}

void tst_ServerUpload::uploadRules_data()
{
    // Each row gives an upload's title, speed and wrong-character count, and the exact message
    // expected back.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<QString>("expected");
    const QString ok = QStringLiteral("成绩上传成功！");
    QTest::newRow("built-in text") << QStringLiteral("陋室铭") << QStringLiteral("120.50") << 0 << ok;
    // 20 wrong of 200 is exactly 10% and still accepted. The next row, 21 of 200 (10.5%), crosses
    // the limit and is refused.
    QTest::newRow("20 of 200 wrong") << QStringLiteral("陋室铭") << QStringLiteral("100.00") << 20 << ok;
    QTest::newRow("21 of 200 wrong") << QStringLiteral("陋室铭") << QStringLiteral("100.00") << 21
                                     << QStringLiteral("成绩错误率超过10%，上传失败！");
    // A title that is not one of the service's texts is refused whatever its speed.
    QTest::newRow("local text") << QStringLiteral("剪切板") << QStringLiteral("100.00") << 0
                                << QStringLiteral("非系统文本，不能上传成绩！");
    // A zero speed and a non-numeric speed are refused with the same data-error message.
    QTest::newRow("speed zero") << QStringLiteral("陋室铭") << QStringLiteral("0.00") << 0
                                << QStringLiteral("成绩数据异常，上传失败！");
    QTest::newRow("speed not a number") << QStringLiteral("陋室铭") << QStringLiteral("fast") << 0
                                        << QStringLiteral("成绩数据异常，上传失败！");
}

void tst_ServerUpload::uploadRules()
{
    QFETCH(QString, title);
    QFETCH(QString, speed);
    QFETCH(int, wrong);
    QFETCH(QString, expected);
    // Every row uploads as alice with 200 characters. The accepted rows also leave alice's results
    // on this text, which competitionRankingRoundTrip's title search later finds.
    QCOMPARE(msg(upload(result(title, speed, 200, wrong), alice)), expected);
}

void tst_ServerUpload::competitionRankingRoundTrip()
{
    // competitionType 0 asks for the current competition's text. Its name is built from its
    // period, and that period selects the ranking page below.
    const QJsonObject reply = f.post(QStringLiteral("/Api/Text/getContent"),
                                     {{QStringLiteral("competitionType"), QStringLiteral("0")},
                                      {QStringLiteral("snumflag"), QStringLiteral("1")}},
                                     alice);
    QCOMPARE(code(reply), 0);
    const QJsonObject cup = ServiceFixture::payload(reply);
    const QString name = cup.value(QStringLiteral("name")).toString();
    const QString period = cup.value(QStringLiteral("period")).toString();
    QVERIFY(name.startsWith(QStringLiteral("墨竹杯第")));
    QVERIFY(!cup.value(QStringLiteral("content")).toString().isEmpty());
    QCOMPARE(name, QStringLiteral("墨竹杯第%1期").arg(period));

    // The competition name identifies the text: its content can be confirmed.
    const QJsonObject info =
        f.post(QStringLiteral("/Api/Text/getTextInfo"), {{QStringLiteral("textTitle"), name}});
    QCOMPARE(ServiceFixture::payload(info).value(QStringLiteral("content")),
             cup.value(QStringLiteral("content")));

    // Three accepted uploads: alice at 120 then 130, and bob at 150. Bob must rank first, and
    // alice appears once, with her better 130.
    QCOMPARE(code(upload(result(name, QStringLiteral("120.00")), alice)), 0);
    QCOMPARE(code(upload(result(name, QStringLiteral("150.00")), bob)), 0);
    QCOMPARE(code(upload(result(name, QStringLiteral("130.00")), alice)), 0);

    // The HTML ranking for this period. Rows are matched as literal td cells, so the page's markup
    // is part of what is checked.
    const QString page =
        QString::fromUtf8(f.get(QStringLiteral("/index.php/Rank/swSearch?type=pc&swnum=") + period));
    const int bobAt = page.indexOf(QStringLiteral("<td>bob</td>"));
    const int aliceAt = page.indexOf(QStringLiteral("<td>alice</td>"));
    // bobAt must be positive and aliceAt larger, so bob's row comes first and alice's follows it.
    QVERIFY2(bobAt > 0 && aliceAt > bobAt, qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("<td>130.00</td>")));
    // alice's slower first result must not show as a row of its own.
    QVERIFY(!page.contains(QStringLiteral("<td>120.00</td>")));

    // competitionType 0 with challengeTextName -1 lists the competition ranking as JSON. Two rows
    // means one per user, not one per upload.
    const QJsonObject list = f.post(QStringLiteral("/Api/Rank/getSectChallengeList"),
                                    {{QStringLiteral("competitionType"), QStringLiteral("0")},
                                     {QStringLiteral("challengeTextName"), QStringLiteral("-1")}},
                                    alice);
    const QJsonArray rows = ServiceFixture::payload(list).value(QStringLiteral("rankResult")).toArray();
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0)
                .toObject()
                .value(QStringLiteral("showUsername"))
                .toString()
                .startsWith(QStringLiteral("bob")));

    // The competition's best typist is named in its reply from now on.
    const QJsonObject again =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Text/getContent"),
                                       {{QStringLiteral("competitionType"), QStringLiteral("0")}}, alice));
    QCOMPARE(again.value(QStringLiteral("winner_username")).toString(), QStringLiteral("bob"));

    // The title is sent percent-encoded and ranked by speed. The heading and alice's row come from
    // the uploads made in uploadRules.
    const QString byTitle = QString::fromUtf8(f.get(
        QStringLiteral("/index.php/Home/Rank/resultSearch?ranktext=%E9%99%8B%E5%AE%A4%E9%93%AD&phbj=速度")));
    QVERIFY(byTitle.contains(QStringLiteral("《陋室铭》排行")));
    QVERIFY(byTitle.contains(QStringLiteral("<td>alice</td>")));
}

void tst_ServerUpload::sectChallenge()
{
    // Two fresh accounts keep this slot's counts apart from alice's and bob's.
    const QString carol = f.newUser(QStringLiteral("carol"));
    const QString dave = f.newUser(QStringLiteral("dave"));
    // dave needs a result on this text to appear in the challenge list that carol reads.
    QCOMPARE(code(upload(result(QStringLiteral("爱莲说"), QStringLiteral("140.00")), dave)), 0);
    const QJsonArray rows =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Rank/getSectChallengeList"),
                                       {{QStringLiteral("competitionType"), QStringLiteral("-1")},
                                        {QStringLiteral("challengeTextName"), QStringLiteral("爱莲说")}},
                                       carol))
            .value(QStringLiteral("rankResult"))
            .toArray();
    QCOMPARE(rows.size(), 1);
    // The listed userId is what sectChallenge takes to name the opponent.
    const QString daveId = rows.at(0).toObject().value(QStringLiteral("userId")).toString();

    const Params challenge = {{QStringLiteral("challengeUserId"), daveId},
                              {QStringLiteral("competitionType"), QStringLiteral("-1")},
                              {QStringLiteral("challengeTextName"), QStringLiteral("爱莲说")}};
    // Challenging yourself is refused before anything is recorded.
    QCOMPARE(msg(f.post(QStringLiteral("/Api/Sect/sectChallenge"), challenge, dave)),
             QStringLiteral("不能挑战自己哦！"));
    const QJsonObject started = f.post(QStringLiteral("/Api/Sect/sectChallenge"), challenge, carol);
    QCOMPARE(code(started), 0);
    QCOMPARE(ServiceFixture::payload(started).value(QStringLiteral("name")).toString(),
             QStringLiteral("爱莲说"));

    // challengeFlag 2 with the challenged userId makes this upload settle carol's challenge. Her
    // 150.00 beats dave's 140.00, so the reply names dave as beaten.
    Params p = result(QStringLiteral("爱莲说"), QStringLiteral("150.00"));
    p.insert(QStringLiteral("challengeFlag"), QStringLiteral("2"));
    p.insert(QStringLiteral("challengeUserId"), daveId);
    p.insert(QStringLiteral("challengeSuccessContent"), QStringLiteral("承让了！"));
    const QJsonObject done = upload(p, carol);
    QCOMPARE(code(done), 0);
    QVERIFY2(msg(done).contains(QStringLiteral("挑战dave成功！")), qPrintable(msg(done)));
    // The challenge is settled once: the same upload again concludes nothing.
    QVERIFY(!msg(upload(p, carol)).contains(QStringLiteral("挑战")));

    const QJsonObject carolInfo =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, carol));
    // The settled challenge adds one to carol's success count.
    QCOMPARE(carolInfo.value(QStringLiteral("challengeSuccessNum")).toInt(), 1);
    const QJsonObject daveInfo =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, dave));
    // dave receives one unread message about the lost challenge.
    QCOMPARE(daveInfo.value(QStringLiteral("unreadInfoNum")).toInt(), 1);

    // The second challenge of the day costs a diamond, which carol does not have.
    QCOMPARE(msg(f.post(QStringLiteral("/Api/Sect/sectChallenge"), challenge, carol)),
             QStringLiteral("今日免费挑战次数已用完，云钻不足！"));
}

void tst_ServerUpload::cloudGroupResultIsChecked_data()
{
    // tamper chooses whether the uploaded speed differs from the speed that the raw result line's
    // hash covers. expected is the reply's error code.
    QTest::addColumn<bool>("tamper");
    QTest::addColumn<int>("expected");
    QTest::newRow("genuine line") << false << 0;
    QTest::newRow("edited speed") << true << 1;
}

void tst_ServerUpload::cloudGroupResultIsChecked()
{
    QFETCH(bool, tamper);
    QFETCH(int, expected);
    // Loads the cloud group's text. Its msg has three lines: the title first and a segment marker
    // for segment 999 last.
    const QJsonObject reply = f.post(QStringLiteral("/Api/Text/loadQQGroupText"),
                                     {{QStringLiteral("groupNumber"), QStringLiteral("20141201")},
                                      {QStringLiteral("textType"), QStringLiteral("2")}});
    QCOMPARE(code(reply), 0);
    const QStringList lines = msg(reply).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(2).startsWith(QStringLiteral("-----第999段")));
    const QString title = lines.at(0);

    // The hash the result line carries is HMAC-SHA1 over "segment-speed-keystrokes-codelength",
    // hex-encoded, keeping its last eight characters. It covers 111.00, so uploading 211.00 in the
    // tampered row no longer matches, and the service answers error 1.
    const QString hash = QString::fromLatin1(
        QMessageAuthenticationCode::hash(QStringLiteral("999-111.00-6.50-2.10").toUtf8(),
                                         QByteArrayLiteral("2021042716"), QCryptographicHash::Sha1)
            .toHex()
            .right(8));
    // The keystroke and code-length values that result() sends, 6.50 and 2.10, are the ones inside
    // the hashed string.
    Params p = result(title, tamper ? QStringLiteral("211.00") : QStringLiteral("111.00"));
    p.insert(QStringLiteral("groupNumber"), QStringLiteral("20141201"));
    p.insert(QStringLiteral("segmentNumber"), QStringLiteral("999"));
    // rawResult is the whole result line as the typing program would post it, with speed, hash and
    // program name.
    p.insert(QStringLiteral("rawResult"),
             QStringLiteral("第999段 速度111.00 击键6.50 码长2.10 校检:abcde 哈希") + hash +
                 QStringLiteral(" 墨竹跟打器v1.68"));
    QCOMPARE(code(upload(p, alice)), expected);
    const QString page =
        QString::fromUtf8(f.get(QStringLiteral("/index.php/Rank/groupCompetitionRank?groupNumber=20141201")));
    // The group ranking shows the title in both rows, but the tampered 211.00 never reaches it.
    QVERIFY(page.contains(title));
    QCOMPARE(page.contains(QStringLiteral("<td>211.00</td>")), false);
}

void tst_ServerUpload::webGroupSegment()
{
    // Before any web-group post, loading answers a fixed no-text message. This relies on no
    // earlier slot posting to the web group.
    QCOMPARE(msg(f.post(QStringLiteral("/Api/Text/loadTextFromWebGroup"))),
             QStringLiteral("墨竹中文网暂无跟打文本！"));
    // A resultText made of a title line, the content and a "-----第N段" marker line becomes the web
    // group's current text.
    QCOMPARE(code(f.post(QStringLiteral("/Api/Rank/sendToWebGroup"),
                         {{QStringLiteral("title"), QStringLiteral("春晓")},
                          {QStringLiteral("resultText"),
                           QStringLiteral("春晓\n春眠不觉晓，处处闻啼鸟。\n-----第3段-余20字")}},
                         alice)),
             0);
    // A result line posted later is chat, not a text.
    QCOMPARE(code(f.post(
                 QStringLiteral("/Api/Rank/sendToWebGroup"),
                 {{QStringLiteral("title"), QStringLiteral("春晓")},
                  {QStringLiteral("resultText"), QStringLiteral("第3段 速度99.00 <b>墨竹跟打器v1.68</b>")}},
                 bob)),
             0);
    // The current text is still alice's post, not bob's later result line. dh is the segment
    // number from her marker, 3.
    const QJsonObject text =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Text/loadTextFromWebGroup")));
    QCOMPARE(text.value(QStringLiteral("title")).toString(), QStringLiteral("春晓"));
    QCOMPARE(text.value(QStringLiteral("content")).toString(), QStringLiteral("春眠不觉晓，处处闻啼鸟。"));
    QCOMPARE(text.value(QStringLiteral("dh")).toInt(), 3);
    // The chat page shows both posts, escaped.
    const QString chat = QString::fromUtf8(f.get(QStringLiteral("/index.php/User/mzChatLogin")));
    QVERIFY(chat.contains(QStringLiteral("春眠不觉晓")));
    // bob's markup comes back HTML-escaped, and the raw tag appears nowhere on the page.
    QVERIFY(chat.contains(QStringLiteral("&lt;b&gt;墨竹跟打器v1.68&lt;/b&gt;")));
    QVERIFY(!chat.contains(QStringLiteral("<b>墨竹")));
}

void tst_ServerUpload::longFormBodies()
{
    // A thousand characters are about 9,000 bytes percent-encoded, past the HTTP library's own
    // form limit; the program sends such texts and records.
    QString long1000;
    // 1000 distinct characters counting up from U+4E00. Each is 3 UTF-8 bytes, or 9 once
    // percent-encoded, hence about 9,000 bytes.
    for (int i = 0; i < 1000; ++i)
        long1000 += QChar(0x4E00 + i);
    const QJsonObject sent =
        f.post(QStringLiteral("/Api/Rank/sendToWebGroup"),
               {{QStringLiteral("title"), QStringLiteral("千字长文")},
                {QStringLiteral("resultText"),
                 QStringLiteral("千字长文\n") + long1000 + QStringLiteral("\n-----第7段-余0字")}},
               alice);
    // The long web-group post is accepted. Loading it back must give all 1000 characters and
    // segment 7.
    QVERIFY2(code(sent) == 0, qPrintable(msg(sent)));
    const QJsonObject text =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Text/loadTextFromWebGroup")));
    QCOMPARE(text.value(QStringLiteral("content")).toString(), long1000);
    QCOMPARE(text.value(QStringLiteral("dh")).toInt(), 7);
    // The same long content goes in as a practice record. It must be accepted and then appear in
    // alice's CSV download.
    const QJsonObject record = f.post(QStringLiteral("/Api/Record/uploadRecord"),
                                      {{QStringLiteral("textTitle"), QStringLiteral("千字记录")},
                                       {QStringLiteral("content"), long1000},
                                       {QStringLiteral("speed"), QStringLiteral("80.00")},
                                       {QStringLiteral("incrDailyRecord"), QStringLiteral("1")}},
                                      alice);
    QVERIFY2(code(record) == 0, qPrintable(msg(record)));
    // The download is a GET whose query string is a signed body for alice with no fields of its
    // own.
    const QString csv = QString::fromUtf8(
        f.get(QStringLiteral("/index.php/Index/download?") + QString::fromUtf8(f.signedBody({}, alice))));
    QVERIFY2(csv.contains(QStringLiteral("千字记录")), qPrintable(csv.left(300)));

    // Above --max-body: 413 with the service's message, and nothing stored, whether the body
    // announces its length or comes in chunks.
    const QString huge = QStringLiteral("超长\n") + QString(int(f.config.maxBodyBytes), QLatin1Char('x')) +
                         QStringLiteral("\n-----第8段-余0字");
    int status = 0;
    // postRaw also reports the HTTP status. A body that declares its length is refused with 413
    // and a JSON message.
    const QJsonObject refused = f.postRaw(
        QStringLiteral("/Api/Rank/sendToWebGroup"),
        f.signedBody(
            {{QStringLiteral("title"), QStringLiteral("超长")}, {QStringLiteral("resultText"), huge}}, bob),
        &status);
    QCOMPARE(status, 413);
    QCOMPARE(msg(refused), QStringLiteral("请求内容过大！"));
    // The same oversized body again, this time sent as a chunked stream with no declared length.
    const std::string chunked =
        f.signedBody(
             {{QStringLiteral("title"), QStringLiteral("超长")}, {QStringLiteral("resultText"), huge}}, bob)
            .toStdString();
    httplib::Client client("127.0.0.1", f.port());
    // The provider sends up to 64 KiB from the offset on each call and ends the stream once the
    // offset reaches the end. Returning write's result stops sending once a write fails, as
    // happens when the server closes the connection.
    auto res = client.Post(
        "/index.php/Api/Rank/sendToWebGroup",
        [&chunked](size_t offset, httplib::DataSink &sink) {
            if (offset >= chunked.size()) {
                sink.done();
                return true;
            }
            return sink.write(chunked.data() + offset, qMin<size_t>(64 * 1024, chunked.size() - offset));
        },
        "application/x-www-form-urlencoded");
    // The service stops reading at the limit; the client may see its 413 or a closed connection.
    QVERIFY(!res || res->status == 413);
    // Neither oversized post replaced the current web-group text or reached the chat page.
    const QJsonObject still =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Text/loadTextFromWebGroup")));
    QCOMPARE(still.value(QStringLiteral("content")).toString(), long1000);
    QVERIFY(!QString::fromUtf8(f.get(QStringLiteral("/index.php/User/mzChatLogin")))
                 .contains(QStringLiteral("超长")));

    // A chunked body within the limit is read as any other.
    const std::string small = f.signedBody({{QStringLiteral("title"), QStringLiteral("分块")},
                                            {QStringLiteral("resultText"),
                                             QStringLiteral("分块\n分块送来的文字\n-----第9段-余0字")}},
                                           bob)
                                  .toStdString();
    // This provider writes 16 bytes per call and always returns true, so the server has to
    // assemble the body from many small chunks.
    res = client.Post(
        "/index.php/Api/Rank/sendToWebGroup",
        [&small](size_t offset, httplib::DataSink &sink) {
            if (offset < small.size())
                sink.write(small.data() + offset, qMin<size_t>(16, small.size() - offset));
            else
                sink.done();
            return true;
        },
        "application/x-www-form-urlencoded");
    // A chunked body under the limit gets a normal 200 reply with error 0.
    QVERIFY(res && res->status == 200);
    QVERIFY2(res->body.find("\"error\":0") != std::string::npos, res->body.c_str());
    // The small chunked post is now the current web-group text.
    QCOMPARE(ServiceFixture::payload(f.post(QStringLiteral("/Api/Text/loadTextFromWebGroup")))
                 .value(QStringLiteral("content"))
                 .toString(),
             QStringLiteral("分块送来的文字"));
}

void tst_ServerUpload::tournamentOncePerDay()
{
    // erin is new and so starts without the score a tournament needs.
    const QString erin = f.newUser(QStringLiteral("erin"));
    // competitionType 2 loads the tournament text.
    const Params load = {{QStringLiteral("competitionType"), QStringLiteral("2")},
                         {QStringLiteral("snumflag"), QStringLiteral("1")}};
    QCOMPARE(msg(f.post(QStringLiteral("/Api/Text/getContent"), load, erin)),
             QStringLiteral("积分不足，无法参加锦标赛！"));
    // Signing in gives erin enough score to enter.
    QCOMPARE(code(f.post(QStringLiteral("/Api/Sign/sign"), {}, erin)), 0);
    // The first load of the day is accepted; the second is refused.
    QCOMPARE(code(f.post(QStringLiteral("/Api/Text/getContent"), load, erin)), 0);
    QCOMPARE(msg(f.post(QStringLiteral("/Api/Text/getContent"), load, erin)),
             QStringLiteral("锦标赛每天只能载入一次！"));
    const QJsonObject info =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, erin));
    // After one entry erin's score is back to 0, so entering spent exactly what signing in gave.
    QCOMPARE(info.value(QStringLiteral("score")).toInt(), 0);
}

void tst_ServerUpload::airdropChallenge()
{
    const QString frank = f.newUser(QStringLiteral("frank"));
    const QString grace = f.newUser(QStringLiteral("grace"));
    // The current airdrop text and its id. The id must be positive to be sent with the upload.
    const QJsonObject drop =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/AirdropText/getCurrentAirdropText"), {}, frank));
    const QString title = drop.value(QStringLiteral("name")).toString();
    const QString dropId = drop.value(QStringLiteral("airdrop_id")).toString();
    QVERIFY(!title.isEmpty() && dropId.toInt() > 0);
    // grace uploads on the airdrop text so that she appears in its challenge list for frank.
    QCOMPARE(code(upload(result(title, QStringLiteral("90.00")), grace)), 0);
    // Takes the first listed user. grace is this title's only uploader at this point.
    const QString graceId =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Rank/getSectChallengeList"),
                                       {{QStringLiteral("challengeTextName"), title},
                                        {QStringLiteral("competitionType"), QStringLiteral("-1")}},
                                       frank))
            .value(QStringLiteral("rankResult"))
            .toArray()
            .at(0)
            .toObject()
            .value(QStringLiteral("userId"))
            .toString();
    QCOMPARE(code(f.post(QStringLiteral("/Api/Sect/sectChallenge"),
                         {{QStringLiteral("challengeUserId"), graceId},
                          {QStringLiteral("competitionType"), QStringLiteral("-1")},
                          {QStringLiteral("challengeTextName"), title}},
                         frank)),
             0);
    // frank's 95.00 beats grace's 90.00, and airdropId names the drop, so one upload both settles
    // the challenge and claims the drop.
    Params p = result(title, QStringLiteral("95.00"));
    p.insert(QStringLiteral("challengeFlag"), QStringLiteral("2"));
    p.insert(QStringLiteral("challengeUserId"), graceId);
    p.insert(QStringLiteral("airdropId"), dropId);
    QVERIFY(msg(upload(p, frank)).contains(QStringLiteral("获得空投物资：云钻+1！")));
    // Once claimed, the airdrop endpoint answers that today's drop is taken.
    QCOMPARE(msg(f.post(QStringLiteral("/Api/AirdropText/getCurrentAirdropText"), {}, frank)),
             QStringLiteral("今日空投物资已领取，明天再来吧！"));
    const QJsonObject info =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, frank));
    // frank starts with no diamonds, so the one from the drop makes 1.
    QCOMPARE(info.value(QStringLiteral("diamond")).toInt(), 1);
}

// Several programs uploading at once: every worker thread has its own connection and SQLite
// queues the writers, so none is lost.
void tst_ServerUpload::concurrentUploadsAllLand()
{
    // Two accounts, each token used by two threads: four threads in all.
    const QStringList users = {f.newUser(QStringLiteral("racer0")), f.newUser(QStringLiteral("racer1"))};
    const QStringList tokens = users + users; // two programs per account
    // 4 threads × 15 uploads gives 60 accepted uploads, 30 for each account.
    const int perUser = 15;
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (const QString &token : tokens) {
        // Each upload is its own signed request (a repeated one would be refused as a replay).
        QVector<QByteArray> bodies;
        // Bodies are signed on the test thread before any worker starts; each worker only sends.
        for (int i = 0; i < perUser; ++i)
            bodies.append(f.signedBody(result(QStringLiteral("千字文"), QStringLiteral("123.00")), token));
        // bodies is captured by value, so each thread owns its list. accepted is shared by all
        // threads and therefore atomic.
        threads.emplace_back([this, bodies, &accepted] {
            httplib::Client client("127.0.0.1", f.port());
            // Each thread has its own client and connection. Disabling Nagle sends each small
            // request at once.
            client.set_tcp_nodelay(true);
            for (const QByteArray &body : bodies) {
                auto res = client.Post("/index.php/Api/Rank/uploadResult", body.toStdString(),
                                       "application/x-www-form-urlencoded");
                // Only a 200 reply with error 0 counts, so a refused or lost upload leaves
                // accepted short of the total.
                if (res && res->status == 200 && res->body.find("\"error\":0") != std::string::npos)
                    ++accepted;
            }
        });
    }
    // Every thread is joined before the count is read.
    for (auto &t : threads)
        t.join();
    // All 60 uploads must be accepted, none refused as a replay or lost to a busy database.
    QCOMPARE(accepted.load(), perUser * int(tokens.size()));
    const QString page = QString::fromUtf8(
        f.get(QStringLiteral("/index.php/Home/Rank/resultSearch?ranktext=%E5%8D%83%E5%AD%97%E6%96%87")));
    // Each account's row: best speed, keystroke rate, code length, characters, number of uploads.
    for (const QString &name : {QStringLiteral("racer0"), QStringLiteral("racer1")})
        QVERIFY(page.contains(
            QStringLiteral("<td>%1</td><td>123.00</td><td>6.50</td><td>2.10</td><td>200</td><td>%2</td>")
                .arg(name)
                .arg(2 * perUser)));
}

// A diligent user's thousands of fast results must neither hide slower users nor be
// under-counted.
// An upload's session and text are taken from memory once looked up; its commit checks they still
// hold, so a change made behind this service's back (an administrator in another process) is seen
// by the very next upload.
void tst_ServerUpload::rememberedSessionsAndTextsAreChecked()
{
    // A second connection under its own name opens the service's SQLite file, so the slot can
    // change rows the way another process would.
    const QString connection = QStringLiteral("remembered-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(f.config.sqliteFile);
        QVERIFY(db.open());
        // value returns -1 when the query yields no row. exec treats any non-negative change count
        // as success.
        auto value = [&db](const QString &sql) { return Sql::scalar(db, sql, {}, -1).toLongLong(); };
        auto exec = [&db](const QString &sql) { return Sql::change(db, sql) >= 0; };
        // The text is inserted directly, never through the service, so the first upload has to
        // find it in the database.
        QVERIFY(exec(
            QStringLiteral("INSERT INTO texts (title, content, created_at) VALUES ('记忆', '记忆之文', 0)")));
        const QString token = f.newUser(QStringLiteral("memory-user"));
        QVERIFY(!token.isEmpty());
        // Each call signs a new body and so makes a new request. Sending the same body twice is a
        // replay.
        auto uploadBody = [&](const QString &speed) {
            return f.signedBody(result(QStringLiteral("记忆"), speed), token);
        };
        auto send = [&](const QByteArray &body) {
            return f.postRaw(QStringLiteral("/Api/Rank/uploadResult"), body)
                .value(QStringLiteral("msg"))
                .toString();
        };
        // Counts this text's stored results. After the refused upload it must still be 2.
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM results WHERE text_title = '记忆'");
        QCOMPARE(send(uploadBody(QStringLiteral("80.00"))), QStringLiteral("成绩上传成功！"));
        // The metric texts are stored as a JSON object, as the program sent them.
        QSqlQuery stored(db);
        QVERIFY(stored.exec(QStringLiteral("SELECT metrics FROM results WHERE text_title = '记忆'")) &&
                stored.next());
        const QJsonObject metrics = QJsonDocument::fromJson(stored.value(0).toString().toUtf8()).object();
        // All 14 fields of the upload are kept under the same keys as strings, including the
        // percent sign.
        QCOMPARE(metrics.size(), 14);
        QCOMPARE(metrics.value(QStringLiteral("jianZhun")).toString(), QStringLiteral("98.00%"));
        QCOMPARE(metrics.value(QStringLiteral("speed")).toString(), QStringLiteral("80.00"));
        // finish ends the read statement before the service writes to the file again.
        stored.finish();

        // A competition of the same name appears: the next upload counts for it.
        QVERIFY(exec(QStringLiteral("INSERT INTO competitions (kind, period, name, text_id) "
                                    "SELECT 99, 1, '记忆', id FROM texts WHERE title = '记忆'")));
        // The next upload links its result to that competition, so the remembered text is looked
        // up again.
        QCOMPARE(send(uploadBody(QStringLiteral("81.00"))), QStringLiteral("成绩上传成功！"));
        QCOMPARE(value(QStringLiteral("SELECT competition_id FROM results WHERE text_title = '记忆' "
                                      "ORDER BY id DESC LIMIT 1")),
                 value(QStringLiteral("SELECT id FROM competitions WHERE name = '记忆'")));

        // The session ends elsewhere: refused, nothing stored, and the refusal is remembered as
        // every refused upload's is.
        QVERIFY(exec(QStringLiteral(
            "DELETE FROM tokens WHERE user_id = (SELECT id FROM users WHERE username = 'memory-user')")));
        // Signed after the session row is gone. The first send is refused for want of a login; the
        // second send of the same body is refused as a replay, showing the refusal's signature was
        // kept.
        const QByteArray afterEnd = uploadBody(QStringLiteral("83.00"));
        QCOMPARE(send(afterEnd), QStringLiteral("请先登录！"));
        QCOMPARE(send(afterEnd), QStringLiteral("重复的请求！"));
        QCOMPARE(value(rows), 2);
    }
    // The connection is removed only after the braces close, once no QSqlDatabase handle under
    // this name is alive.
    QSqlDatabase::removeDatabase(connection);
}

void tst_ServerUpload::rankingSeesPastManyUploads()
{
    // Only diligent's account is needed, not the token; its results are inserted directly.
    QVERIFY(!f.newUser(QStringLiteral("diligent")).isEmpty());
    const QString casual = f.newUser(QStringLiteral("casual"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bulk"));
        db.setDatabaseName(f.config.sqliteFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // One transaction holds all 6000 inserts, so they are committed together.
        QVERIFY(db.transaction());
        // The INSERT … SELECT takes diligent's user id by username, with fixed metrics and '{}' as
        // the stored metric texts.
        QVERIFY(q.prepare(QStringLiteral(
            "INSERT INTO results (user_id, text_title, speed, keystrokes, ma_chang, word_num, wrong_num, "
            "typing_time, metrics, typing_over_time, is_first_submit, skill_hit_num, created_at) "
            "SELECT id, '岳阳楼记', ?, 7, 2, 100, 0, '10', '{}', 0, 0, 0, 0 FROM users WHERE username = "
            "'diligent'")));
        for (int i = 0; i < 6000; ++i) {
            // Speeds cycle through 150 to 199, so diligent's best is 199.00 across 6000 results.
            q.addBindValue(150.0 + i % 50);
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bulk"));
    // casual's single upload at 99.00, made through the service, must rank second behind the bulk
    // rows.
    QCOMPARE(code(upload(result(QStringLiteral("岳阳楼记"), QStringLiteral("99.00")), casual)), 0);
    const QString page = QString::fromUtf8(f.get(
        QStringLiteral("/index.php/Home/Rank/resultSearch?ranktext=%E5%B2%B3%E9%98%B3%E6%A5%BC%E8%AE%B0")));
    // diligent is first with the best speed 199.00.
    QVERIFY(page.contains(QStringLiteral("<td>1</td><td>diligent</td><td>199.00</td>")));
    // The character count 100 sits next to an upload count of 6000, so none of the bulk rows goes
    // uncounted.
    QVERIFY(page.contains(QStringLiteral("<td>100</td><td>6000</td>")));
    // casual is still listed, second, despite diligent's 6000 rows.
    QVERIFY2(page.contains(QStringLiteral("<td>2</td><td>casual</td><td>99.00</td>")), qPrintable(page));
}

void tst_ServerUpload::rankingKeepsEachUsersBest_data()
{
    QTest::addColumn<QStringList>("uploads");  ///< "user speed", in upload order
    QTest::addColumn<QStringList>("expected"); ///< "user speed uploads", in ranking order
    // a's three uploads collapse into one row with the best, 95.50, and 3 uploads.
    QTest::newRow("best of several") << QStringList{"a 80.00", "a 95.50", "a 90.00"}
                                     << QStringList{"a 95.50 3"};
    QTest::newRow("faster user first")
        << QStringList{"a 80.00", "b 120.00", "a 100.00"} << QStringList{"b 120.00 1", "a 100.00 2"};
    // Both reach 100.00, and b uploaded first, so b is listed first.
    QTest::newRow("equal speeds: earlier first")
        << QStringList{"b 100.00", "a 100.00"} << QStringList{"b 100.00 1", "a 100.00 1"};
    // a then b each reach 100.00. a's second 100.00 and b's 99.00 only raise the counts, so a's
    // earlier best keeps it first, with 2 uploads each.
    QTest::newRow("equal best again keeps its place")
        << QStringList{"a 100.00", "b 100.00", "a 100.00", "b 99.00"}
        << QStringList{"a 100.00 2", "b 100.00 2"};
}

// The ranking page: one row per user with his best speed and his number of uploads, fastest
// first, the earlier of equal speeds first.
void tst_ServerUpload::rankingKeepsEachUsersBest()
{
    QFETCH(QStringList, uploads);
    QFETCH(QStringList, expected);
    // Every data row uses this title, so users from earlier rows and slots are also on its page.
    const QString title = QStringLiteral("桃花源记");
    // Users of this row only, so rows do not see each other.
    static int rowNumber = 0;
    const QString prefix = QStringLiteral("rank%1x").arg(++rowNumber);
    QMap<QString, QString> tokens;
    for (const QString &u : uploads) {
        const QStringList parts = u.split(' ');
        const QString name = prefix + parts.at(0);
        // A user is created the first time its name appears in the row and reused afterwards.
        if (!tokens.contains(name))
            tokens.insert(name, f.newUser(name));
        QVERIFY(!tokens.value(name).isEmpty());
        QCOMPARE(code(upload(result(title, parts.at(1)), tokens.value(name))), 0);
    }
    const QString page =
        QString::fromUtf8(f.get(QStringLiteral("/index.php/Home/Rank/resultSearch?ranktext=") +
                                QString::fromLatin1(QUrl::toPercentEncoding(title))));
    // Captures the name, the speed and the seventh cell, the upload count, skipping the rank and
    // the three metric cells.
    const QRegularExpression row(
        QStringLiteral("<tr><td>\\d+</td><td>([^<]+)</td><td>([^<]+)</td><td>[^<]*</td>"
                       "<td>[^<]*</td><td>[^<]*</td><td>(\\d+)</td>"));
    QStringList shown;
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Keeps only this row's users and strips the prefix before comparing with expected.
        if (m.captured(1).startsWith(prefix))
            shown << QStringLiteral("%1 %2 %3")
                         .arg(m.captured(1).mid(prefix.size()), m.captured(2), m.captured(3));
    }
    QCOMPARE(shown, expected);
}

// A database from before the rankings kept each user's best gets them from its stored results,
// and every insert afterwards keeps them, per text and per competition.
void tst_ServerUpload::storedResultsFillTheBests()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bests"));
        // A separate file in the fixture's directory, so the service's own database is left
        // untouched.
        db.setDatabaseName(f.dir.filePath(QStringLiteral("bests.sqlite")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The version table is made by hand so that each migration applied below can be recorded.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER PRIMARY KEY, "
                                      "name TEXT NOT NULL, applied_at BIGINT NOT NULL)")));
        // Applies every migration before the one named for per-user bests and records each one,
        // leaving the database as an older service would have.
        for (const Schema::Migration &m : Schema::migrations()) {
            if (m.name == QLatin1String("best results per user for rankings"))
                break;
            QVERIFY(m.apply(db, false));
            QVERIFY(
                q.exec(QStringLiteral("INSERT INTO schema_version VALUES (%1, 'old', 0)").arg(m.version)));
        }
        // The two users get ids 1 and 2, which the inserts below refer to.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO users (username, password_hash, created_at, first_day) "
                                      "VALUES ('u1', 'x', 0, ''), ('u2', 'x', 0, '')")));
        // A competition of 0 is written as NULL, meaning the result belongs to no competition.
        auto insert = [&q](int user, const char *title, int competition, double speed) {
            return q.exec(QStringLiteral("INSERT INTO results (user_id, text_title, competition_id, speed, "
                                         "keystrokes, ma_chang, word_num, wrong_num, typing_time, metrics, "
                                         "typing_over_time, is_first_submit, skill_hit_num, created_at) "
                                         "VALUES (%1, '%2', %3, %4, 0, 0, 1, 0, '', '{}', 0, 0, 0, 0)")
                              .arg(user)
                              .arg(QString::fromLatin1(title),
                                   competition ? QString::number(competition) : QStringLiteral("NULL"))
                              .arg(speed));
        };
        QVERIFY(insert(1, "T", 0, 100)); // 1
        QVERIFY(insert(1, "T", 0, 120)); // 2
        QVERIFY(insert(2, "T", 7, 120)); // 3
        QVERIFY(insert(1, "T", 7, 90));  // 4
        QVERIFY(insert(2, "T", 0, 120)); // 5
        QVERIFY(insert(1, "U", 0, 50));  // 6
        // Gives one line per best row: competition (a NULL competition reads as 0), title, user,
        // best result id, best speed and upload count. If the query fails, it returns the error
        // text instead.
        auto bests = [&q] {
            QStringList out;
            if (!q.exec(
                    QStringLiteral("SELECT competition_id, text_title, user_id, result_id, speed, uploads "
                                   "FROM result_bests ORDER BY competition_id, text_title, user_id")))
                return QStringList{q.lastError().text()};
            while (q.next())
                out << QStringLiteral("%1 '%2' u%3 #%4 %5 %6")
                           .arg(q.value(0).toInt())
                           .arg(q.value(1).toString())
                           .arg(q.value(2).toInt())
                           .arg(q.value(3).toInt())
                           .arg(q.value(4).toDouble())
                           .arg(q.value(5).toInt());
            return out;
        };
        QString error;
        // migrate applies the remaining migrations, which fill result_bests from the stored
        // results.
        QVERIFY2(Schema::migrate(db, false, &error), qPrintable(error));
        // For title T, u1 has #1 at 100, #2 at 120 and #4 at 90, giving best #2 with 3 uploads. u2
        // has #3 and #5, both at 120, and the earlier #3 is kept, with 2. Competition rows carry
        // an empty title and count only that competition's results.
        QCOMPARE(bests(), (QStringList{"0 'T' u1 #2 120 3", "0 'T' u2 #3 120 2", "0 'U' u1 #6 50 1",
                                       "7 '' u1 #4 90 1", "7 '' u2 #3 120 1"}));
        QVERIFY(insert(2, "T", 7, 130)); // 7: faster
        QVERIFY(insert(1, "T", 0, 120)); // 8: equal to the best, which stays the earlier
        QVERIFY(insert(1, "U", 0, 40));  // 9: slower
        // #7 becomes u2's best for T and for competition 7, raising the counts to 3 and 2. #8
        // raises u1's T count to 4 while keeping #2. #9 raises the U count to 2 while keeping #6.
        QCOMPARE(bests(), (QStringList{"0 'T' u1 #2 120 4", "0 'T' u2 #7 130 3", "0 'U' u1 #6 50 2",
                                       "7 '' u1 #4 90 1", "7 '' u2 #7 130 2"}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bests"));
}

// The upgrades that drop the unread indexes of results and keep signatures in the order they expire
// carry the signatures over: a request sent before them is still refused when sent again after,
// and uploads are stored and ranked as before.
void tst_ServerUpload::signaturesFromBeforeTheUpgradeStillRefuseReplays()
{
    // A second fixture, not started yet, so its database can be built by hand first.
    ServiceFixture older;
    // An invented token; only its digest goes into the tokens table.
    const QString token = QStringLiteral("a-session-from-before");
    const QByteArray sent =
        older.signedBody(result(QStringLiteral("陋室铭"), QStringLiteral("88.80")), token);
    // The signature is everything after the last "sign=" in the body.
    const QByteArray sign = sent.mid(sent.lastIndexOf("sign=") + 5);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("before-keyed"));
        db.setDatabaseName(older.config.sqliteFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER PRIMARY KEY, "
                                      "name TEXT NOT NULL, applied_at BIGINT NOT NULL)")));
        // Applies and records migrations up to the one named "fewer pages written per upload", so
        // the tables take their earlier layout.
        for (const Schema::Migration &m : Schema::migrations()) {
            if (m.name == QLatin1String("fewer pages written per upload"))
                break;
            QVERIFY(m.apply(db, false));
            QVERIFY(
                q.exec(QStringLiteral("INSERT INTO schema_version VALUES (%1, 'old', 0)").arg(m.version)));
        }
        QVERIFY(q.exec(QStringLiteral("INSERT INTO users (username, password_hash, created_at, first_day) "
                                      "VALUES ('before', 'x', 0, '')")));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO tokens (token_hash, user_id, created_at, last_used_at) "
                                         "VALUES (?, 1, ?, ?)")));
        // The token is stored only as its digest, as the service's own lookup expects.
        q.addBindValue(Credentials::tokenDigest(token));
        q.addBindValue(older.clock.nowSecs());
        q.addBindValue(older.clock.nowSecs());
        QVERIFY(q.exec());
        // The request as the service stored it when it took it.
        QVERIFY(
            q.prepare(QStringLiteral("INSERT INTO request_signs (path, sign, expires_at) VALUES (?, ?, ?)")));
        q.addBindValue(QStringLiteral("/Api/Rank/uploadResult"));
        q.addBindValue(QString::fromLatin1(sign.toLower()));
        q.addBindValue(older.clock.nowSecs() + older.config.requestWindowSecs);
        QVERIFY(q.exec());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("before-keyed"));
    QString error;
    // Starting runs the remaining migrations, which must carry the signature row over.
    QVERIFY2(older.start(&error), qPrintable(error));

    // The body sent before the upgrade is refused as a replay after it.
    QCOMPARE(older.postRaw(QStringLiteral("/Api/Rank/uploadResult"), sent).value(QStringLiteral("msg")),
             QStringLiteral("重复的请求！"));
    // A newly signed upload with the same token is accepted.
    const QJsonObject fresh = older.post(QStringLiteral("/Api/Rank/uploadResult"),
                                         result(QStringLiteral("陋室铭"), QStringLiteral("99.90")), token);
    QCOMPARE(fresh.value(QStringLiteral("msg")), QStringLiteral("成绩上传成功！"));
    const QByteArray page = older.get(QStringLiteral("/index.php/Home/Rank/resultSearch?ranktext=") +
                                      QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("陋室铭"))));
    // Only the new result is ranked; the replayed 88.80 was never stored.
    QVERIFY2(page.contains("99.9"), page.left(300).constData());
    QVERIFY(!page.contains("88.8"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("after-keyed"));
        db.setDatabaseName(older.config.sqliteFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Exactly one result is stored in the upgraded database.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM results")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                      "tbl_name IN ('results', 'request_signs') ORDER BY name")));
        QStringList indexes;
        while (q.next())
            indexes << q.value(0).toString();
        QCOMPARE(indexes, QStringList{}); // the signatures' key is their expiry first
        // Lists the primary key columns in key order.
        QVERIFY(q.exec(
            QStringLiteral("SELECT name FROM pragma_table_info('request_signs') WHERE pk > 0 ORDER BY pk")));
        QStringList key;
        while (q.next())
            key << q.value(0).toString();
        QCOMPARE(key,
                 (QStringList{QStringLiteral("expires_at"), QStringLiteral("path"), QStringLiteral("sign")}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("after-keyed"));
    // Stops the extra service before its fixture is destroyed.
    older.stop();
}

void tst_ServerUpload::failedUploadStoresNothing_data()
{
    // path is the endpoint, and accepted is its success message once nothing blocks the write.
    QTest::addColumn<QString>("path");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("failure"); ///< a trigger that makes one write of the upload fail
    QTest::addColumn<QString>("stored");  ///< counts what the upload stores
    QTest::addColumn<QString>("accepted");
    // A practice record upload with daily, keystroke, time and character totals to add to the
    // account.
    Params record = result(QStringLiteral("陋室铭"), QStringLiteral("66.60"));
    record.insert(QStringLiteral("content"), QStringLiteral("陋室铭"));
    record.insert(QStringLiteral("incrDailyRecord"), QStringLiteral("1"));
    record.insert(QStringLiteral("incrTotalKeystrokes"), QStringLiteral("130"));
    record.insert(QStringLiteral("incrTotalTime"), QStringLiteral("13.5"));
    record.insert(QStringLiteral("incrTotalWordNum"), QStringLiteral("20"));
    // The trigger aborts only an insert with speed 77.7, which is this row's upload alone.
    QTest::newRow("result insert fails") << QStringLiteral("/Api/Rank/uploadResult")
                                         << result(QStringLiteral("陋室铭"), QStringLiteral("77.70"))
                                         << QStringLiteral("BEFORE INSERT ON results WHEN NEW.speed = 77.7")
                                         << QStringLiteral("SELECT COUNT(*) FROM results WHERE speed = 77.7")
                                         << QStringLiteral("成绩上传成功！");
    // The record row is written first; the account's totals after it fail.
    QTest::newRow("record stored, totals fail")
        << QStringLiteral("/Api/Record/uploadRecord") << record << QStringLiteral("BEFORE UPDATE ON users")
        << QStringLiteral("SELECT COUNT(*) FROM records WHERE speed = 66.6")
        << QStringLiteral("记录上传成功！");
}

// An upload that cannot be stored whole stores nothing, not even its signature: the program's
// next try of the same request is taken, once.
void tst_ServerUpload::failedUploadStoresNothing()
{
    QFETCH(QString, path);
    QFETCH(Params, params);
    QFETCH(QString, failure);
    QFETCH(QString, stored);
    QFETCH(QString, accepted);
    const QString connection = QStringLiteral("failing");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(f.config.sqliteFile);
        // The service writes to the same file. The busy timeout lets this connection wait up to 10
        // seconds for a lock instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        auto count = [&](const QString &sql) { return q.exec(sql) && q.next() ? q.value(0).toInt() : -1; };
        q.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_upload")); // left by a failed row
        // The number of stored signatures before the failing upload, to compare against
        // afterwards.
        const int signs = count(QStringLiteral("SELECT COUNT(*) FROM request_signs"));
        // The trigger raises ABORT on the chosen write, so that statement fails inside the upload.
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER refuse_upload ") + failure +
                        QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END")),
                 qPrintable(q.lastError().text()));
        const QByteArray body = f.signedBody(params, alice);
        const QJsonObject failed = f.postRaw(path, body);
        // The failed upload is answered with error -1 and the server-busy message.
        QCOMPARE(code(failed), -1);
        QCOMPARE(msg(failed), QStringLiteral("服务器繁忙，请稍后再试！"));
        // Nothing of the upload remains, and no signature was added, so the same body stays
        // sendable.
        QCOMPARE(count(stored), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM request_signs")), signs);

        // Without the trigger, the same body is accepted and stored once; the send after that is
        // refused as a replay.
        QVERIFY(q.exec(QStringLiteral("DROP TRIGGER refuse_upload")));
        QCOMPARE(msg(f.postRaw(path, body)), accepted);
        QCOMPARE(count(stored), 1);
        QCOMPARE(msg(f.postRaw(path, body)), QStringLiteral("重复的请求！"));
        QCOMPARE(count(stored), 1);
    }
    QSqlDatabase::removeDatabase(connection);
}

QTEST_GUILESS_MAIN(tst_ServerUpload)
#include "tst_serverupload.moc"
