// The account over a fake transport: base information, synchronisation, login, logout, sign-in.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/accountservice.h"
#include "core/online/httpapi.h"
#include "core/online/onlinevalues.h"
#include "fakes/fakeclock.h"
#include "fakes/fakenetworkaccessmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Compact JSON text, used as the message of a scripted reply.
QString json(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A logged-in base-information reply. Of its four groups, only "A" and "B" are expected to come
// through, with B's numeric 2000 read back as the string "2000". The groups "small" with "1000"
// and "bad" with "abc" do not appear.
QJsonObject loggedInInfo()
{
    return {{"isLogin", 1},
            {"isSign", 1},
            {"day", 5},
            {"isClear", 1},
            {"score", 10},
            {"diamond", 2},
            {"force", 7},
            {"title", QStringLiteral("新手")},
            {"challengeSuccessNum", 3},
            {"challengeFailNum", 1},
            {"unreadInfoNum", 2},
            {"competitionTips", QStringLiteral("欢迎！")},
            {"newVersion", "v1.69"},
            {"groupList", QJsonArray{QJsonObject{{"group_name", "A"}, {"group_number", "123456"}},
                                     QJsonObject{{"group_name", "small"}, {"group_number", "1000"}},
                                     QJsonObject{{"group_name", "bad"}, {"group_number", "abc"}},
                                     QJsonObject{{"group_name", "B"}, {"group_number", 2000}}}}};
}

} // namespace

// init rebuilds the settings file, typing records, fake transport and service for each test.
// cleanup resets the global settings and online values, which outlive a single test.
class TestAccountService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loggedInBaseInformation();
    void statusLineOnRequest();
    void winRate_data();
    void winRate();
    void rejectedTokenLogsOut();
    void failedRequestKeepsTheAccount();
    void refusalShowsTheMessage();
    void waitsForTheWindow();
    void loggedOutRunsTheLocalDayCheck();
    void dayCheckAsksAgainOncePerDay();
    void serviceRecordReplacesLocalCounts_data();
    void serviceRecordReplacesLocalCounts();
    void loginAccepted();
    void loginRefusedAndFailed();
    void signIn_data();
    void signIn();

private:
    void settle();

    // The temporary directory lasts as long as the test object. The MZ.conf file inside it is
    // cleared at the start of every test.
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<TypingRecords> records_;
    // The clock starts at a fixed morning. Tests move it forward a day at a time to cross the day
    // boundary.
    FakeClock clock_{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    // Replies are scripted with reply(code, message) or fail(). The tests queue them in the order
    // the requests will go out; for example, a refusal followed by a failure serves two successive
    // logins.
    FakeHttpExchange exchange_;
    std::unique_ptr<AccountService> account_;
    // The spy records titleNotice, whose arguments are the text and an integer. The tests see that
    // integer as -1, 1000, 1500 or 3000 depending on the notice.
    std::unique_ptr<QSignalSpy> notices_;
};

// The store is created and cleared before TypingRecords loads it for the clock's date. The network
// factory is installed before the service exists, so every request it makes goes through a fake
// manager tied to exchange_.
void TestAccountService::init()
{
    store_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("MZ.conf")), QSettings::IniFormat);
    store_->clear();
    records_ = std::make_unique<TypingRecords>(*store_);
    records_->load(clock_.now().date());
    exchange_ = FakeHttpExchange();
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    settings().ServiceUrl = QStringLiteral("http://h");
    onlineValues() = OnlineValues();
    account_ = std::make_unique<AccountService>(*records_, clock_);
    // With the window ready, notices are emitted at once. waitsForTheWindow shows that they are
    // held back otherwise.
    account_->setWindowReady(true);
    notices_ = std::make_unique<QSignalSpy>(account_.get(), &AccountService::titleNotice);
}

// The spy is released before the service it watches. The factory is cleared because its lambda
// captures this test object.
void TestAccountService::cleanup()
{
    notices_.reset();
    account_.reset();
    BaseAPI::setManagerFactory({});
    settings() = Settings();
    onlineValues() = OnlineValues();
}

// settle waits until no HttpAPI request objects remain under the service. Only then have all
// replies been handled.
void TestAccountService::settle()
{
    // Replies arrive through the event loop; the request objects go with deleteLater.
    QTRY_VERIFY(account_->findChildren<HttpAPI *>().isEmpty());
}

