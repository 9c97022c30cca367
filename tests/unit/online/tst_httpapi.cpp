// The web client over a fake transport: bodies, paths and the reply convention.
#include "core/app/settingsstore.h"
#include "core/online/httpapi.h"
#include "core/online/myapp.h"
#include "core/online/onlinevalues.h"
#include "core/online/servicereply.h"
#include "fakes/fakeclock.h"
#include "fakes/fakenetworkaccessmanager.h"

#include <QtTest>

// Registers the endpoint-call function type with Qt's metatype system, so endpoints_data can put
// it in a QTest column and endpoints can read it back with QFETCH.
Q_DECLARE_METATYPE(std::function<void(HttpAPI *, ReplyCallback)>)

namespace
{

// Records what the reply callback received: calls counts the invocations so run can require
// exactly one, while ok and replies keep the values from the latest call.
struct Outcome {
    int calls = 0;
    bool ok = false;
    ReplyList replies;
};

} // namespace

class TestHttpApi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void postsSignedFormToBaseUrlPlusPath();
    void replies_data();
    void replies();
    void convention_data();
    void convention();
    void endpoints_data();
    void endpoints();
    void trailingSlashOfTheRootIsDropped();
    void runOverrideLeavesTheStoredAddressAlone_data();
    void runOverrideLeavesTheStoredAddressAlone();

private:
    // Starts one request on a fresh HttpAPI and blocks until its callback has fired and the object
    // is gone; outcome, when given, receives what the callback got.
    void run(const std::function<void(HttpAPI *, ReplyCallback)> &call, Outcome *outcome = nullptr);

    // Fake transport state shared with every FakeNetworkAccessManager that the factory installed
    // in init creates; tests queue replies on it before a call and read the recorded requests
    // afterwards.
    FakeHttpExchange exchange_;
    // Fixed clock at 1700000000 seconds, so the timestamp pair and the signature in request bodies
    // come out the same on every run.
    FakeClock clock_{QDateTime::fromSecsSinceEpoch(1700000000)};
};

void TestHttpApi::init()
{
    // Drops the requests and queued replies of the previous test so paths() and requests.first()
    // only see this test's traffic.
    exchange_ = FakeHttpExchange();
    // The factory captures this, so each manager reads the member exchange_ that was just reset;
    // cleanup removes the factory again.
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    myApp::setClock(&clock_);
    settings().ServiceUrl = QStringLiteral("http://127.0.0.1:9/");
    // Takes the default salt from a fresh Settings, the same value
    // postsSignedFormToBaseUrlPlusPath uses to rebuild the expected body.
    settings().SignSalt = Settings().SignSalt;
    onlineValues() = OnlineValues();
}

void TestHttpApi::cleanup()
{
    // Removes the factory and clock that point into this test object, so later code does not reach
    // them through the process-wide hooks.
    BaseAPI::setManagerFactory({});
    myApp::setClock(nullptr);
    settings() = Settings();
    onlineValues() = OnlineValues();
}

void TestHttpApi::run(const std::function<void(HttpAPI *, ReplyCallback)> &call, Outcome *outcome)
{
    Outcome local;
    // Without a caller's Outcome the results land in local; the lambda holds it by reference, and
    // this works only because run does not return until the callback has run.
    Outcome &out = outcome ? *outcome : local;
    auto *api = new HttpAPI;
    // QPointer turns null once the HttpAPI is destroyed, which lets the final check wait for the
    // deleteLater scheduled in the callback.
    QPointer<HttpAPI> guard(api);
    call(api, [&out, api](bool ok, ReplyList replies) {
        ++out.calls;
        out.ok = ok;
        out.replies = replies;
        api->deleteLater();
    });
    // QTRY_COMPARE spins the event loop until the callback has fired once, and fails on timeout if
    // it never does.
    QTRY_COMPARE(out.calls, 1);
    QTRY_VERIFY(guard.isNull());
}

