// Freshness and sessions: the timestamp window, replays, lapsing tokens, logout, login
// throttling by name and address, and bad input that must be refused without storing anything.
#include "loginthrottle.h"
#include "loopbackclient.h"
#include "servicefixture.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>
#include <QtTest>

namespace
{
using Params = ServiceFixture::Params;

int code(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("error")).toInt(-9);
}

QString msg(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("msg")).toString();
}

const QString stale = QStringLiteral("请求已过期，请校准电脑时间！");
const QString replayed = QStringLiteral("重复的请求！");
const QString loginFirst = QStringLiteral("请先登录！");
const QString badFormat = QStringLiteral("请求格式错误！");
} // namespace

class tst_ServerFreshness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void timestampWindow_data();
    void timestampWindow();
    void replayIsRefusedAndStoresNothing();
    void tokenLapsesAfterDisuse();
    void logoutEndsTheSession();
    void failedLoginsLockTheGuesserNotTheOwner();
    void knownAddressHasItsOwnLimit();
    void manyAddressesSlowTheNameButNotItsHome();
    void crowdedAddressKeepsItsKnownUsers();
    void failuresStoreNoTypedName();
    void badInputIsRefusedAndStoresNothing_data();
    void badInputIsRefusedAndStoresNothing();

private:
    /// A login sent from the loopback address `source`.
    QJsonObject loginFrom(const QString &source, const QString &name, const QString &password)
    {
        return LoopbackClient::post(
            source, f.port(), QStringLiteral("/Api/User/login"),
            f.signedBody({{QStringLiteral("username"), name}, {QStringLiteral("password"), password}}));
    }
    /// A body signed like the program's but with the given raw timestamp (none when empty).
    QByteArray bodyAt(const QString &timestamp, Params params = {}) const
    {
        params.insert(QStringLiteral("from"), QStringLiteral("pc"));
        params.insert(QStringLiteral("timestamp"), timestamp);
        params.insert(QStringLiteral("version"), QStringLiteral("v1.68"));
        QByteArray body;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            if (!it.value().isEmpty())
                body += it.key().toUtf8() + '=' + QUrl::toPercentEncoding(it.value()) + '&';
        }
        return body + "sign=" + ServiceFixture::sign(params, f.config.signSalt);
    }
    /// Rows of a table, read straight from the service's SQLite file.
    int rows(const QString &table)
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("peek"));
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next() ? q.value(0).toInt() : -1;
    }
    int storedRows()
    {
        return rows(QStringLiteral("results")) + rows(QStringLiteral("records")) +
               rows(QStringLiteral("client_logs")) + rows(QStringLiteral("web_posts"));
    }

    ServiceFixture f;
};

void tst_ServerFreshness::initTestCase()
{
    f.config.maxBodyBytes = 64 * 1024;
    f.config.loginFailureLimit = 3;
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(f.config.sqliteFile);
    QVERIFY(db.open());
}

void tst_ServerFreshness::timestampWindow_data()
{
    QTest::addColumn<QString>("timestamp");
    QTest::addColumn<bool>("accepted");
    const qint64 now = 1800000000;
    QTest::newRow("now") << QString::number(now) << true;
    QTest::newRow("window start") << QString::number(now - 300) << true;
    QTest::newRow("window end") << QString::number(now + 300) << true;
    QTest::newRow("a second too old") << QString::number(now - 301) << false;
    QTest::newRow("a second too new") << QString::number(now + 301) << false;
    QTest::newRow("milliseconds") << QString::number(now * 1000) << false;
    QTest::newRow("missing") << QString() << false;
    QTest::newRow("not a number") << QStringLiteral("soon") << false;
    QTest::newRow("signed number") << QStringLiteral("+%1").arg(now) << false;
    QTest::newRow("fraction") << QStringLiteral("%1.5").arg(now) << false;
}

void tst_ServerFreshness::timestampWindow()
{
    QFETCH(QString, timestamp);
    QFETCH(bool, accepted);
    f.clock.set(1800000000);
    const QJsonObject reply = f.postRaw(QStringLiteral("/Api/Text/getRandomText"), bodyAt(timestamp));
    QCOMPARE(code(reply), accepted ? 0 : 1);
    if (!accepted)
        QCOMPARE(msg(reply), stale);
}

