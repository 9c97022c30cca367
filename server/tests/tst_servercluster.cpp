// Two service processes on one PostgreSQL database behave as one service: whichever of them a
// request reaches, sessions, the replay guard, the login throttle, uploads, rankings and
// competitions agree.
#include "loopbackclient.h"
#include "postgrescluster.h"
#include "servicefixture.h"
#include "serviceprocess.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <httplib.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
QString msg(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("msg")).toString();
}
// The fallback -1 keeps a reply without a numeric "error" from passing as success (0).
int code(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("error")).toInt(-1);
}
} // namespace

// The slots share both service processes, the one database and the nonce counter, so each slot
// uses its own account names.
class tst_ServerCluster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sessionsAndReplaysAreShared();
    void uploadsSpreadOverBothAllLand();
    void theThrottleCountsFailuresOnBoth();
    void competitionsAndRankingsAgree();

private:
    // Port 0 lets each process pick a free port. The data directories are separate, so only the
    // PostgreSQL database is shared. A login limit of 3 is the count the throttle test relies on.
    QStringList arguments(const QString &dataDir) const
    {
        return {QStringLiteral("--port"),        QStringLiteral("0"),
                QStringLiteral("--pg"),          cluster.options(),
                QStringLiteral("--data"),        dataDir,
                QStringLiteral("--login-limit"), QStringLiteral("3")};
    }
    // LoopbackClient sends from the given source address, so throttle tests can choose which
    // address the guesses come from. The nonce is incremented on each call so that otherwise
    // identical logins are not replays.
    QJsonObject loginFrom(ServiceProcess &service, const QString &source, const QString &name,
                          const QString &password)
    {
        return LoopbackClient::post(
            source, service.port(), QStringLiteral("/Api/User/login"),
            ServiceProcess::signedBody({{QStringLiteral("username"), name},
                                        {QStringLiteral("password"), password},
                                        {QStringLiteral("nonce"), QString::number(++nonce)}}));
    }
    /// The same request twice within a second is a replay, whichever service it reaches.
    ServiceFixture::Params fresh(ServiceFixture::Params params = {})
    {
        params.insert(QStringLiteral("nonce"), QString::number(++nonce));
        return params;
    }
    // typingOverTime carries serial, so two uploads with the same speed still have different
    // bodies and are not taken as replays. isFirstSubmit defaults to 0; competition uploads set it
    // to 1.
    static ServiceFixture::Params result(const QString &title, int speed, int serial)
    {
        return {{QStringLiteral("textTitle"), title},
                {QStringLiteral("speed"), QStringLiteral("%1.00").arg(speed)},
                {QStringLiteral("keystrokes"), QStringLiteral("6.50")},
                {QStringLiteral("maChang"), QStringLiteral("2.10")},
                {QStringLiteral("wordNum"), QStringLiteral("100")},
                {QStringLiteral("wrongNum"), QStringLiteral("0")},
                {QStringLiteral("typingOverTime"), QString::number(serial)},
                {QStringLiteral("isFirstSubmit"), QStringLiteral("0")}};
    }

    PostgresCluster cluster;
    QTemporaryDir dataA, dataB;
    ServiceProcess a, b;
    int nonce = 0;
};

void tst_ServerCluster::initTestCase()
{
    QString reason;
    // When no PostgreSQL server can be started, the whole test case is skipped, not failed.
    if (!cluster.start(&reason))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL here: ") + reason));
    // Started side by side on an empty database: both create or find the same schema.
    QVERIFY(a.launch(arguments(dataA.path())));
    QVERIFY(b.launch(arguments(dataB.path())));
    // Both processes are launched before either is waited on, so their schema setup on the empty
    // database can overlap.
    QVERIFY2(a.waitUntilListening(), a.output().constData());
    QVERIFY2(b.waitUntilListening(), b.output().constData());
    // Different ports confirm that two distinct processes are listening.
    QVERIFY(a.port() != b.port());
}

void tst_ServerCluster::cleanupTestCase()
{
    // Only a still-running process is terminated, so cleanup also works after a skip.
    if (a.isRunning())
        QVERIFY(a.terminate());
    if (b.isRunning())
        QVERIFY(b.terminate());
}