// A single reply yields two notices: first the competition tips with a link appended, then the
// unread-message link. It also sets the sign-in action, the cloud groups, the record days and the
// greeting.
void TestAccountService::loggedInBaseInformation()
{
    onlineValues().token = QStringLiteral("tok");
    onlineValues().userName = QStringLiteral("张三");
    // Today's 40 characters are expected to drop to 0 because the reply carries isClear 1.
    records_->setTodayCharacters(40);
    QSignalSpy signAction(account_.get(), &AccountService::signActionChanged);
    QSignalSpy groups(account_.get(), &AccountService::cloudGroupsChanged);
    exchange_.reply(0, json(loggedInInfo()));
    account_->getBaseInfo();
    settle();
    QCOMPARE(notices_->size(), 2);
    const QString tips = notices_->at(0).at(0).toString();
    // Only the start and the end of each link are compared. The query text between them is not
    // fixed here.
    QVERIFY(
        tips.startsWith(QStringLiteral("欢迎！<a href='http://h/index.php/TypingActivity/index?from=pc&")));
    QVERIFY(tips.endsWith(QStringLiteral("'>参与打字活动</a>")));
    QCOMPARE(notices_->at(0).at(1).toInt(), -1);
    const QString unread = notices_->at(1).at(0).toString();
    QVERIFY(unread.startsWith(QStringLiteral("墨竹中文网有 <a href='http://h/index.php?from=pc&")));
    QVERIFY(unread.endsWith(QStringLiteral("'>2条未读消息</a>")));
    // isSign 1 in the reply turns the sign-in action into its "already signed" state.
    QCOMPARE(signAction.last(), (QList<QVariant>{true, QStringLiteral("已签到")}));
    QCOMPARE(groups.last().at(0).toStringList(), (QStringList{"A", "B"}));
    QCOMPARE(account_->cloudGroupNumber("B"), QStringLiteral("2000"));
    // The record day count is taken from the reply's "day" value of 5.
    QCOMPARE(records_->recordDays(), 5);
    QCOMPARE(records_->todayCharacters(), 0);
    QCOMPARE(account_->greeting(), QStringLiteral("欢迎您，张三"));
    QCOMPARE(account_->newestVersion(), QStringLiteral("v1.69"));
    QCOMPARE(onlineValues().token, QStringLiteral("tok"));
}

// loginAction while logged in asks for base information and shows one status line instead of the
// usual notices. The win rate is 3 won out of 4 played, which is 75.00%.
void TestAccountService::statusLineOnRequest()
{
    onlineValues().token = QStringLiteral("tok");
    // The second queued reply serves the later getBaseInfo, which adds the usual two notices, for
    // 3 in all.
    exchange_.reply(0, json(loggedInInfo()));
    exchange_.reply(0, json(loggedInInfo()));
    QVERIFY(account_->loginAction());
    settle();
    QCOMPARE(notices_->size(), 1);
    QCOMPARE(
        notices_->at(0).at(0).toString(),
        QStringLiteral("积分：10 云钻：2 武力值：7 头衔：新手 挑战成功：3次 挑战失败：1次 胜率：75.00%"));
    // The next automatic reply shows the ordinary notices again.
    account_->getBaseInfo();
    settle();
    QCOMPARE(notices_->size(), 3);
}

// The rate is won / (won + lost) × 100 with two decimals. For 1 won and 2 lost that is 33.33%.
// Nothing played gives 0.00%.
void TestAccountService::winRate_data()
{
    QTest::addColumn<int>("won");
    QTest::addColumn<int>("lost");
    QTest::addColumn<QString>("rate");
    QTest::newRow("3:1") << 3 << 1 << "75.00%";
    QTest::newRow("none") << 0 << 0 << "0.00%";
    QTest::newRow("1:2") << 1 << 2 << "33.33%";
}

void TestAccountService::winRate()
{
    QFETCH(int, won);
    QFETCH(int, lost);
    QFETCH(QString, rate);
    QCOMPARE(BaseInfo::winRate(won, lost), rate);
}

// The stored token comes first, so the test can see that a reply with isLogin 0 removes it from
// the settings file as well as from memory.
void TestAccountService::rejectedTokenLogsOut()
{
    onlineValues().token = QStringLiteral("stale");
    onlineValues().userName = QStringLiteral("张三");
    account_->saveAccount();
    QCOMPARE(store_->value("MzConfig/Token").toString(), QStringLiteral("stale"));
    QSignalSpy loggedIn(account_.get(), &AccountService::loggedInChanged);
    exchange_.reply(0, json({{"isLogin", 0}, {"competitionTips", "t"}}));
    account_->getBaseInfo();
    settle();
    // The logout notice carries the integer 1000, while failure notices carry 1500.
    QCOMPARE(notices_->last().at(0).toString(), QStringLiteral("退出成功！"));
    QCOMPARE(notices_->last().at(1).toInt(), 1000);
    QCOMPARE(loggedIn.last().at(0).toBool(), false);
    QVERIFY(onlineValues().token.isEmpty());
    QVERIFY(store_->value("MzConfig/Token").toString().isEmpty());
    QVERIFY(store_->value("MzConfig/CurrentUserName").toString().isEmpty());
}