void tst_ServerFreshness::replayIsRefusedAndStoresNothing()
{
    const QByteArray log = f.signedBody({{QStringLiteral("content"), QStringLiteral("Debug: once")}});
    const int before = rows(QStringLiteral("client_logs"));
    QCOMPARE(code(f.postRaw(QStringLiteral("/Api/PcLog/uploadLog"), log)), 0);
    const QJsonObject again = f.postRaw(QStringLiteral("/Api/PcLog/uploadLog"), log);
    QCOMPARE(code(again), 1);
    QCOMPARE(msg(again), replayed);
    QCOMPARE(rows(QStringLiteral("client_logs")), before + 1);

    // The same pairs mean something else on another path: that is no replay.
    const QByteArray sameLog = f.signedBody({{QStringLiteral("content"), QStringLiteral("Debug: twice")}});
    QCOMPARE(code(f.postRaw(QStringLiteral("/Api/PcLog/uploadLog"), sameLog)), 0);
    QCOMPARE(code(f.postRaw(QStringLiteral("/Api/Rank/sendToWebGroup"), sameLog)), 1);
    QCOMPARE(msg(f.postRaw(QStringLiteral("/Api/Rank/sendToWebGroup"), sameLog)), replayed);

    // Reads change nothing: pressing twice within a second gets the answer twice.
    const QByteArray bare = f.signedBody({});
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(code(f.postRaw(QStringLiteral("/Api/Text/getRandomText"), bare)), 0);
        QCOMPARE(code(f.postRaw(QStringLiteral("/Api/Text/getTxt"), bare)), 0);
        QCOMPARE(code(f.postRaw(QStringLiteral("/Api/System/getBaseInfo"), bare)), 0);
    }

    // Long after, the captured request is stale rather than new again.
    f.clock.advanceSecs(3600);
    QCOMPARE(msg(f.postRaw(QStringLiteral("/Api/PcLog/uploadLog"), log)), stale);
    QCOMPARE(rows(QStringLiteral("client_logs")), before + 2);
}

void tst_ServerFreshness::tokenLapsesAfterDisuse()
{
    const QString token = f.newUser(QStringLiteral("sleeper"));
    QVERIFY(!token.isEmpty());
    const QString info = QStringLiteral("/Api/System/getBaseInfo");
    auto loggedIn = [&] {
        return ServiceFixture::payload(f.post(info, {}, token)).value(QStringLiteral("isLogin")).toInt();
    };
    // Each use starts the thirty days again.
    f.clock.advanceDays(29);
    QCOMPARE(loggedIn(), 1);
    f.clock.advanceDays(29);
    QCOMPARE(loggedIn(), 1);
    f.clock.advanceDays(30);
    f.clock.advanceSecs(60);
    QCOMPARE(loggedIn(), 0);
    QCOMPARE(msg(f.post(QStringLiteral("/Api/Sign/sign"), {}, token)), loginFirst);
    // The next login removes lapsed sessions from storage.
    const QString mine =
        QStringLiteral("tokens WHERE user_id = (SELECT id FROM users WHERE username = 'sleeper')");
    QCOMPARE(rows(mine), 1);
    QVERIFY(!f.login(QStringLiteral("sleeper"), QStringLiteral("secret-sleeper")).isEmpty());
    QCOMPARE(rows(mine), 1);
    QCOMPARE(loggedIn(), 0);
}

void tst_ServerFreshness::logoutEndsTheSession()
{
    const QString token = f.newUser(QStringLiteral("leaver"));
    const QString other = f.login(QStringLiteral("leaver"), QStringLiteral("secret-leaver"));
    QVERIFY(!token.isEmpty() && !other.isEmpty());
    const int sessions = rows(QStringLiteral("tokens"));
    const QJsonObject bye = f.post(QStringLiteral("/Api/User/logout"), {}, token);
    QCOMPARE(code(bye), 0);
    QCOMPARE(msg(bye), QStringLiteral("退出成功！"));
    QCOMPARE(rows(QStringLiteral("tokens")), sessions - 1);
    QCOMPARE(msg(f.post(QStringLiteral("/Api/Sign/sign"), {}, token)), loginFirst);
    QCOMPARE(msg(f.post(QStringLiteral("/Api/User/logout"), {}, token)), loginFirst);
    // The account's other session (another computer) goes on.
    QCOMPARE(code(f.post(QStringLiteral("/Api/Sign/sign"), {}, other)), 0);
}