void TestHttpApi::postsSignedFormToBaseUrlPlusPath()
{
    onlineValues().token = QStringLiteral("tok");
    // Queues a reply so the call completes and run can return.
    exchange_.reply(0, QStringLiteral("{}"));
    run([](HttpAPI *api, ReplyCallback cb) {
        // The username holds non-ASCII characters and the password holds &, so the body only
        // matches if encoding and signing both go through signParams.
        api->login(cb, QStringLiteral("张三"), QStringLiteral("p&w"));
    });
    QCOMPARE(exchange_.requests.size(), 1);
    const FakeHttpExchange::Request &r = exchange_.requests.first();
    // The stored ServiceUrl loses its trailing slash before /index.php and the endpoint path are
    // appended.
    QCOMPARE(r.url.toString(), QStringLiteral("http://127.0.0.1:9/index.php/Api/User/login"));
    QCOMPARE(r.contentType, QStringLiteral("application/x-www-form-urlencoded"));
    // Rebuilds the signing inputs the client should have used: the fake clock's seconds, the token
    // set above, version v1.68 and the default salt.
    myApp::Signing s;
    s.timestamp = 1700000000;
    s.token = QStringLiteral("tok");
    s.version = QStringLiteral("v1.68");
    s.salt = Settings().SignSalt;
    QCOMPARE(QString::fromUtf8(r.body),
             myApp::signParams({{QStringLiteral("username"), QStringLiteral("张三")},
                                {QStringLiteral("password"), QStringLiteral("p&w")}},
                               s));
}

// Each row gives what the fake transport returns and what the callback must see. An absent or
// non-numeric "error" reads as code 0 and a non-text "msg" as empty, while a status other than
// 200, a body that is not JSON, or a transport failure gives ok false.
void TestHttpApi::replies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("networkError");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");

    QTest::newRow("refusal") << 200 << QByteArray(R"({"error":1,"msg":"用户名或密码错误！"})") << false
                             << true << 1 << QStringLiteral("用户名或密码错误！");
    QTest::newRow("missing error is success")
        << 200 << QByteArray(R"({"msg":"ok"})") << false << true << 0 << QStringLiteral("ok");
    QTest::newRow("error not a number reads 0")
        << 200 << QByteArray(R"({"error":"1","msg":"x"})") << false << true << 0 << QStringLiteral("x");
    QTest::newRow("msg not a text is empty")
        << 200 << QByteArray(R"({"error":0,"msg":{"a":1}})") << false << true << 0 << QString();
    QTest::newRow("status 500 with JSON")
        << 500 << QByteArray(R"({"error":0,"msg":"x"})") << false << false << 0 << QString();
    QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << false << false << 0 << QString();
    QTest::newRow("connection refused") << 0 << QByteArray() << true << false << 0 << QString();
}

void TestHttpApi::replies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, networkError);
    QFETCH(bool, ok);
    QFETCH(int, code);
    QFETCH(QString, msg);
    // fail() makes the transport report an error; answer() returns the given status and raw body.
    if (networkError)
        exchange_.fail();
    else
        exchange_.answer(status, body);
    Outcome outcome;
    run([](HttpAPI *api, ReplyCallback cb) { api->getBaseInfo(cb); }, &outcome);
    QCOMPARE(outcome.ok, ok);
    // A failed reply carries no pairs; a successful one carries exactly the one pair read from
    // "error" and "msg".
    QCOMPARE(outcome.replies.size(), ok ? 1 : 0);
    if (ok) {
        QCOMPARE(outcome.replies.last().first, code);
        QCOMPARE(outcome.replies.last().second, msg);
    }
}