// A transfer failure shows the network error with 1500 and keeps the token. The loop checks that
// no logout notice appears.
void TestAccountService::failedRequestKeepsTheAccount()
{
    onlineValues().token = QStringLiteral("tok");
    exchange_.fail();
    account_->getBaseInfo();
    settle();
    QCOMPARE(notices_->first().at(0).toString(), QStringLiteral("网络错误！"));
    QCOMPARE(notices_->first().at(1).toInt(), 1500);
    for (const QList<QVariant> &n : qAsConst(*notices_))
        QVERIFY(n.at(0).toString() != QStringLiteral("退出成功！"));
    QCOMPARE(onlineValues().token, QStringLiteral("tok"));
}

// A refusal with code 1 shows the service's own message, with -1 as the second argument.
void TestAccountService::refusalShowsTheMessage()
{
    exchange_.reply(1, QStringLiteral("服务维护中"));
    account_->getBaseInfo();
    settle();
    QCOMPARE(notices_->first().at(0).toString(), QStringLiteral("服务维护中"));
    QCOMPARE(notices_->first().at(1).toInt(), -1);
}

// The injected scheduler records each delay and keeps the callback instead of running it. With the
// window not ready, the notice is put off by 3000 ms. Running the kept callback after the window
// becomes ready shows exactly one notice.
void TestAccountService::waitsForTheWindow()
{
    QList<int> delays;
    std::function<void()> pending;
    account_->setScheduler([&](int ms, std::function<void()> fn) {
        delays << ms;
        pending = fn;
    });
    account_->setWindowReady(false);
    exchange_.reply(0, json({{"isLogin", 0}, {"competitionTips", "t"}}));
    account_->getBaseInfo();
    settle();
    QCOMPARE(delays, QList<int>{3000});
    QCOMPARE(notices_->size(), 0);
    account_->setWindowReady(true);
    pending();
    QCOMPARE(notices_->size(), 1);
}