void tst_ServerCluster::sessionsAndReplaysAreShared()
{
    const QString token = a.newUser(QStringLiteral("双城"), QStringLiteral("twin-secret"));
    // A session token is 64 characters long.
    QCOMPARE(token.size(), 64);
    // The session made on one is known to the other, and a logout on the other ends it on both.
    QCOMPARE(code(b.post(QStringLiteral("/Api/Sign/sign"), fresh(), token)), 0);
    // A signed request accepted by one is a replay for the other.
    const QByteArray once = ServiceProcess::signedBody(result(QStringLiteral("爱莲说"), 77, 1), token);
    QCOMPARE(code(a.postRaw(QStringLiteral("/Api/Rank/uploadResult"), once)), 0);
    QCOMPARE(msg(b.postRaw(QStringLiteral("/Api/Rank/uploadResult"), once)), QStringLiteral("重复的请求！"));
    QCOMPARE(code(b.post(QStringLiteral("/Api/User/logout"), fresh(), token)), 0);
    QCOMPARE(msg(a.post(QStringLiteral("/Api/Sign/sign"), fresh(), token)), QStringLiteral("请先登录！"));
    // Also for an upload, whose session the first service took from memory since the one above.
    QCOMPARE(
        msg(a.post(QStringLiteral("/Api/Rank/uploadResult"), result(QStringLiteral("爱莲说"), 78, 2), token)),
        QStringLiteral("请先登录！"));
}

// Four threads, two per service, each send 20 uploads from their own keep-alive client. Speeds are
// 60 + c*20 + i, so every speed is distinct and the highest is c=3, i=19, giving 139. Serials
// c*100+i keep every body different.
void tst_ServerCluster::uploadsSpreadOverBothAllLand()
{
    const QString token = a.newUser(QStringLiteral("并行者"), QStringLiteral("spread-secret"));
    QVERIFY(!token.isEmpty());
    const int perClient = 20;
    std::atomic<int> accepted{0};
    std::vector<std::thread> clients;
    const int ports[] = {a.port(), b.port()};
    for (int c = 0; c < 4; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", ports[c % 2]);
            client.set_keep_alive(true);
            for (int i = 0; i < perClient; ++i) {
                const QByteArray body = ServiceProcess::signedBody(
                    result(QStringLiteral("爱莲说"), 60 + c * perClient + i, c * 100 + i), token);
                auto res = client.Post("/index.php/Api/Rank/uploadResult", body.toStdString(),
                                       "application/x-www-form-urlencoded");
                // An upload counts only on HTTP 200 with "error":0 in the body; the atomic counter
                // is shared by all four threads.
                if (res && res->status == 200 && res->body.find("\"error\":0") != std::string::npos)
                    ++accepted;
            }
        });
    }
    for (std::thread &t : clients)
        t.join();
    QCOMPARE(accepted.load(), 4 * perClient);
    // Both answer the ranking with the best result and every upload counted.
    const QString row =
        QStringLiteral("<td>并行者</td><td>%1.00</td><td>6.50</td><td>2.10</td><td>100</td><td>%2</td>")
            .arg(60 + 4 * perClient - 1)
            .arg(4 * perClient);
    for (ServiceProcess *service : {&a, &b}) {
        const QString page = QString::fromUtf8(service->get(
            QStringLiteral("/index.php/Home/Rank/resultSearch?ranktext=%E7%88%B1%E8%8E%B2%E8%AF%B4")));
        QVERIFY2(page.contains(row), qPrintable(page));
    }
}

