// Competition, cloud group, airdrop and challenge texts: from the request to the installed text.
#include "core/app/settingsstore.h"
#include "core/online/baseinfo.h"
#include "core/online/competitionservice.h"
#include "core/online/httpapi.h"
#include "core/online/onlinevalues.h"
#include "core/text/textloader.h"
#include "fakes/fakeclipboard.h"
#include "fakes/fakemessageboxes.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "fakes/fakerandom.h"
#include "fakes/faketextsink.h"
#include "fakes/fakewaiter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace
{

// This competition reply is used by several tests. Its "c" skill key becomes "67", and its HTML
// tips have to appear escaped.
const QString kCupReply = QStringLiteral(
    "{\"period\":\"42\",\"name\":\"赛文\",\"content\":\"天地玄黄\",\"tips\":\"<b>加油</b>\","
    "\"winner_music_url\":\"http://m/1.mp3\",\"winner_username\":\"冠军\",\"url\":\"http://u\","
    "\"skill_key\":\"c\"}");

} // namespace

// The service is built on a real TextLoader over fake sink, clipboard, waiter and random parts.
// init installs an old text first, so each test can check whether a reply replaced it.
class TestCompetitionService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadRefusals_data();
    void loadRefusals();
    void competitionReply_data();
    void competitionReply();
    void replyWithoutTextKeepsDetails();
    void skillKeyCode_data();
    void skillKeyCode();
    void rulesNotices();
    void textInfo_data();
    void textInfo();
    void textInfoForAnEarlierText();
    void cloudGroup_data();
    void cloudGroup();
    void cloudGroupReply_data();
    void cloudGroupReply();
    void airdrop();
    void airdropRefused();
    void challengeEntries_data();
    void challengeEntries();
    void challengeText_data();
    void challengeText();
    void refusedChallengeKeepsFlag();
    void installingAText_data();
    void installingAText();
    void continuation_data();
    void continuation();

private:
    QString sentValue(int request, const QString &key) const;
    void settle();
    QStringList notices() const;

    // A temporary folder, passed to TextLoader as its articles folder.
    QTemporaryDir articles_;
    // The sink and the waiter append their calls to this shared log, so the order of steps can be
    // checked across them.
    QStringList log_;
    FakeHttpExchange exchange_;
    // Tournament figures. The 30 appears in the entry question, and the 5 and 800 in the rules
    // text.
    BaseInfo info_;
    // The service reads this flag through a lambda each time. Tests set it to false to act as free
    // or blind mode.
    bool typeAlong_ = true;
    FakeMessageBoxes boxes_;
    std::unique_ptr<FakeTextSink> sink_;
    std::unique_ptr<FakeClipboard> clipboard_;
    std::unique_ptr<FakeWaiter> waiter_;
    std::unique_ptr<FakeRandom> random_;
    std::unique_ptr<TextLoader> loader_;
    std::unique_ptr<CompetitionService> service_;
    std::unique_ptr<QSignalSpy> notices_;
    std::unique_ptr<QSignalSpy> errors_;
    std::unique_ptr<QSignalSpy> music_;
    std::unique_ptr<QSignalSpy> sectWindows_;
};

// A token and user id make the service logged in by default. Rows that need it logged out clear
// the token.
void TestCompetitionService::init()
{
    log_.clear();
    exchange_ = FakeHttpExchange();
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    settings() = Settings();
    settings().ServiceUrl = QStringLiteral("http://h");
    onlineValues() = OnlineValues();
    onlineValues().token = QStringLiteral("t");
    onlineValues().userId = QStringLiteral("7");
    info_ = BaseInfo();
    info_.tournamentScore = 30;
    info_.tournamentNumLimit = 5;
    info_.tournamentScoreLimit = 800;
    typeAlong_ = true;
    boxes_ = FakeMessageBoxes();
    sink_ = std::make_unique<FakeTextSink>(&log_);
    // Segment 7 with an old title and text is what a refused or empty reply must leave in place.
    sink_->install(7, QStringLiteral("旧标题"), QStringLiteral("旧文本"));
    clipboard_ = std::make_unique<FakeClipboard>();
    waiter_ = std::make_unique<FakeWaiter>(&log_);
    random_ = std::make_unique<FakeRandom>(3);
    loader_ = std::make_unique<TextLoader>(*sink_, *clipboard_, *waiter_, *random_, articles_.path());
    service_ =
        std::make_unique<CompetitionService>(*loader_, *sink_, boxes_, info_, [this] { return typeAlong_; });
    notices_ = std::make_unique<QSignalSpy>(service_.get(), &CompetitionService::titleNotice);
    errors_ = std::make_unique<QSignalSpy>(service_.get(), &CompetitionService::errorBox);
    music_ = std::make_unique<QSignalSpy>(service_.get(), &CompetitionService::winnerMusicRequested);
    sectWindows_ = std::make_unique<QSignalSpy>(service_.get(), &CompetitionService::sectChallengeRequested);
}

