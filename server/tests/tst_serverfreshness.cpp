// Freshness and sessions: the timestamp window, replays, lapsing tokens, logout, login
// throttling, and bad input that must be refused without storing anything.
#include "servicefixture.h"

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
    void failedLoginsAreThrottled();
    void badInputIsRefusedAndStoresNothing_data();
    void badInputIsRefusedAndStoresNothing();

private:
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

void tst_ServerFreshness::failedLoginsAreThrottled()
{
    QVERIFY(f.registerUser(QStringLiteral("target"), QStringLiteral("right-password")));
    QVERIFY(f.registerUser(QStringLiteral("bystander"), QStringLiteral("right-password")));
    auto attempt = [&](const QString &name, const QString &password) {
        return f.post(QStringLiteral("/Api/User/login"),
                      {{QStringLiteral("username"), name}, {QStringLiteral("password"), password}});
    };
    // A success clears earlier failures.
    QCOMPARE(code(attempt(QStringLiteral("target"), QStringLiteral("guess-1"))), 1);
    QCOMPARE(code(attempt(QStringLiteral("target"), QStringLiteral("guess-2"))), 1);
    QCOMPARE(code(attempt(QStringLiteral("target"), QStringLiteral("right-password"))), 0);
    const qint64 firstFailure = f.clock.nowSecs() + 1; // each request moves the clock one second
    for (int i = 0; i < 3; ++i)
        QCOMPARE(msg(attempt(QStringLiteral("target"), QStringLiteral("guess"))),
                 QStringLiteral("用户名或密码错误！"));
    // Now even the right password is refused, and the message says for how long.
    const QJsonObject blocked = attempt(QStringLiteral("target"), QStringLiteral("right-password"));
    QCOMPARE(code(blocked), 1);
    QCOMPARE(msg(blocked), QStringLiteral("登录失败次数过多，请15分钟后再试！"));
    // The same name in other letter case is the same target.
    QCOMPARE(msg(attempt(QStringLiteral("TARGET"), QStringLiteral("guess"))), msg(blocked));
    QCOMPARE(code(attempt(QStringLiteral("bystander"), QStringLiteral("right-password"))), 0);
    // The window is fifteen minutes from the first failure.
    f.clock.set(firstFailure + 900 - 2);
    QCOMPARE(code(attempt(QStringLiteral("target"), QStringLiteral("right-password"))), 1);
    QCOMPARE(code(attempt(QStringLiteral("target"), QStringLiteral("right-password"))), 0);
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