void tst_ServerCluster::theThrottleCountsFailuresOnBoth()
{
    QVERIFY(!a.newUser(QStringLiteral("守门人"), QStringLiteral("gate-secret")).isEmpty());
    // The throttle counts failures per account name and source address; this address is used only
    // here.
    const QString guesser = QStringLiteral("127.0.0.7");
    const QString wrong = QStringLiteral("用户名或密码错误！");
    const QString locked = QStringLiteral("登录失败次数过多，请15分钟后再试！");
    // Three failures of the pair, spread over both services, use up the limit on both.
    QCOMPARE(msg(loginFrom(a, guesser, QStringLiteral("守门人"), QStringLiteral("guess-1"))), wrong);
    QCOMPARE(msg(loginFrom(b, guesser, QStringLiteral("守门人"), QStringLiteral("guess-2"))), wrong);
    QCOMPARE(msg(loginFrom(a, guesser, QStringLiteral("守门人"), QStringLiteral("guess-3"))), wrong);
    // After three failures, even the right password is refused with the lock message, on either
    // service.
    QCOMPARE(msg(loginFrom(b, guesser, QStringLiteral("守门人"), QStringLiteral("gate-secret"))), locked);
    QCOMPARE(msg(loginFrom(a, guesser, QStringLiteral("守门人"), QStringLiteral("gate-secret"))), locked);

    // A burst of guesses at both at once gets no more checks than the limit in all.
    QVERIFY(!a.newUser(QStringLiteral("守夜人"), QStringLiteral("night-secret")).isEmpty());
    const QString crowd = QStringLiteral("127.0.0.8");
    std::vector<std::thread> threads;
    std::atomic<int> checked{0};
    std::vector<QByteArray> bodies;
    // The 20 bodies are built before any thread starts, so the threads only send. Each password
    // differs, so no two bodies are identical.
    for (int i = 0; i < 20; ++i)
        bodies.push_back(
            ServiceProcess::signedBody({{QStringLiteral("username"), QStringLiteral("守夜人")},
                                        {QStringLiteral("password"), QStringLiteral("guess-%1").arg(i)}}));
    const int ports[] = {a.port(), b.port()};
    // Requests alternate between the two services. Across both, only 3 reach the password check
    // and get the "wrong" reply; the rest are refused.
    for (int i = 0; i < 20; ++i)
        threads.emplace_back([&, i] {
            if (msg(LoopbackClient::post(crowd, ports[i % 2], QStringLiteral("/Api/User/login"),
                                         bodies[size_t(i)])) == wrong)
                ++checked;
        });
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(checked.load(), 3);
}

void tst_ServerCluster::competitionsAndRankingsAgree()
{
    const QString ann = a.newUser(QStringLiteral("甲方"), QStringLiteral("secret-甲"));
    const QString ben = b.newUser(QStringLiteral("乙方"), QStringLiteral("secret-乙"));
    QVERIFY(!ann.isEmpty() && !ben.isEmpty());
    // competitionType 4 is the competition whose name must start with 启明杯第.
    const ServiceFixture::Params cupQuery{{QStringLiteral("competitionType"), QStringLiteral("4")}};
    const QJsonObject cupA =
        ServiceFixture::payload(a.post(QStringLiteral("/Api/Text/getContent"), cupQuery, ann));
    const QJsonObject cupB =
        ServiceFixture::payload(b.post(QStringLiteral("/Api/Text/getContent"), fresh(cupQuery), ben));
    const QString name = cupA.value(QStringLiteral("name")).toString();
    QVERIFY(name.startsWith(QStringLiteral("启明杯第")));
    QCOMPARE(cupB.value(QStringLiteral("name")).toString(), name);
    QCOMPARE(cupB.value(QStringLiteral("content")).toString(),
             cupA.value(QStringLiteral("content")).toString());

    // Both users submit a first result, one through each service. The 99 from 乙方 outranks the 88
    // from 甲方.
    ServiceFixture::Params first = result(name, 88, 1), second = result(name, 99, 2);
    first.insert(QStringLiteral("isFirstSubmit"), QStringLiteral("1"));
    second.insert(QStringLiteral("isFirstSubmit"), QStringLiteral("1"));
    QCOMPARE(code(a.post(QStringLiteral("/Api/Rank/uploadResult"), first, ann)), 0);
    QCOMPARE(code(b.post(QStringLiteral("/Api/Rank/uploadResult"), second, ben)), 0);
    for (ServiceProcess *service : {&a, &b}) {
        const QJsonArray list =
            ServiceFixture::payload(
                service->post(QStringLiteral("/Api/Rank/getSectChallengeList"), fresh(cupQuery), ann))
                .value(QStringLiteral("rankResult"))
                .toArray();
        QCOMPARE(list.size(), 2);
        QVERIFY(list.at(0)
                    .toObject()
                    .value(QStringLiteral("showUsername"))
                    .toString()
                    .startsWith(QStringLiteral("乙方")));
    }
}

QTEST_GUILESS_MAIN(tst_ServerCluster)
#include "tst_servercluster.moc"