// The limit here is 3: a name from one address locks after 3 failures, from an address the
// account logged in from before after 12; a name is slowed after 12 failures from new addresses;
// an address locks after 30.
void tst_ServerFreshness::failedLoginsLockTheGuesserNotTheOwner()
{
    QVERIFY(f.registerUser(QStringLiteral("target"), QStringLiteral("right-password")));
    QVERIFY(f.registerUser(QStringLiteral("bystander"), QStringLiteral("right-password")));
    const QString home = QStringLiteral("127.0.0.3"), guesser = QStringLiteral("127.0.0.2");
    // A success gives the failures of its address back.
    QCOMPARE(code(loginFrom(home, QStringLiteral("target"), QStringLiteral("guess-1"))), 1);
    QCOMPARE(code(loginFrom(home, QStringLiteral("target"), QStringLiteral("guess-2"))), 1);
    QCOMPARE(code(loginFrom(home, QStringLiteral("target"), QStringLiteral("right-password"))), 0);
    const qint64 firstFailure = f.clock.nowSecs() + 1; // each request moves the clock one second
    for (int i = 0; i < 3; ++i)
        QCOMPARE(msg(loginFrom(guesser, QStringLiteral("target"), QStringLiteral("guess"))),
                 QStringLiteral("用户名或密码错误！"));
    // Now even the right password is refused there, and the message says for how long.
    const QJsonObject blocked =
        loginFrom(guesser, QStringLiteral("target"), QStringLiteral("right-password"));
    QCOMPARE(code(blocked), 1);
    QCOMPARE(msg(blocked), QStringLiteral("登录失败次数过多，请15分钟后再试！"));
    // The same name in other letter case or width is the same target.
    QCOMPARE(msg(loginFrom(guesser, QStringLiteral("TARGET"), QStringLiteral("guess"))), msg(blocked));
    QCOMPARE(msg(loginFrom(guesser, QStringLiteral("ｔａｒｇｅｔ"), QStringLiteral("guess"))), msg(blocked));
    QCOMPARE(code(loginFrom(guesser, QStringLiteral("bystander"), QStringLiteral("right-password"))), 0);
    // The owner is not locked out: neither at home nor from an address new to him.
    QCOMPARE(code(loginFrom(home, QStringLiteral("target"), QStringLiteral("right-password"))), 0);
    QCOMPARE(code(loginFrom(QStringLiteral("127.0.0.4"), QStringLiteral("target"),
                            QStringLiteral("right-password"))),
             0);
    // The count survives a restart: its digests are keyed with a key kept in storage.
    f.stop();
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
    QCOMPARE(msg(loginFrom(guesser, QStringLiteral("target"), QStringLiteral("right-password"))),
             msg(blocked));
    // The window is fifteen minutes from the first failure.
    f.clock.set(firstFailure + 900 - 2);
    QCOMPARE(code(loginFrom(guesser, QStringLiteral("target"), QStringLiteral("right-password"))), 1);
    QCOMPARE(code(loginFrom(guesser, QStringLiteral("target"), QStringLiteral("right-password"))), 0);
}

void tst_ServerFreshness::knownAddressHasItsOwnLimit()
{
    QVERIFY(f.registerUser(QStringLiteral("homebody"), QStringLiteral("right-password")));
    const QString home = QStringLiteral("127.0.0.5");
    QCOMPARE(code(loginFrom(home, QStringLiteral("homebody"), QStringLiteral("right-password"))), 0);
    // Someone behind the same address gets four times the limit, not an unbounded number.
    for (int i = 0; i < 12; ++i)
        QCOMPARE(msg(loginFrom(home, QStringLiteral("homebody"), QStringLiteral("guess-%1").arg(i))),
                 QStringLiteral("用户名或密码错误！"));
    QCOMPARE(msg(loginFrom(home, QStringLiteral("homebody"), QStringLiteral("right-password"))),
             QStringLiteral("登录失败次数过多，请15分钟后再试！"));
    // That lock is of this address only.
    QCOMPARE(code(loginFrom(QStringLiteral("127.0.0.6"), QStringLiteral("homebody"),
                            QStringLiteral("right-password"))),
             0);
}

void tst_ServerFreshness::manyAddressesSlowTheNameButNotItsHome()
{
    QVERIFY(f.registerUser(QStringLiteral("popular"), QStringLiteral("right-password")));
    const QString home = QStringLiteral("127.0.1.1");
    QCOMPARE(code(loginFrom(home, QStringLiteral("popular"), QStringLiteral("right-password"))), 0);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(code(loginFrom(QStringLiteral("127.0.2.%1").arg(i + 1), QStringLiteral("popular"),
                                QStringLiteral("guess"))),
                 1);
    // A thirteenth new address waits a minute: one check per minute from new addresses.
    const QString slowed = QStringLiteral("登录失败次数过多，请1分钟后再试！");
    QCOMPARE(msg(loginFrom(QStringLiteral("127.0.2.100"), QStringLiteral("popular"),
                           QStringLiteral("right-password"))),
             slowed);
    f.clock.advanceSecs(LoginThrottle::slowSecs);
    QCOMPARE(
        msg(loginFrom(QStringLiteral("127.0.2.101"), QStringLiteral("popular"), QStringLiteral("guess"))),
        QStringLiteral("用户名或密码错误！"));
    QCOMPARE(
        msg(loginFrom(QStringLiteral("127.0.2.102"), QStringLiteral("popular"), QStringLiteral("guess"))),
        slowed);
    // The owner's own address is not slowed.
    QCOMPARE(code(loginFrom(home, QStringLiteral("popular"), QStringLiteral("right-password"))), 0);
}