// The spies go before the service they watch, and the service before the network factory it used.
void TestCompetitionService::cleanup()
{
    notices_.reset();
    errors_.reset();
    music_.reset();
    sectWindows_.reset();
    service_.reset();
    BaseAPI::setManagerFactory({});
    settings() = Settings();
    onlineValues() = OnlineValues();
}

// The request body is parsed as a URL query and the named value is returned fully decoded. request
// is the index in send order.
QString TestCompetitionService::sentValue(int request, const QString &key) const
{
    const QUrlQuery query(QString::fromUtf8(exchange_.requests.at(request).body));
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

void TestCompetitionService::settle()
{
    QTRY_VERIFY(service_->findChildren<HttpAPI *>().isEmpty());
}

// Each notice is flattened to "text|number", for example "网络错误！|1500", so whole sequences compare
// as string lists.
QStringList TestCompetitionService::notices() const
{
    QStringList out;
    for (const QList<QVariant> &n : *notices_)
        out << n.at(0).toString() + QLatin1Char('|') + QString::number(n.at(1).toInt());
    return out;
}

// sentType is the competitionType each entry sends: cup 0, listening 1, tournament 2, key cup 4.
// Being logged out refuses every entry. Type-along off refuses all but listening. A "no" to the
// tournament question sends nothing.
void TestCompetitionService::loadRefusals_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("typeAlong");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("sentType"); // empty: nothing sent

    const QString login = CompetitionService::loginFirst();
    const QString mode = CompetitionService::typeAlongForLoad();
    QTest::newRow("cup") << "cup" << true << true << true << QString() << "0";
    QTest::newRow("cup logged out") << "cup" << false << true << true << login << QString();
    QTest::newRow("cup free mode") << "cup" << true << false << true << mode << QString();
    QTest::newRow("listening in any mode") << "voice" << true << false << true << QString() << "1";
    QTest::newRow("listening logged out") << "voice" << false << true << true << login << QString();
    QTest::newRow("tournament yes") << "jb" << true << true << true << QString() << "2";
    QTest::newRow("tournament no") << "jb" << true << true << false << QString() << QString();
    QTest::newRow("tournament free mode") << "jb" << true << false << true << mode << QString();
    QTest::newRow("key cup") << "key" << true << true << true << QString() << "4";
    QTest::newRow("key cup blind mode") << "key" << true << false << true << mode << QString();
}

// Every row's transfer fails, so only the refusal, the request contents and the failure notice are
// checked.
void TestCompetitionService::loadRefusals()
{
    QFETCH(QString, entry);
    QFETCH(bool, loggedIn);
    QFETCH(bool, typeAlong);
    QFETCH(bool, answer);
    QFETCH(QString, error);
    QFETCH(QString, sentType);
    if (!loggedIn)
        onlineValues().token.clear();
    typeAlong_ = typeAlong;
    boxes_.questionAnswer = answer;
    exchange_.fail();
    if (entry == "cup")
        service_->getNormalCompetitionText();
    else if (entry == "voice")
        service_->getVoiceCompetitionText();
    else if (entry == "jb")
        service_->getTournamentText();
    else
        service_->keyStarSlot();
    settle();

    QCOMPARE(errors_->size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QCOMPARE(errors_->first().at(0).toString(), error);
    // Only the tournament entry asks first, and it names the 30 points held in info_.
    if (entry == "jb" && error.isEmpty())
        QCOMPARE(boxes_.questions,
                 QStringList{QStringLiteral("锦标赛每天只能载入一次，是否消耗30积分参赛？")});
    if (sentType.isEmpty()) {
        QVERIFY(exchange_.requests.isEmpty());
        return;
    }
    QCOMPARE(exchange_.paths(), QStringList{QStringLiteral("/Api/Text/getContent")});
    // snumflag is sent as "1" with every entry.
    QCOMPARE(sentValue(0, "competitionType"), sentType);
    QCOMPARE(sentValue(0, "snumflag"), QStringLiteral("1"));
    // The failed transfer is reported.
    QCOMPARE(notices(), QStringList{QStringLiteral("网络错误！|1500")});
}

// The kind picks the segment number: 0, 4 and the unknown 9 give 99999, 2 gives 100000, 1 gives
// 100001, and 3 gives 100003. The music question comes only when Bgm is on and the kind is not
// listening. Music plays only on "yes".
void TestCompetitionService::competitionReply_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("bgm");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("segment");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("music");

    const QStringList bgmQuestion{QStringLiteral("是否播放榜首BGM？")};
    QTest::newRow("cup, music yes") << 0 << true << true << 99999 << bgmQuestion << true;
    QTest::newRow("cup, music no") << 0 << true << false << 99999 << bgmQuestion << false;
    QTest::newRow("cup, Bgm off") << 0 << false << true << 99999 << QStringList() << false;
    QTest::newRow("listening never asks") << 1 << true << true << 100001 << QStringList() << false;
    QTest::newRow("tournament") << 2 << true << true << 100000 << bgmQuestion << true;
    QTest::newRow("key cup menu") << 3 << true << false << 100003 << bgmQuestion << false;
    QTest::newRow("key cup through a challenge") << 4 << true << false << 99999 << bgmQuestion << false;
    QTest::newRow("unknown kind") << 9 << false << false << 99999 << QStringList() << false;
}