// ServiceReply::from gives Failed when ok is false or the list is empty; otherwise the code of the
// last pair decides: 0 Success, 1 Refused, -1 Failed, 2 Other. In "last pair counts", {1,"a"} then
// {0,"b"} gives Success because of the final 0.
void TestHttpApi::convention_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<ReplyList>("replies");
    QTest::addColumn<int>("kind");

    QTest::newRow("failed") << false << ReplyList() << int(ServiceReply::Failed);
    QTest::newRow("ok but empty") << true << ReplyList() << int(ServiceReply::Failed);
    QTest::newRow("code -1") << true << ReplyList{{-1, QStringLiteral("busy")}} << int(ServiceReply::Failed);
    QTest::newRow("code 0") << true << ReplyList{{0, QStringLiteral("{}")}} << int(ServiceReply::Success);
    QTest::newRow("code 1") << true << ReplyList{{1, QStringLiteral("no")}} << int(ServiceReply::Refused);
    QTest::newRow("code 2") << true << ReplyList{{2, QStringLiteral("?")}} << int(ServiceReply::Other);
    QTest::newRow("last pair counts") << true << ReplyList{{1, QStringLiteral("a")}, {0, QStringLiteral("b")}}
                                      << int(ServiceReply::Success);
}

void TestHttpApi::convention()
{
    QFETCH(bool, ok);
    QFETCH(ReplyList, replies);
    QFETCH(int, kind);
    QCOMPARE(int(ServiceReply::from(ok, replies).kind), kind);
}

// Each row holds a call, its path after the base URL, and its own pairs in key order. The rows
// show that getTxt maps 发文 to normal and 挑战 to challenge, getContent adds snumflag=1, an empty
// value such as updateSetting's second argument is left out, and non-ASCII values are
// percent-encoded as UTF-8.
void TestHttpApi::endpoints_data()
{
    using Call = std::function<void(HttpAPI *, ReplyCallback)>;
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pairs");

    QTest::newRow("sign") << Call([](HttpAPI *a, ReplyCallback cb) { a->sign(cb); }) << "/Api/Sign/sign"
                          << "";
    QTest::newRow("getBaseInfo") << Call([](HttpAPI *a, ReplyCallback cb) { a->getBaseInfo(cb); })
                                 << "/Api/System/getBaseInfo"
                                 << "";
    QTest::newRow("uploadLog") << Call([](HttpAPI *a, ReplyCallback cb) {
        a->uploadLog(cb, QStringLiteral("L"));
    }) << "/Api/PcLog/uploadLog"
                               << "content=L";
    QTest::newRow("sendToWebGroup") << Call([](HttpAPI *a, ReplyCallback cb) {
        a->sendToWebGroup(cb, QStringLiteral("T"), QStringLiteral("R"));
    }) << "/Api/Rank/sendToWebGroup"
                                    << "resultText=R&title=T";
    QTest::newRow("competition text")
        << Call([](HttpAPI *a, ReplyCallback cb) { a->getContent(cb, 4); }) << "/Api/Text/getContent"
        << "competitionType=4&snumflag=1";
    QTest::newRow("getTxt normal") << Call([](HttpAPI *a, ReplyCallback cb) {
        a->getTxt(cb, QStringLiteral("发文"));
    }) << "/Api/Text/getTxt"
                                   << "getType=normal";
    QTest::newRow("getTxt challenge")
        << Call([](HttpAPI *a, ReplyCallback cb) { a->getTxt(cb, QStringLiteral("挑战")); })
        << "/Api/Text/getTxt"
        << "getType=challenge";
    QTest::newRow("plain-text sect challenge") << Call([](HttpAPI *a, ReplyCallback cb) {
        a->sectChallenge(cb, QStringLiteral("7"), -1, QStringLiteral("-1"));
    }) << "/Api/Sect/sectChallenge"
                                               << "challengeTextName=-1&challengeUserId=7&competitionType=-1";
    QTest::newRow("loadQQGroupText") << Call([](HttpAPI *a, ReplyCallback cb) {
        a->loadQQGroupText(cb, QStringLiteral("1234"), QStringLiteral("1"));
    }) << "/Api/Text/loadQQGroupText"
                                     << "groupNumber=1234&textType=1";
    QTest::newRow("airdrop") << Call([](HttpAPI *a, ReplyCallback cb) { a->getCurrentAirdropText(cb); })
                             << "/Api/AirdropText/getCurrentAirdropText"
                             << "";
    QTest::newRow("updateSetting") << Call([](HttpAPI *a, ReplyCallback cb) {
        a->updateSetting(cb, QStringLiteral("五笔"), QString());
    }) << "/Api/Setting/updateSetting"
                                   << "inputMethod=%E4%BA%94%E7%AC%94";
}