void tst_ServerFreshness::crowdedAddressKeepsItsKnownUsers()
{
    QVERIFY(f.registerUser(QStringLiteral("neighbour"), QStringLiteral("right-password")));
    QVERIFY(f.registerUser(QStringLiteral("newcomer"), QStringLiteral("right-password")));
    const QString crowd = QStringLiteral("127.0.3.1");
    QCOMPARE(code(loginFrom(crowd, QStringLiteral("neighbour"), QStringLiteral("right-password"))), 0);
    for (int i = 0; i < 30; ++i)
        QCOMPARE(code(loginFrom(crowd, QStringLiteral("stranger%1").arg(i), QStringLiteral("guess"))), 1);
    // The address is locked for accounts that never logged in from it...
    QCOMPARE(msg(loginFrom(crowd, QStringLiteral("newcomer"), QStringLiteral("right-password"))),
             QStringLiteral("登录失败次数过多，请15分钟后再试！"));
    // ...but not for those that did.
    QCOMPARE(code(loginFrom(crowd, QStringLiteral("neighbour"), QStringLiteral("right-password"))), 0);
}

void tst_ServerFreshness::failuresStoreNoTypedName()
{
    const QString typed = QStringLiteral("MyPassw0rd!Typed");
    QCOMPARE(code(loginFrom(QStringLiteral("127.0.4.1"), typed, QStringLiteral("guess"))), 1);
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("peek")));
    QVERIFY(q.exec(QStringLiteral("SELECT subject, failures, window_start, last_at FROM login_failures")));
    int rowsSeen = 0;
    const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    while (q.next()) {
        ++rowsSeen;
        QVERIFY2(digest.match(q.value(0).toString()).hasMatch(), qPrintable(q.value(0).toString()));
        for (int column = 1; column < 4; ++column)
            QVERIFY(!q.value(column).toString().contains(typed));
    }
    QVERIFY(rowsSeen >= 3);
    // The key of the digests is a setting of this database, not built in.
    QVERIFY(q.exec(QStringLiteral("SELECT value FROM service_settings WHERE name = 'digest_key'")) &&
            q.next());
    QCOMPARE(q.value(0).toString().size(), 64);
}

void tst_ServerFreshness::badInputIsRefusedAndStoresNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QByteArray good =
        bodyAt(QStringLiteral("1900000000"), {{QStringLiteral("content"), QStringLiteral("log")}});
    const QString log = QStringLiteral("/Api/PcLog/uploadLog");
    QTest::newRow("oversized") << log << QByteArray("content=" + QByteArray(80 * 1024, 'x') + "&" + good)
                               << 413 << QStringLiteral("请求内容过大！");
    QTest::newRow("percent without digits") << log << QByteArray("x=%zz&" + good) << 200 << badFormat;
    QTest::newRow("cut percent") << log << QByteArray(good + "%4") << 200 << badFormat;
    QTest::newRow("not utf-8") << log << QByteArray("x=%FF%FE&" + good) << 200 << badFormat;
    QTest::newRow("empty name") << log << QByteArray("=1&" + good) << 200 << badFormat;
    QTest::newRow("unsigned") << log << QByteArray("content=log&from=pc") << 200
                              << QStringLiteral("签名错误！");
    QTest::newRow("unknown path") << QStringLiteral("/Api/Rank/dropTables") << good << 404
                                  << QStringLiteral("接口不存在！");
    QTest::newRow("binary junk") << log << QByteArray("\x01\x02\x03\xff&&&===", 13) << 200 << badFormat;
}

void tst_ServerFreshness::badInputIsRefusedAndStoresNothing()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, message);
    f.clock.set(1900000000);
    const int before = storedRows();
    int got = 0;
    const QJsonObject reply = f.postRaw(path, body, &got);
    QCOMPARE(got, status);
    QCOMPARE(code(reply), 1);
    QCOMPARE(msg(reply), message);
    QCOMPARE(storedRows(), before);
}

QTEST_GUILESS_MAIN(tst_ServerFreshness)
#include "tst_serverfreshness.moc"