// The reply is handed in directly, with no transfer. It installs the title and text, marks the
// text certified in the sink and in the online values, and stores the period.
void TestCompetitionService::competitionReply()
{
    QFETCH(int, kind);
    QFETCH(bool, bgm);
    QFETCH(bool, answer);
    QFETCH(int, segment);
    QFETCH(QStringList, questions);
    QFETCH(bool, music);
    settings().Bgm = bgm;
    boxes_.questionAnswer = answer;
    QSignalSpy skill(service_.get(), &CompetitionService::skillKeyChanged);
    QSignalSpy prepared(service_.get(), &CompetitionService::listeningPrepared);
    QSignalSpy listening(service_.get(), &CompetitionService::listeningStartRequested);

    ServiceReply reply;
    reply.kind = ServiceReply::Success;
    reply.code = 0;
    reply.msg = kCupReply;
    service_->competitionReply(reply, kind);

    QCOMPARE(sink_->segmentNumber(), segment);
    QCOMPARE(sink_->title(), QStringLiteral("赛文"));
    QCOMPARE(sink_->fullText(), QStringLiteral("天地玄黄"));
    QCOMPARE(sink_->toolTip, QStringLiteral("比赛认证段"));
    QVERIFY(sink_->isCertified());
    QVERIFY(onlineValues().certified);
    QCOMPARE(onlineValues().competitionPeriod, QStringLiteral("42"));
    // The log shows certification applied after the segment is loaded.
    QCOMPARE(boxes_.questions, questions);
    QCOMPARE(music_->size(), music ? 1 : 0);
    if (music)
        QCOMPARE(music_->first().at(0).toString(), QStringLiteral("http://m/1.mp3"));
    // The tips stay, escaped, after the install's own notice.
    QCOMPARE(notices(), QStringList{QStringLiteral("&lt;b&gt;加油&lt;/b&gt;|-1")});
    QVERIFY(log_.indexOf(QStringLiteral("certified 1")) > log_.indexOf(QRegularExpression("^loadSegment")));
    // skillKeyChanged comes once, with "67" for "c".
    QCOMPARE(skill.size(), 1);
    QCOMPARE(skill.first().at(0).toString(), QStringLiteral("67"));
    // Only listening, kind 1, prepares and starts playback.
    QCOMPARE(prepared.size(), kind == 1 ? 1 : 0);
    QCOMPARE(listening.size(), kind == 1 ? 1 : 0);
}