void TestHttpApi::endpoints()
{
    using Call = std::function<void(HttpAPI *, ReplyCallback)>;
    QFETCH(Call, call);
    QFETCH(QString, path);
    QFETCH(QString, pairs);
    // Queues a reply so the call completes; only the recorded request is checked.
    exchange_.reply(0, QString());
    run(call);
    QCOMPARE(exchange_.paths(), QStringList{path});
    // The endpoint's own pairs, in key order, without the common ones and the signature.
    QStringList own;
    // Splitting on & yields whole pairs because values are percent-encoded, so a literal & only
    // ever separates pairs.
    const QStringList all = QString::fromUtf8(exchange_.requests.first().body).split(QLatin1Char('&'));
    for (const QString &pair : all) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        if (key != QLatin1String("from") && key != QLatin1String("timestamp") &&
            key != QLatin1String("version") && key != QLatin1String("sign"))
            own << pair;
    }
    QCOMPARE(own.join(QLatin1Char('&')), pairs);
    // The signature must be the last pair, after all pairs it covers.
    QVERIFY(all.last().startsWith(QLatin1String("sign=")));
}

void TestHttpApi::trailingSlashOfTheRootIsDropped()
{
    // Both trailing slashes are dropped, not just one, before /index.php is appended.
    settings().ServiceUrl = QStringLiteral("http://example.test//");
    QCOMPARE(HttpAPI::baseUrl(), QStringLiteral("http://example.test/index.php"));
    settings().ServiceUrl.clear();
    // An empty stored address falls back to the default from a fresh Settings.
    QCOMPARE(HttpAPI::siteRoot(), Settings().ServiceUrl);
}

// An http or https override is accepted after trimming spaces, and its trailing slash is dropped.
// An empty override is accepted and clears, leaving the stored address. A value without a scheme,
// or with the file scheme, is rejected, and the earlier override is dropped as well.
void TestHttpApi::runOverrideLeavesTheStoredAddressAlone_data()
{
    QTest::addColumn<QString>("override");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("root");
    QTest::newRow("other port") << QStringLiteral("http://127.0.0.1:18765/") << true
                                << QStringLiteral("http://127.0.0.1:18765");
    QTest::newRow("https") << QStringLiteral(" https://mozhu.test ") << true
                           << QStringLiteral("https://mozhu.test");
    QTest::newRow("empty clears") << QString() << true << QStringLiteral("http://stored.test");
    QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:18765") << false
                               << QStringLiteral("http://stored.test");
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false
                          << QStringLiteral("http://stored.test");
}

void TestHttpApi::runOverrideLeavesTheStoredAddressAlone()
{
    QFETCH(QString, override);
    QFETCH(bool, accepted);
    QFETCH(QString, root);
    settings().ServiceUrl = QStringLiteral("http://stored.test/");
    // Sets an earlier override first, so each row shows whether the new call replaces it or drops
    // it.
    QVERIFY(HttpAPI::setServiceUrlOverride(QStringLiteral("http://earlier.test")));
    QCOMPARE(HttpAPI::setServiceUrlOverride(override), accepted);
    QCOMPARE(HttpAPI::siteRoot(), root);
    QCOMPARE(HttpAPI::baseUrl(), root + QStringLiteral("/index.php"));
    // The stored setting is what gets saved; the override never reaches it.
    QCOMPARE(settings().ServiceUrl, QStringLiteral("http://stored.test/"));
    // The override lives outside settings(), so it is cleared here to keep it out of later tests.
    HttpAPI::setServiceUrlOverride(QString());
}

QTEST_GUILESS_MAIN(TestHttpApi)
#include "tst_httpapi.moc"