// The calls are ordered so that a refresh is asked for while a request is still open, and again on
// a day that has already been checked.
void TestAccountService::dayCheckAsksAgainOncePerDay()
{
    // The service cannot be reached: every reply runs the day check, which asks for a refresh.
    onlineValues().token = QStringLiteral("tok");
    records_->setAccount(QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("tok"));
    // The connection is queued, so the refresh runs from the event loop after the day check that
    // asked for it has returned.
    connect(records_.get(), &TypingRecords::accountRefreshRequested, account_.get(),
            &AccountService::refreshAccount, Qt::QueuedConnection);
    const auto asked = [this] { return exchange_.paths().count(QStringLiteral("/Api/System/getBaseInfo")); };
    QSignalSpy refreshes(records_.get(), &TypingRecords::accountRefreshRequested);
    // One day in milliseconds, 86,400,000.
    constexpr qint64 kDay = 24 * 3600 * 1000;
    account_->getBaseInfo();
    clock_.advance(kDay);
    account_->refreshAccount(); // the request is still under way
    // The refresh while a request is open sends nothing new.
    QCOMPARE(asked(), 1);
    // Its failure runs the day check on the new day: one more request, whose failure asks no more.
    QTRY_COMPARE(asked(), 2);
    settle();
    // The second failure asks for a refresh again, which makes two signals. processEvents then
    // delivers that queued refresh, and no third request goes out on the same day.
    QTRY_COMPARE(refreshes.size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(asked(), 2);

    // Logged out, nothing is asked.
    clock_.advance(kDay);
    // With the token cleared, a refresh on a new day sends nothing.
    onlineValues().token.clear();
    account_->refreshAccount();
    QCOMPARE(asked(), 2);
}

// The stored counts are 100 in all and 30 for a day that has passed. The last day seen is 13 March
// and the first is 10 March, while the clock reads 14 March.
void TestAccountService::loggedOutRunsTheLocalDayCheck()
{
    store_->setValue("MzConfig/Jilu", 100);
    store_->setValue("MzConfig/TempJilu", 30);
    store_->setValue("MzConfig/Day", QDate(2026, 3, 10).toString(Qt::TextDate));
    store_->setValue("MzConfig/Day2", QDate(2026, 3, 13).toString(Qt::TextDate));
    // The records are loaded again after the raw values are written, so they see them.
    records_->load(clock_.now().date());
    exchange_.reply(0, json({{"isLogin", 0}}));
    account_->getBaseInfo();
    settle();
    // Today's count is reset because the stored day is not the clock's date. The total stays at
    // 100.
    QCOMPARE(records_->todayCharacters(), 0);
    QCOMPARE(records_->totalCharacters(), 100);
    // 5 is the number of dates from 10 to 14 March counted inclusively.
    QCOMPARE(records_->recordDays(), 5);
}

// When logged in, the label takes the reply's 30, 5000 and 9 days. With isClear 1, today shows 0.
// The average keystrokes are 12000 / 3600.5 ≈ 3.333, shown as 3.33.
void TestAccountService::serviceRecordReplacesLocalCounts_data()
{
    QTest::addColumn<int>("isLogin");
    QTest::addColumn<int>("isClear");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("keystrokes");

    // Logged out, the local counts stay: 40 today, 100 in all, 1 day. The average is 200 keys over
    // 100 s, which is 2.00.
    QTest::newRow("logged in") << 1 << 0 << QStringLiteral("打字记录: 30/5000/9天")
                               << QStringLiteral("平均击键: 3.33");
    QTest::newRow("logged in, day cleared")
        << 1 << 1 << QStringLiteral("打字记录: 0/5000/9天") << QStringLiteral("平均击键: 3.33");
    // Not logged in: the members are not read; the local day check keeps the local counts.
    QTest::newRow("not logged in") << 0 << 0 << QStringLiteral("打字记录: 40/100/1天")
                                   << QStringLiteral("平均击键: 2.00");
}

void TestAccountService::serviceRecordReplacesLocalCounts()
{
    QFETCH(int, isLogin);
    QFETCH(int, isClear);
    QFETCH(QString, label);
    QFETCH(QString, keystrokes);
    // Local: 40 today, 100 in all, 200 keys in 100 s over 80 characters.
    records_->bookInput(100, false);
    records_->setTodayCharacters(40);
    // 200 keys and 80 characters in 100 seconds are the local figures behind the logged-out 2.00.
    records_->bookSession(200, 80, 100.0);
    records_->takeRunCounters();
    QSignalSpy changed(records_.get(), &TypingRecords::changed);
    exchange_.reply(0, json({{"isLogin", isLogin},
                             {"isClear", isClear},
                             {"day", 9},
                             {"dailyRecord", 30},
                             {"totalRecord", 5000},
                             {"totalKeystrokes", 12000},
                             {"totalTime", 3600.5},
                             {"totalWordNum", 4000}}));
    account_->getBaseInfo();
    settle();
    QCOMPARE(records_->labelText(), label);
    QCOMPARE(records_->averageKeystrokesCaption(), keystrokes);
    // At least one changed signal must come, so that views showing the records refresh.
    QVERIFY(!changed.isEmpty());
    // What the window shows is also what the store keeps.
    QCOMPARE(store_->value("MzConfig/Jilu").toInt(), records_->totalCharacters());
    // The stored keys must hold the same values the label and caption are built from.
    QCOMPARE(store_->value("MzConfig/TempJilu").toInt(), records_->todayCharacters());
    QCOMPARE(store_->value("MzConfig/Totaljs").toInt(), records_->totalKeys());
    QCOMPARE(store_->value("MzConfig/Totalco").toInt(), records_->totalCounted());
}

// The reply's user name "ZhangSan" replaces the typed "zhangsan". The password is sent in the
// request body but kept neither in memory nor anywhere in the settings file, which is read whole.
void TestAccountService::loginAccepted()
{
    QSignalSpy replied(account_.get(), &AccountService::loginReplied);
    exchange_.reply(0, json({{"userId", "7"}, {"username", "ZhangSan"}, {"token", "t0k"}}));
    account_->login(QStringLiteral("zhangsan"), QStringLiteral("secret"));
    settle();
    QCOMPARE(replied.size(), 1);
    QCOMPARE(replied.at(0).at(0).toInt(), int(AccountService::LoginAccepted));
    QCOMPARE(onlineValues().userName, QStringLiteral("ZhangSan"));
    QCOMPARE(onlineValues().token, QStringLiteral("t0k"));
    QVERIFY(onlineValues().password.isEmpty());
    QCOMPARE(store_->value("MzConfig/Token").toString(), QStringLiteral("t0k"));
    QCOMPARE(store_->value("MzConfig/CurrentUserId").toString(), QStringLiteral("7"));
    QVERIFY(!store_->contains("MzConfig/CurrentUserPwd"));
    QFile conf(dir_.filePath(QStringLiteral("MZ.conf")));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QVERIFY(!conf.readAll().contains("secret"));
    QVERIFY(QString::fromUtf8(exchange_.requests.first().body).contains(QStringLiteral("password=secret")));

    // loginRecv("1"): actions, base information, notice.
    QSignalSpy loginText(account_.get(), &AccountService::loginActionTextChanged);
    QSignalSpy regText(account_.get(), &AccountService::regActionTextChanged);
    // This reply serves the base-information request that loginRecv("1") sends.
    exchange_.reply(0, json({{"isLogin", 1}}));
    // "0" changes nothing. "1" updates both action texts, shows the success notice and asks for
    // base information.
    account_->loginRecv(QStringLiteral("0"));
    QCOMPARE(loginText.size(), 0);
    account_->loginRecv(QStringLiteral("1"));
    QCOMPARE(loginText.first().at(0).toString(), QStringLiteral("欢迎您，ZhangSan"));
    QCOMPARE(regText.first().at(0).toString(), QStringLiteral("退出"));
    QCOMPARE(notices_->first().at(0).toString(), QStringLiteral("登录成功！"));
    settle();
    QCOMPARE(exchange_.paths().last(), QStringLiteral("/Api/System/getBaseInfo"));
}

// A refusal reports LoginRefused with the service's message and stores no user name. A transfer
// failure reports LoginFailed with the network error text and keeps the typed name.
void TestAccountService::loginRefusedAndFailed()
{
    QSignalSpy replied(account_.get(), &AccountService::loginReplied);
    exchange_.reply(1, QStringLiteral("用户名或密码错误！"));
    // The failure is queued second, so it serves the second login.
    exchange_.fail();
    account_->login(QStringLiteral("zhangsan"), QStringLiteral("wrong"));
    settle();
    QCOMPARE(replied.last().at(0).toInt(), int(AccountService::LoginRefused));
    QCOMPARE(replied.last().at(1).toString(), QStringLiteral("用户名或密码错误！"));
    QVERIFY(onlineValues().userName.isEmpty());

    onlineValues().token.clear();
    account_->login(QStringLiteral("zhangsan"), QStringLiteral("pw"));
    settle();
    QCOMPARE(replied.last().at(0).toInt(), int(AccountService::LoginFailed));
    QCOMPARE(replied.last().at(1).toString(), QStringLiteral("网络错误！"));
    QCOMPARE(onlineValues().userName, QStringLiteral("zhangsan"));
}

// Only a reply with code 0 changes the sign-in action. Every notice carries 1500.
void TestAccountService::signIn_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("signedText");
    QTest::newRow("signed") << false << 0 << QStringLiteral("签到成功！积分+5") << true;
    QTest::newRow("already") << false << 1 << QStringLiteral("今天已经签到过了！") << false;
    // The service's message is shown HTML-escaped, so "<b>&</b>" appears as
    // "&lt;b&gt;&amp;&lt;/b&gt;".
    QTest::newRow("service words are escaped") << false << 1 << QStringLiteral("<b>&</b>") << false;
    // Code -1 is sent with the message "busy", yet the network error is shown. This proves the
    // reply text is not used for that code.
    QTest::newRow("-1") << false << -1 << QStringLiteral("网络错误！") << false;
    QTest::newRow("failed") << true << 0 << QStringLiteral("网络错误！") << false;
}

void TestAccountService::signIn()
{
    QFETCH(bool, fail);
    QFETCH(int, code);
    QFETCH(QString, notice);
    QFETCH(bool, signedText);
    if (fail)
        exchange_.fail();
    else
        exchange_.reply(code, code == -1 ? QStringLiteral("busy") : notice);
    QSignalSpy signAction(account_.get(), &AccountService::signActionChanged);
    account_->signIn();
    settle();
    QCOMPARE(notices_->size(), 1);
    QCOMPARE(notices_->first().at(0).toString(), notice.toHtmlEscaped());
    QCOMPARE(notices_->first().at(1).toInt(), 1500);
    QCOMPARE(signAction.size(), signedText ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestAccountService)
#include "tst_accountservice.moc"