// Empty content installs nothing and asks nothing, yet the details are still kept. The numeric
// period 8 is read as "8", and "z" becomes "90".
void TestCompetitionService::replyWithoutTextKeepsDetails()
{
    ServiceReply reply;
    reply.kind = ServiceReply::Success;
    reply.code = 0;
    reply.msg = QStringLiteral(R"({"period":8,"name":"赛文","content":"","tips":"t","skill_key":"z"})");
    service_->competitionReply(reply, 0);
    QCOMPARE(sink_->fullText(), QStringLiteral("旧文本"));
    QCOMPARE(sink_->segmentNumber(), 7);
    QVERIFY(boxes_.questions.isEmpty());
    QVERIFY(notices_->isEmpty());
    QCOMPARE(service_->details().period, QStringLiteral("8"));
    QCOMPARE(service_->details().tips, QStringLiteral("t"));
    QCOMPARE(service_->details().skillKey, QStringLiteral("90"));

    // Refusals and other codes install nothing either.
    reply.kind = ServiceReply::Refused;
    // A refusal with code 1 shows its message with -1. A code of 5, outside success and refusal,
    // shows nothing.
    reply.code = 1;
    reply.msg = QStringLiteral("今日已参赛");
    service_->competitionReply(reply, 2);
    reply.kind = ServiceReply::Other;
    reply.code = 5;
    service_->competitionReply(reply, 2);
    QCOMPARE(notices(), QStringList{QStringLiteral("今日已参赛|-1")});
    QCOMPARE(sink_->fullText(), QStringLiteral("旧文本"));
}

// Only a single lower-case letter maps to the decimal code of its upper-case letter: a gives 65, c
// gives 67, z gives 90. Anything else gives an empty string, including the characters just before
// a and just after z.
void TestCompetitionService::skillKeyCode_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    QTest::newRow("a") << "a"
                       << "65";
    QTest::newRow("c") << "c"
                       << "67";
    QTest::newRow("z") << "z"
                       << "90";
    QTest::newRow("upper case") << "C" << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("two letters") << "ab" << QString();
    QTest::newRow("digit") << "1" << QString();
    QTest::newRow("before a") << "`" << QString();
    QTest::newRow("after z") << "{" << QString();
}

void TestCompetitionService::skillKeyCode()
{
    QFETCH(QString, key);
    QFETCH(QString, code);
    QCOMPARE(CompetitionService::skillKeyCode(key), code);
}

// The tournament rules take the 5 and 800 from info_. The cloud rules take whatever key name they
// are given.
void TestCompetitionService::rulesNotices()
{
    QCOMPARE(service_->tournamentRules(),
             QStringLiteral("锦标赛为高水平玩家竞技平台 参赛条件：1.在挑战系统中挑战成功次数达到5次 "
                            "2.用户积分达到800"));
    QCOMPARE(CompetitionService::cloudRules(QStringLiteral("SHIFT+F4")),
             QStringLiteral("默认设置下切换云跟打列表后会自动载入赛文，或按下SHIFT+F4载入赛文，参赛后点击"
                            "查看云跟打排行即可查看排行！"));
}

// Certification needs code 0 and content exactly equal to the installed text. One added full stop
// is enough to refuse it. Empty content is never certified.
void TestCompetitionService::textInfo_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("certified");
    QTest::newRow("same content") << 0 << "旧文本" << true;
    QTest::newRow("other content") << 0 << "旧文本。" << false;
    QTest::newRow("empty content") << 0 << QString() << false;
    QTest::newRow("refused") << 1 << "旧文本" << false;
}

// The request sends the installed title. Neither outcome shows a notice or an error.
void TestCompetitionService::textInfo()
{
    QFETCH(int, code);
    QFETCH(QString, content);
    QFETCH(bool, certified);
    exchange_.reply(code, code == 0 ? QStringLiteral(R"({"content":"%1"})").arg(content) : content);
    service_->getTextInfo();
    settle();
    QCOMPARE(exchange_.paths(), QStringList{QStringLiteral("/Api/Text/getTextInfo")});
    QCOMPARE(sentValue(0, "textTitle"), QStringLiteral("旧标题"));
    QCOMPARE(sink_->isCertified(), certified);
    QCOMPARE(onlineValues().certified, certified);
    QVERIFY(notices_->isEmpty());
    QVERIFY(errors_->isEmpty());
}

// The content is compared with the text installed when the answer arrives, not when the question
// was sent.
void TestCompetitionService::textInfoForAnEarlierText()
{
    // The answer arrives after another text with the same title was installed.
    exchange_.reply(0, QStringLiteral(R"({"content":"旧文本"})"));
    service_->getTextInfo();
    sink_->install(7, QStringLiteral("旧标题"), QStringLiteral("新文本"));
    settle();
    QVERIFY(!sink_->isCertified());
}

// The Gdhq setting chooses what to ask for: one option sends textType 2, another 1, and "不载入"
// sends nothing. An empty group number gives an error and no request.
void TestCompetitionService::cloudGroup_data()
{
    QTest::addColumn<QString>("gdhq");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("sentType"); // empty: nothing sent
    QTest::addColumn<QString>("error");
    QTest::newRow("competition text") << "载入赛文"
                                      << "123456"
                                      << "2" << QString();
    QTest::newRow("plain text") << "载入文本"
                                << "123456"
                                << "1" << QString();
    QTest::newRow("load nothing") << "不载入"
                                  << "123456" << QString() << QString();
    QTest::newRow("number not in the map")
        << "载入赛文" << QString() << QString() << QStringLiteral("请先选择云跟打群！");
}

// The group name and number are stored, and cloudGroupChanged fires once, even when an error
// follows.
void TestCompetitionService::cloudGroup()
{
    QFETCH(QString, gdhq);
    QFETCH(QString, number);
    QFETCH(QString, sentType);
    QFETCH(QString, error);
    settings().Gdhq = gdhq;
    QSignalSpy changed(service_.get(), &CompetitionService::cloudGroupChanged);
    exchange_.fail();
    service_->chooseCloudGroup(QStringLiteral("云群"), number);
    settle();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(onlineValues().cloudGroupName, QStringLiteral("云群"));
    QCOMPARE(onlineValues().cloudGroupNumber, number);
    QCOMPARE(errors_->size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QCOMPARE(errors_->first().at(0).toString(), error);
    if (sentType.isEmpty()) {
        QVERIFY(exchange_.requests.isEmpty());
        return;
    }
    QCOMPARE(exchange_.paths(), QStringList{QStringLiteral("/Api/Text/loadQQGroupText")});
    QCOMPARE(sentValue(0, "groupNumber"), number);
    QCOMPARE(sentValue(0, "textType"), sentType);
    // The text type sent is also kept in the online values.
    QCOMPARE(onlineValues().cloudTextType, sentType);
    // A failed transfer shows nothing.
    QVERIFY(notices_->isEmpty());
}

// A code 0 message has a title line, the text and a closing marker that carries the segment
// number, 999 here. A refusal or -1 shows the service's message with 1500 and keeps segment 7.
void TestCompetitionService::cloudGroupReply_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<int>("segment");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("segment text") << 0 << QStringLiteral("云赛\n白日依山尽\n-----第999段-余0字") << 999
                                  << QStringList();
    QTest::newRow("refused") << 1 << QStringLiteral("暂无赛文") << 7
                             << QStringList{QStringLiteral("暂无赛文|1500")};
    QTest::newRow("code -1 from the service")
        << -1 << QStringLiteral("群号错误") << 7 << QStringList{QStringLiteral("群号错误|1500")};
}

void TestCompetitionService::cloudGroupReply()
{
    QFETCH(int, code);
    QFETCH(QString, msg);
    QFETCH(int, segment);
    QFETCH(QStringList, shown);
    onlineValues().cloudGroupNumber = QStringLiteral("123456");
    exchange_.reply(code, msg);
    service_->loadQQGroupText(2);
    settle();
    QCOMPARE(sink_->segmentNumber(), segment);
    if (segment == 999) {
        QCOMPARE(sink_->title(), QStringLiteral("云赛"));
        QCOMPARE(sink_->fullText(), QStringLiteral("白日依山尽"));
        // A service segment is checked with the service.
        QVERIFY(log_.contains(QStringLiteral("requestTextInfo 云赛")));
    }
    QCOMPARE(notices(), shown);
}

// The reply's airdrop_id of 12 is stored as the string "12". Its name becomes the challenge text
// name, the competition type becomes -1, and the sect challenge window is requested.
void TestCompetitionService::airdrop()
{
    onlineValues().currentAirdropId = QStringLiteral("3");
    onlineValues().airdropTextName = QStringLiteral("旧空投");
    exchange_.reply(0, QStringLiteral(R"({"name":"空投文","airdrop_id":12})"));
    service_->getCurrentAirdropText();
    settle();
    QCOMPARE(exchange_.paths(), QStringList{QStringLiteral("/Api/AirdropText/getCurrentAirdropText")});
    QCOMPARE(onlineValues().airdropTextName, QStringLiteral("空投文"));
    QCOMPARE(onlineValues().currentAirdropId, QStringLiteral("12"));
    QCOMPARE(onlineValues().challengeTextName, QStringLiteral("空投文"));
    QCOMPARE(onlineValues().competitionType, -1);
    QCOMPARE(sectWindows_->size(), 1);
}

void TestCompetitionService::airdropRefused()
{
    onlineValues().currentAirdropId = QStringLiteral("3");
    onlineValues().airdropTextName = QStringLiteral("旧空投");
    exchange_.reply(1, QStringLiteral("暂无空投"));
    service_->getCurrentAirdropText();
    settle();
    // The old offer is gone even though no new one came.
    QCOMPARE(onlineValues().currentAirdropId, QStringLiteral("-1"));
    QVERIFY(onlineValues().airdropTextName.isEmpty());
    // A refused airdrop shows its message with 3000 and opens no window.
    QCOMPARE(notices(), QStringList{QStringLiteral("暂无空投|3000")});
    QVERIFY(sectWindows_->isEmpty());
}

// The stored type differs between refusals. A cup entry in free mode leaves -1, while a tournament
// entry while logged out still stores 2. The challenge text name is "-1" unless a text challenge
// went ahead.
void TestCompetitionService::challengeEntries_data()
{
    QTest::addColumn<int>("type"); // -2: text challenge
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("typeAlong");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("storedType");

    const QString mode = CompetitionService::typeAlongForChallenge();
    QTest::newRow("cup") << 0 << true << true << QString() << 0;
    QTest::newRow("cup free mode") << 0 << true << false << mode << -1;
    QTest::newRow("listening any mode") << 1 << true << false << QString() << 1;
    QTest::newRow("tournament logged out") << 2 << false << true << CompetitionService::loginFirst() << 2;
    QTest::newRow("key cup") << 4 << true << true << QString() << 4;
    QTest::newRow("text challenge") << -2 << true << true << QString() << -1;
    QTest::newRow("text challenge blind mode") << -2 << true << false << mode << -1;
}

void TestCompetitionService::challengeEntries()
{
    QFETCH(int, type);
    QFETCH(bool, loggedIn);
    QFETCH(bool, typeAlong);
    QFETCH(QString, error);
    QFETCH(int, storedType);
    if (!loggedIn)
        onlineValues().token.clear();
    typeAlong_ = typeAlong;
    if (type == -2)
        service_->textChallenge(QStringLiteral("挑战文"));
    else
        service_->sectChallengeFor(type);
    QCOMPARE(sectWindows_->size(), error.isEmpty() ? 1 : 0);
    QCOMPARE(errors_->size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QCOMPARE(errors_->first().at(0).toString(), error);
    QCOMPARE(onlineValues().competitionType, storedType);
    QCOMPARE(onlineValues().challengeTextName,
             type == -2 && error.isEmpty() ? QStringLiteral("挑战文") : QStringLiteral("-1"));
}

// Button 1 gives a notice that names the opponent, and button 2 the random-challenge notice. A
// text challenge, type -1, installs segment 1, key cup gives 99999 and tournament 100000.
void TestCompetitionService::challengeText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("notice");

    const QString text = QStringLiteral(R"({"name":"挑战文","content":"青山隐隐"})");
    QTest::newRow("text challenge, chosen")
        << -1 << 1 << text << 1 << QStringLiteral("正在挑战武当【掌门】 张三……本轮只有一次机会哦|-1");
    QTest::newRow("text challenge, random")
        << -1 << 2 << text << 1 << QStringLiteral("正在随机挑战……本轮只有一次机会哦！|-1");
    QTest::newRow("key cup challenge")
        << 4 << 2 << kCupReply << 99999 << QStringLiteral("正在随机挑战……本轮只有一次机会哦！|-1");
    QTest::newRow("tournament challenge")
        << 2 << 1 << kCupReply << 100000
        << QStringLiteral("正在挑战武当【掌门】 张三……本轮只有一次机会哦|-1");
}

void TestCompetitionService::challengeText()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(QString, msg);
    QFETCH(int, segment);
    QFETCH(QString, notice);
    // Bgm off keeps the music question out of these rows.
    settings().Bgm = false;
    onlineValues().currentAirdropId = QStringLiteral("12");
    service_->installChallengeText(0, msg, type, button, QStringLiteral("武当【掌门】 张三"));
    QCOMPARE(sink_->segmentNumber(), segment);
    QVERIFY(sink_->isCertified());
    // A successful challenge sets the flag to "2" and copies the current airdrop id "12" into
    // airdropId.
    QCOMPARE(onlineValues().challengeFlag, QStringLiteral("2"));
    QCOMPARE(onlineValues().airdropId, QStringLiteral("12"));
    QCOMPARE(notices().last(), notice);
}

void TestCompetitionService::refusedChallengeKeepsFlag()
{
    // A refusal with code 1 leaves the flag at "0" and the old text in place, and shows the
    // message with -1.
    service_->installChallengeText(1, QStringLiteral("次数已用完"), 0, 1, QStringLiteral("张三"));
    QCOMPARE(onlineValues().challengeFlag, QStringLiteral("0"));
    QCOMPARE(sink_->fullText(), QStringLiteral("旧文本"));
    QCOMPARE(notices(), QStringList{QStringLiteral("次数已用完|-1")});
}

// The challenge flag stays "2" only when the text does not differ. The airdrop id stays "12" only
// when the title equals the airdrop text name. Otherwise they become "0" and "-1".
void TestCompetitionService::installingAText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("differs");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("airdrop");
    QTest::newRow("same text, airdrop title") << "空投文" << false << "2"
                                              << "12";
    QTest::newRow("new text, airdrop title") << "空投文" << true << "0"
                                             << "12";
    QTest::newRow("same text, other title") << "别的" << false << "2"
                                            << "-1";
    QTest::newRow("new text, other title") << "别的" << true << "0"
                                           << "-1";
}

void TestCompetitionService::installingAText()
{
    QFETCH(QString, title);
    QFETCH(bool, differs);
    QFETCH(QString, flag);
    QFETCH(QString, airdrop);
    onlineValues().challengeFlag = QStringLiteral("2");
    onlineValues().airdropId = QStringLiteral("12");
    onlineValues().airdropTextName = QStringLiteral("空投文");
    CompetitionService::textInstalling(title, differs);
    QCOMPARE(onlineValues().challengeFlag, flag);
    QCOMPARE(onlineValues().airdropId, airdrop);
    // The offer itself stays.
    QCOMPARE(onlineValues().airdropTextName, QStringLiteral("空投文"));
}

// After a challenge result, the continuation asks once. "Yes" reopens the sect window for the cup,
// or for a text that has an airdrop. A text without an airdrop goes to the publisher challenge.
// The continuation stays pending after either window.
void TestCompetitionService::continuation_data()
{
    QTest::addColumn<bool>("wasChallenge");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("airdrop");
    QTest::addColumn<QString>("outcome"); // none, sect, publisher
    QTest::addColumn<bool>("stillPending");

    QTest::newRow("no challenge concluded") << false << true << 0 << "-1"
                                            << "none" << false;
    QTest::newRow("no") << true << false << 0 << "-1"
                        << "none" << false;
    QTest::newRow("cup again") << true << true << 0 << "-1"
                               << "sect" << true;
    QTest::newRow("text without airdrop") << true << true << -1 << "-1"
                                          << "publisher" << true;
    QTest::newRow("text with airdrop") << true << true << -1 << "12"
                                       << "sect" << true;
}

void TestCompetitionService::continuation()
{
    QFETCH(bool, wasChallenge);
    QFETCH(bool, answer);
    QFETCH(int, type);
    QFETCH(QString, airdrop);
    QFETCH(QString, outcome);
    QFETCH(bool, stillPending);
    QSignalSpy publisher(service_.get(), &CompetitionService::publisherChallengeRequested);
    onlineValues().competitionType = type;
    onlineValues().airdropId = airdrop;
    boxes_.questionAnswer = answer;
    service_->noteResultReplied(wasChallenge);
    service_->offerChallengeContinuation();
    // The question is asked only when the last result reply concluded a challenge.
    QCOMPARE(boxes_.questions.size(), wasChallenge ? 1 : 0);
    QCOMPARE(sectWindows_->size(), outcome == "sect" ? 1 : 0);
    QCOMPARE(publisher.size(), outcome == "publisher" ? 1 : 0);
    QCOMPARE(service_->continuationPending(), stillPending);
    if (outcome == "sect")
        QCOMPARE(onlineValues().competitionType, type);
    // For a text challenge, the reopened window takes the title installed at the time, here the
    // old one.
    if (type == -1 && outcome == "sect")
        QCOMPARE(onlineValues().challengeTextName, QStringLiteral("旧标题"));
}

QTEST_GUILESS_MAIN(TestCompetitionService)
#include "tst_competitionservice.moc"
