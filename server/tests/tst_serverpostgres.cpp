// The same service over PostgreSQL: a throw-away cluster, then accounts, uploads and rankings.
#include "database.h"
#include "loopbackclient.h"
#include "postgrescluster.h"
#include "postgreswriter.h"
#include "servicefixture.h"
#include "sql.h"

#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <httplib.h>
#include <thread>

// QtTest runs the slots in the order they are declared here, and they share a single cluster and
// service. Later slots rely on users and logins made by earlier ones: restartKeepsData needs 安然,
// and freshnessAndSessions needs ben.
class tst_ServerPostgres : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void accountsUploadsAndRankings();
    void restartKeepsData();
    void freshnessAndSessions();
    void concurrentUploadsAllLand();
    void simultaneousGuessesNamesAndLogs();
    void failedUploadStoresNothing();
    void uploadOutcomesAndReplays_data();
    void uploadOutcomesAndReplays();
    void nulInTextIsStoredWithout();
    void valuesReadAsQtReadsThem_data();
    void valuesReadAsQtReadsThem();
    void rememberedSessionsAndTextsAreChecked();
    void statementsSentTogetherKeepTheirOutcomes();
    void connectionsCutByTheServerAreOpenedAgain();
    void aCutInsideATransactionFailsItWhole();

private:
    /// A configuration for a Database of its own on the test's cluster.
    ServiceConfig postgresConfig() const;
    /// Ends, as an administrator would, the server's sessions (other than its own) that `which`
    /// selects from pg_stat_activity, and returns how many once PostgreSQL lists none of them.
    int endSessions(const QString &which);

    // Started in initTestCase. Its options configure the fixture's service and every side
    // connection opened below.
    PostgresCluster cluster;
    ServiceFixture f;
};

// QSKIP inside initTestCase skips every test of the class, so a machine without PostgreSQL reports
// skips instead of failures.
void tst_ServerPostgres::initTestCase()
{
    QString reason;
    if (!cluster.start(&reason))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL here: ") + reason));
    f.config.dbDriver = QStringLiteral("QPSQL");
    f.config.postgresOptions = cluster.options();
    // Two wrong passwords from one source are allowed before refusal. freshnessAndSessions and
    // simultaneousGuessesNamesAndLogs count on exactly this limit.
    f.config.loginFailureLimit = 2;
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
}

void tst_ServerPostgres::accountsUploadsAndRankings()
{
    const QString ann = f.newUser(QStringLiteral("安然"));
    const QString ben = f.newUser(QStringLiteral("ben"));
    QVERIFY(!ann.isEmpty() && !ben.isEmpty());
    // A wrong password gives back an empty token rather than an error object.
    QCOMPARE(f.login(QStringLiteral("ben"), QStringLiteral("not-it")), QString());
    // restartKeepsData later expects 安然's score to be 5 + 1, which is built from this sign-in and
    // the first-submit upload below.
    QCOMPARE(f.post(QStringLiteral("/Api/Sign/sign"), {}, ann).value(QStringLiteral("error")).toInt(), 0);

    // competitionType 4 gives the current cup. Its name is the text title that the uploads below
    // must use to be counted for it.
    const QJsonObject cup =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Text/getContent"),
                                       {{QStringLiteral("competitionType"), QStringLiteral("4")}}, ann));
    const QString name = cup.value(QStringLiteral("name")).toString();
    QVERIFY(name.startsWith(QStringLiteral("启明杯第")));
    QCOMPARE(cup.value(QStringLiteral("skill_key")).toString().size(), 1);
    // Both uploads are first submissions; ben is the faster, at 99 against 88.
    for (const auto &row :
         {qMakePair(ann, QStringLiteral("88.00")), qMakePair(ben, QStringLiteral("99.00"))}) {
        const QJsonObject reply = f.post(QStringLiteral("/Api/Rank/uploadResult"),
                                         {{QStringLiteral("textTitle"), name},
                                          {QStringLiteral("speed"), row.second},
                                          {QStringLiteral("keystrokes"), QStringLiteral("5.00")},
                                          {QStringLiteral("maChang"), QStringLiteral("2.00")},
                                          {QStringLiteral("wordNum"), QStringLiteral("100")},
                                          {QStringLiteral("wrongNum"), QStringLiteral("0")},
                                          {QStringLiteral("isFirstSubmit"), QStringLiteral("1")}},
                                         row.first);
        QCOMPARE(reply.value(QStringLiteral("error")).toInt(), 0);
    }
    const QJsonArray list =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Rank/getSectChallengeList"),
                                       {{QStringLiteral("competitionType"), QStringLiteral("4")}}, ann))
            .value(QStringLiteral("rankResult"))
            .toArray();
    // Ben comes first as the faster entry. The name is matched only by its start because
    // showUsername may carry more than the bare name.
    QCOMPARE(list.size(), 2);
    QVERIFY(list.at(0)
                .toObject()
                .value(QStringLiteral("showUsername"))
                .toString()
                .startsWith(QStringLiteral("ben")));
    const QString page = QString::fromUtf8(f.get(QStringLiteral("/index.php/Rank/keyStarCompetitionRank")));
    QVERIFY(page.indexOf(QStringLiteral("<td>ben</td>")) < page.indexOf(QStringLiteral("<td>安然</td>")));
    // Without this check, a missing ben row would give indexOf -1, and the ordering comparison
    // above would pass anyway.
    QVERIFY(page.indexOf(QStringLiteral("<td>ben</td>")) > 0);
}

// Stopping and starting the same fixture drops everything the service holds in memory, so the
// login and score can only come from rows kept in the cluster.
void tst_ServerPostgres::restartKeepsData()
{
    f.stop();
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
    const QString token = f.login(QStringLiteral("安然"), QStringLiteral("secret-安然"));
    // The fixture's newUser evidently sets the password to "secret-" plus the name, as every login
    // in this file assumes; a valid token is 64 characters long.
    QCOMPARE(token.size(), 64);
    const QJsonObject info =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, token));
    QCOMPARE(info.value(QStringLiteral("score")).toInt(), 5 + 1);
}

// The statements behind replays, throttling and lapsing sessions, in PostgreSQL's dialect.
void tst_ServerPostgres::freshnessAndSessions()
{
    // Sending the same signed bytes twice: the first is taken, and the second is refused as a
    // replay.
    const QByteArray once = f.signedBody({{QStringLiteral("content"), QStringLiteral("Debug: pg")}});
    QCOMPARE(f.postRaw(QStringLiteral("/Api/PcLog/uploadLog"), once).value(QStringLiteral("error")).toInt(),
             0);
    QCOMPARE(f.postRaw(QStringLiteral("/Api/PcLog/uploadLog"), once).value(QStringLiteral("msg")).toString(),
             QStringLiteral("重复的请求！"));

    // Ben logged in from 127.0.0.1 before; a guesser elsewhere locks only himself out.
    auto loginFrom = [this](const QString &source, const QString &password) {
        // Sends the login from a chosen loopback address, so the service sees a client other than
        // the fixture's default 127.0.0.1.
        return LoopbackClient::post(source, f.port(), QStringLiteral("/Api/User/login"),
                                    f.signedBody({{QStringLiteral("username"), QStringLiteral("ben")},
                                                  {QStringLiteral("password"), password}}));
    };
    const QString guesser = QStringLiteral("127.0.0.2");
    // Both wrong guesses use up the limit of 2, and each is still answered as a plain wrong
    // password.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(
            loginFrom(guesser, QStringLiteral("wrong-%1").arg(i)).value(QStringLiteral("msg")).toString(),
            QStringLiteral("用户名或密码错误！"));
    // Once the limit is used up, even the right password is refused from this source.
    const QJsonObject blocked = loginFrom(guesser, QStringLiteral("secret-ben"));
    QCOMPARE(blocked.value(QStringLiteral("msg")).toString(),
             QStringLiteral("登录失败次数过多，请15分钟后再试！"));
    // The same account still logs in from the fixture's own source, so the lockout applies to the
    // guessing source alone.
    QCOMPARE(f.login(QStringLiteral("ben"), QStringLiteral("secret-ben")).size(), 64);
    // Moving the fixture's clock 900 seconds (15 minutes) ahead lifts the guesser's lockout, as
    // the next login shows.
    f.clock.advanceSecs(900);
    QCOMPARE(loginFrom(guesser, QStringLiteral("secret-ben")).value(QStringLiteral("error")).toInt(), 0);
    const QString token = f.login(QStringLiteral("ben"), QStringLiteral("secret-ben"));
    QCOMPARE(token.size(), 64);

    // Logging out a second session ends only that one; `token` stays valid until the clock jump
    // below.
    const QString other = f.login(QStringLiteral("ben"), QStringLiteral("secret-ben"));
    QCOMPARE(f.post(QStringLiteral("/Api/User/logout"), {}, other).value(QStringLiteral("error")).toInt(), 0);
    QCOMPARE(f.post(QStringLiteral("/Api/Sign/sign"), {}, other).value(QStringLiteral("msg")).toString(),
             QStringLiteral("请先登录！"));
    // After 31 days without use, the first session has lapsed as well.
    f.clock.advanceDays(31);
    QCOMPARE(f.post(QStringLiteral("/Api/Sign/sign"), {}, token).value(QStringLiteral("msg")).toString(),
             QStringLiteral("请先登录！"));
}

void tst_ServerPostgres::concurrentUploadsAllLand()
{
    const QString token = f.newUser(QStringLiteral("pgracer"));
    // 4 threads send 10 uploads each, 40 in all; every one has to be accepted.
    const int threadsCount = 4, perThread = 10;
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadsCount; ++t) {
        QVector<QByteArray> bodies;
        // Every body is signed separately. Since all 40 must be taken, none of them may be refused
        // as a replay of another.
        for (int i = 0; i < perThread; ++i)
            bodies.append(f.signedBody({{QStringLiteral("textTitle"), QStringLiteral("千字文")},
                                        {QStringLiteral("speed"), QStringLiteral("77.00")},
                                        {QStringLiteral("keystrokes"), QStringLiteral("5.00")},
                                        {QStringLiteral("maChang"), QStringLiteral("2.00")},
                                        {QStringLiteral("wordNum"), QStringLiteral("100")},
                                        {QStringLiteral("wrongNum"), QStringLiteral("0")}},
                                       token));
        threads.emplace_back([this, bodies, &accepted] {
            // Each thread has its own HTTP client, so the requests really do arrive concurrently
            // over separate connections.
            httplib::Client client("127.0.0.1", f.port());
            for (const QByteArray &body : bodies) {
                auto res = client.Post("/index.php/Api/Rank/uploadResult", body.toStdString(),
                                       "application/x-www-form-urlencoded");
                // An upload counts as accepted only on HTTP 200 with "error":0 in the raw JSON; a
                // failed or missing response just goes uncounted.
                if (res && res->status == 200 && res->body.find("\"error\":0") != std::string::npos)
                    ++accepted;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    QCOMPARE(accepted.load(), threadsCount * perThread);
    const QString page = QString::fromUtf8(
        f.get(QStringLiteral("/index.php/Home/Rank/resultSearch?ranktext=%E5%8D%83%E5%AD%97%E6%96%87")));
    // The last column has to read 40, so no concurrent upload was lost or counted twice.
    QVERIFY(page.contains(
        QStringLiteral("<td>pgracer</td><td>77.00</td><td>5.00</td><td>2.00</td><td>100</td><td>%1</td>")
            .arg(threadsCount * perThread)));
}

// The throttle's reservation, the name keys and the log bounds in PostgreSQL's dialect and locking.
void tst_ServerPostgres::simultaneousGuessesNamesAndLogs()
{
    QVERIFY(!f.newUser(QStringLiteral("carol")).isEmpty());
    QVector<QByteArray> bodies;
    // Twelve different wrong passwords are prepared and then sent all at once from 127.0.0.30.
    for (int i = 0; i < 12; ++i)
        bodies.append(f.signedBody({{QStringLiteral("username"), QStringLiteral("carol")},
                                    {QStringLiteral("password"), QStringLiteral("guess-%1").arg(i)}}));
    std::atomic<int> checked{0}, refused{0};
    std::vector<std::thread> threads;
    for (const QByteArray &body : bodies)
        threads.emplace_back([this, body, &checked, &refused] {
            const QString said = LoopbackClient::post(QStringLiteral("127.0.0.30"), f.port(),
                                                      QStringLiteral("/Api/User/login"), body)
                                     .value(QStringLiteral("msg"))
                                     .toString();
            if (said == QStringLiteral("用户名或密码错误！"))
                ++checked;
            else if (said.startsWith(QStringLiteral("登录失败次数过多")))
                ++refused;
        });
    for (auto &t : threads)
        t.join();
    // Even under this race, exactly the limit's worth of guesses reach the password check; the
    // other ten are refused before it.
    QCOMPARE(checked.load(), 2); // the limit here
    QCOMPARE(refused.load(), 10);

    // A case change, fullwidth letters and an inserted soft hyphen each count as the name carol
    // and cannot be registered.
    QVERIFY(!f.registerUser(QStringLiteral("CAROL"), QStringLiteral("another-secret")));
    QVERIFY(!f.registerUser(QStringLiteral("ｃａｒｏｌ"), QStringLiteral("another-secret")));
    QVERIFY(!f.registerUser(QStringLiteral("car\u00ADol"), QStringLiteral("another-secret")));
    QCOMPARE(f.login(QStringLiteral("carol"), QStringLiteral("secret-carol")).size(), 64);

    const QJsonObject log =
        f.post(QStringLiteral("/Api/PcLog/uploadLog"),
               {{QStringLiteral("content"), QStringLiteral("Debug: 日志\r\n").repeated(100)}});
    QCOMPARE(log.value(QStringLiteral("msg")).toString(), QStringLiteral("日志上传成功！"));
}

// An upload whose result cannot be stored leaves neither a row nor its signature behind: the
// same request sent again is taken, once.
void tst_ServerPostgres::failedUploadStoresNothing()
{
    const QString token = f.newUser(QStringLiteral("failing"));
    QVERIFY(!token.isEmpty());
    // A connection of its own, under its own name, which is removed after the block so that no
    // database handle is still alive when removeDatabase runs.
    const QString connection = QStringLiteral("side");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        Database::applyPostgresOptions(db, cluster.options());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        // Returns -1 if the query fails or returns no row, so a broken check cannot pass as a
        // count of 0.
        auto count = [&](const QString &sql) { return q.exec(sql) && q.next() ? q.value(0).toInt() : -1; };
        const QString stored = QStringLiteral("SELECT COUNT(*) FROM results WHERE speed = 77.7");
        // The signature count is taken beforehand, and the later check compares against it rather
        // than an absolute number.
        const int signs = count(QStringLiteral("SELECT COUNT(*) FROM request_signs"));
        // The trigger makes PostgreSQL itself reject the insert of a speed-77.7 result, so the
        // upload fails inside the database after its other steps have run.
        QVERIFY2(q.exec(QStringLiteral("CREATE FUNCTION refuse_upload() RETURNS trigger AS $$ BEGIN "
                                       "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER refuse_upload BEFORE INSERT ON results FOR EACH ROW "
                                       "WHEN (NEW.speed = 77.7) EXECUTE FUNCTION refuse_upload()")),
                 qPrintable(q.lastError().text()));
        const QByteArray body = f.signedBody({{QStringLiteral("textTitle"), QStringLiteral("陋室铭")},
                                              {QStringLiteral("speed"), QStringLiteral("77.70")},
                                              {QStringLiteral("keystrokes"), QStringLiteral("6.50")},
                                              {QStringLiteral("maChang"), QStringLiteral("2.10")},
                                              {QStringLiteral("wordNum"), QStringLiteral("200")},
                                              {QStringLiteral("wrongNum"), QStringLiteral("0")},
                                              {QStringLiteral("isFirstSubmit"), QStringLiteral("1")}},
                                             token);
        const QString path = QStringLiteral("/Api/Rank/uploadResult");
        QCOMPARE(f.postRaw(path, body).value(QStringLiteral("error")).toInt(), -1);
        QCOMPARE(count(stored), 0);
        // The signature count is unchanged: the request's signature was rolled back together with
        // the rejected row.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM request_signs")), signs);
        // The first-submit score increment was undone as well.
        QCOMPARE(count(QStringLiteral("SELECT score FROM users WHERE username = 'failing'")), 0);

        QVERIFY(q.exec(QStringLiteral("DROP TRIGGER refuse_upload ON results")));
        // With the trigger gone, the very same bytes are taken, because no signature from the
        // failed attempt remains; sending them a third time is then a replay.
        QCOMPARE(f.postRaw(path, body).value(QStringLiteral("msg")).toString(),
                 QStringLiteral("成绩上传成功！"));
        QCOMPARE(f.postRaw(path, body).value(QStringLiteral("msg")).toString(),
                 QStringLiteral("重复的请求！"));
        QCOMPARE(count(stored), 1);
    }
    QSqlDatabase::removeDatabase(connection);
}

void tst_ServerPostgres::uploadOutcomesAndReplays_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstSubmit");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("score");

    const QString stored = QStringLiteral("成绩上传成功！");
    // In every row the signature count rises by exactly one, even where the reply is a refusal and
    // nothing else is stored.
    QTest::newRow("first submit scores") << QStringLiteral("陋室铭") << "1" << true << stored << 1 << 1;
    QTest::newRow("later submit") << QStringLiteral("陋室铭") << "0" << true << stored << 1 << 0;
    QTest::newRow("refused text") << QStringLiteral("no such text") << "1" << true
                                  << QStringLiteral("非系统文本，不能上传成绩！") << 0 << 0;
    // The made-up token belongs to no session, so the upload is refused as not logged in.
    QTest::newRow("logged out") << QStringLiteral("陋室铭") << "1" << false << QStringLiteral("请先登录！")
                                << 0 << 0;
}

// Each outcome of an upload stores its signature with what it stores, all or nothing: the
// same request again is refused as a replay and changes nothing more.
void tst_ServerPostgres::uploadOutcomesAndReplays()
{
    QFETCH(QString, title);
    QFETCH(QString, firstSubmit);
    QFETCH(bool, loggedIn);
    QFETCH(QString, reply);
    QFETCH(int, rows);
    QFETCH(int, score);

    // Users persist in the shared cluster, so each data row creates a fresh name (outcome1,
    // outcome2, ...) and its counts start at zero.
    static int round = 0;
    const QString name = QStringLiteral("outcome%1").arg(++round);
    const QString token = f.newUser(name);
    QVERIFY(!token.isEmpty());
    const QString connection = QStringLiteral("outcomes");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        Database::applyPostgresOptions(db, cluster.options());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        auto count = [&](const QString &sql) { return q.exec(sql) && q.next() ? q.value(0).toInt() : -1; };
        const QString ownRows =
            QStringLiteral(
                "SELECT COUNT(*) FROM results r JOIN users u ON u.id = r.user_id WHERE u.username = '%1'")
                .arg(name);
        const QString ownScore = QStringLiteral("SELECT score FROM users WHERE username = '%1'").arg(name);
        const int signs = count(QStringLiteral("SELECT COUNT(*) FROM request_signs"));
        const QByteArray body = f.signedBody({{QStringLiteral("textTitle"), title},
                                              {QStringLiteral("speed"), QStringLiteral("66.60")},
                                              {QStringLiteral("keystrokes"), QStringLiteral("6.50")},
                                              {QStringLiteral("maChang"), QStringLiteral("2.10")},
                                              {QStringLiteral("wordNum"), QStringLiteral("200")},
                                              {QStringLiteral("wrongNum"), QStringLiteral("0")},
                                              {QStringLiteral("isFirstSubmit"), firstSubmit}},
                                             loggedIn ? token : QStringLiteral("0123456789abcdef"));
        const QString path = QStringLiteral("/Api/Rank/uploadResult");
        QCOMPARE(f.postRaw(path, body).value(QStringLiteral("msg")).toString(), reply);
        QCOMPARE(count(ownRows), rows);
        QCOMPARE(count(ownScore), score);
        // One new signature for every outcome, including refusals.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM request_signs")), signs + 1);

        // The replay leaves rows, score and signatures exactly as they were.
        QCOMPARE(f.postRaw(path, body).value(QStringLiteral("msg")).toString(),
                 QStringLiteral("重复的请求！"));
        QCOMPARE(count(ownRows), rows);
        QCOMPARE(count(ownScore), score);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM request_signs")), signs + 1);
    }
    QSqlDatabase::removeDatabase(connection);
}

// PostgreSQL cannot store a NUL in text. A NUL sent in any text field reaches the same answer as on
// SQLite instead of failing the request as "busy".
void tst_ServerPostgres::nulInTextIsStoredWithout()
{
    const QString token = f.newUser(QStringLiteral("nul-user"));
    QVERIFY(!token.isEmpty());
    // A QString holding a single NUL character, appended into the text fields of the cases below.
    const QString nul(QChar(0));
    struct Case {
        QString path;
        ServiceFixture::Params params;
        QString expected;
    };
    // One request per endpoint that stores text. Each reply must be that endpoint's success
    // message.
    const QVector<Case> cases = {
        {QStringLiteral("/Api/Rank/uploadResult"),
         {{QStringLiteral("textTitle"), QStringLiteral("陋室") + nul + QStringLiteral("铭")},
          {QStringLiteral("speed"), QStringLiteral("66.60")},
          {QStringLiteral("keystrokes"), QStringLiteral("6.50")},
          {QStringLiteral("maChang"), QStringLiteral("2.10")},
          {QStringLiteral("wordNum"), QStringLiteral("200")},
          {QStringLiteral("wrongNum"), QStringLiteral("0")},
          {QStringLiteral("isFirstSubmit"), QStringLiteral("1")}},
         QStringLiteral("成绩上传成功！")},
        {QStringLiteral("/Api/Rank/sendToWebGroup"),
         {{QStringLiteral("title"), QStringLiteral("标") + nul},
          {QStringLiteral("resultText"), QStringLiteral("速度") + nul + QStringLiteral("100")}},
         QStringLiteral("已发送到墨竹中文网！")},
        {QStringLiteral("/Api/Setting/updateSetting"),
         {{QStringLiteral("inputMethod"), QStringLiteral("五笔") + nul}, {QStringLiteral("keyboard"), nul}},
         QStringLiteral("设置已同步！")},
        {QStringLiteral("/Api/PcLog/uploadLog"),
         {{QStringLiteral("content"), QStringLiteral("Debug: a") + nul + QStringLiteral("b\r\n")}},
         QStringLiteral("日志上传成功！")},
        {QStringLiteral("/Api/Bm/doSearch"),
         {{QStringLiteral("word"), QStringLiteral("中") + nul},
          {QStringLiteral("version"), QStringLiteral("86")}},
         QStringLiteral("ok")},
    };
    for (const Case &c : cases) {
        const QString msg = f.post(c.path, c.params, token).value(QStringLiteral("msg")).toString();
        // A failure names both the path and the message actually received.
        QVERIFY2(msg == c.expected, qPrintable(c.path + QStringLiteral(": ") + msg));
    }
    const QString connection = QStringLiteral("nul-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        Database::applyPostgresOptions(db, cluster.options());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        // The newest web post's body has to read 速度100: the NUL is dropped rather than cutting the
        // text off at it.
        QVERIFY(q.exec(QStringLiteral("SELECT body FROM web_posts ORDER BY id DESC LIMIT 1")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("速度100"));
    }
    QSqlDatabase::removeDatabase(connection);
}

void tst_ServerPostgres::valuesReadAsQtReadsThem_data()
{
    QTest::addColumn<QString>("column"); ///< the column's type
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored"); ///< what a read gives back
    // Each row's `stored` value is what Qt's QPSQL driver reads back. By these rows, a
    // non-negative BIGINT comes back as quint64 and a negative one as qint64.
    QTest::newRow("bigint") << "BIGINT" << QVariant(42) << QVariant(quint64(42));
    // 2^53, the largest range in which every integer is exact in a double; it has to come back as
    // an exact integer.
    QTest::newRow("large bigint") << "BIGINT" << QVariant(qint64(1) << 53) << QVariant(quint64(1) << 53);
    QTest::newRow("negative bigint") << "BIGINT" << QVariant(qint64(-7)) << QVariant(qint64(-7));
    QTest::newRow("integer") << "INTEGER" << QVariant(7) << QVariant(7);
    QTest::newRow("real") << "DOUBLE PRECISION" << QVariant(61.25) << QVariant(61.25);
    // 0.1 has no exact binary form, so it has to be written in a form that reads back as the very
    // same double.
    QTest::newRow("real, shortest form") << "DOUBLE PRECISION" << QVariant(0.1) << QVariant(0.1);
    QTest::newRow("whole real") << "DOUBLE PRECISION" << QVariant(60.0) << QVariant(60.0);
    QTest::newRow("numeric") << "NUMERIC" << QVariant(12.5) << QVariant(12.5);
    QTest::newRow("boolean") << "BOOLEAN" << QVariant(true) << QVariant(true);
    QTest::newRow("text") << "TEXT" << QVariant(QStringLiteral("岳阳楼记 🀄 'a' ?"))
                          << QVariant(QStringLiteral("岳阳楼记 🀄 'a' ?"));
    QTest::newRow("empty text") << "TEXT" << QVariant(QLatin1String("")) << QVariant(QLatin1String(""));
    // A null QString goes in and an empty, non-null text comes out.
    QTest::newRow("null text is stored empty")
        << "TEXT" << QVariant(QString()) << QVariant(QLatin1String(""));
    // QStringLiteral keeps the embedded NUL, making "a\0b" three characters; the stored value is
    // "ab".
    QTest::newRow("NUL in text is left out")
        << "TEXT" << QVariant(QStringLiteral("a\0b")) << QVariant(QStringLiteral("ab"));
    QTest::newRow("number into text") << "TEXT" << QVariant(qint64(5)) << QVariant(QStringLiteral("5"));
    // Null values of a given type come back null with that same type.
    QTest::newRow("null bigint") << "BIGINT" << QVariant(QVariant::LongLong) << QVariant(QVariant::LongLong);
    QTest::newRow("null real") << "DOUBLE PRECISION" << QVariant(QVariant::Double)
                               << QVariant(QVariant::Double);
    // The five bytes include a zero byte, 0xff, a quote and a backslash; all of them must survive
    // unchanged.
    QTest::newRow("bytes") << "BYTEA" << QVariant(QByteArray("\x01\x00\xff'\\", 5))
                           << QVariant(QByteArray("\x01\x00\xff'\\", 5));
}

// A value written and read back through the kept statements (run with parameters through libpq) is
// what Qt's own driver reads from the same row, type and value; a row read whole names its
// columns as Qt does; rows changed and sums count as Qt counts them.
void tst_ServerPostgres::valuesReadAsQtReadsThem()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    // A Database of its own on the cluster, separate from the fixture's service.
    Database database(postgresConfig());
    QSqlDatabase db = database.connection();
    QVERIFY2(db.isOpen(), qPrintable(database.lastError()));
    {
        QSqlQuery q(db);
        // The table is dropped and recreated for every row, so each type is tested on a fresh
        // column.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS anything")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE anything (id BIGINT PRIMARY KEY, v %1)").arg(column)));
    }
    // Sql::change returns the number of rows affected; a single statement with two tuples inserts
    // 2.
    QCOMPARE(
        Sql::change(db, QStringLiteral("INSERT INTO anything (id, v) VALUES (1, ?), (2, ?)"), {value, value}),
        2);

    const QVariant kept = Sql::scalar(db, QStringLiteral("SELECT v FROM anything WHERE id = ?"), {1});
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT v FROM anything WHERE id = 1")) && q.next());
    const QVariant qt = q.value(0);
    // Releases Qt's result before the kept statements use the connection again.
    q.finish();
    // The expected value is first checked against Qt's read, and the kept statement's read is then
    // checked against Qt's: same type, same nullness, same value.
    QCOMPARE(qt.userType(), stored.userType());
    QCOMPARE(qt.isNull(), stored.isNull());
    QCOMPARE(qt, stored);
    QCOMPARE(kept.userType(), qt.userType());
    QCOMPARE(kept.isNull(), qt.isNull());
    QCOMPARE(kept, qt);

    // A "?" in a quoted text is the text's own, not a value's place.
    const QSqlRecord row = Sql::one(
        db, QStringLiteral("SELECT id AS number, v AS value, '?' AS \"mark?\" FROM anything WHERE id = ?"),
        {2});
    QCOMPARE(row.count(), 3);
    QCOMPARE(row.fieldName(0), QStringLiteral("number"));
    // The id comes back as quint64, as Qt reads a BIGINT.
    QCOMPARE(row.value(QStringLiteral("number")), QVariant(quint64(2)));
    QCOMPARE(row.value(QStringLiteral("value")), qt);
    QCOMPARE(row.value(QStringLiteral("mark?")), QVariant(QStringLiteral("?")));

    // The type of SUM over BIGINT is taken from whatever Qt reports rather than written out here;
    // COUNT(*) has to be quint64 2.
    QVERIFY(q.exec(QStringLiteral("SELECT SUM(id), COUNT(*) FROM anything")) && q.next());
    const QSqlRecord sums = Sql::one(db, QStringLiteral("SELECT SUM(id), COUNT(*) FROM anything"));
    QCOMPARE(sums.value(0).userType(), q.value(0).userType());
    QCOMPARE(sums.value(0), q.value(0));
    QCOMPARE(sums.value(1).userType(), q.value(1).userType());
    QCOMPARE(sums.value(1), QVariant(quint64(2)));
    q.finish();
    QCOMPARE(Sql::change(db, QStringLiteral("DELETE FROM anything WHERE id > ?"), {0}), 2);
    // Deleting zero rows returns 0, not a negative failure value.
    QCOMPARE(Sql::change(db, QStringLiteral("DELETE FROM anything WHERE id > ?"), {0}), 0);
}

// An upload's session and text are taken from memory once looked up; its one statement checks they
// still hold, so a change made behind this service's back (an administrator in another process,
// a second service on the same database) is seen by the very next upload.
void tst_ServerPostgres::rememberedSessionsAndTextsAreChecked()
{
    const QString connection = QStringLiteral("remembered-check");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    Database::applyPostgresOptions(db, cluster.options());
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    // Passes -1 as Sql::scalar's fallback, so a missing value reads as -1.
    auto value = [&db](const QString &sql) { return Sql::scalar(db, sql, {}, -1).toLongLong(); };
    auto text = [&db](const QString &sql) { return Sql::scalar(db, sql).toString(); };
    // A change counts as done when it returns 0 or more rows affected; a negative result means
    // failure.
    auto exec = [&db](const QString &sql) { return Sql::change(db, sql) >= 0; };
    // The text is inserted straight into the database, behind the service's back, before any
    // upload names it.
    QVERIFY(exec(
        QStringLiteral("INSERT INTO texts (title, content, created_at) VALUES ('记忆', '记忆之文', 0)")));
    const QString token = f.newUser(QStringLiteral("memory-user"));
    QVERIFY(!token.isEmpty());
    auto uploadBody = [&](const QString &speed) {
        return f.signedBody({{QStringLiteral("textTitle"), QStringLiteral("记忆")},
                             {QStringLiteral("speed"), speed},
                             {QStringLiteral("keystrokes"), QStringLiteral("6.00")},
                             {QStringLiteral("maChang"), QStringLiteral("2.00")},
                             {QStringLiteral("wordNum"), QStringLiteral("100")},
                             {QStringLiteral("wrongNum"), QStringLiteral("0")},
                             {QStringLiteral("isFirstSubmit"), QStringLiteral("0")}},
                            token);
    };
    auto upload = [&](const QByteArray &body) {
        return f.postRaw(QStringLiteral("/Api/Rank/uploadResult"), body)
            .value(QStringLiteral("msg"))
            .toString();
    };
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM results r JOIN users u ON u.id = r.user_id "
                                        "WHERE r.text_title = '记忆' AND u.username = 'memory-user'");
    // This first upload causes the service to look up, and remember, both the session and the
    // text.
    QCOMPARE(upload(uploadBody(QStringLiteral("80.00"))), QStringLiteral("成绩上传成功！"));

    // A competition of the same name appears: the next upload counts for it.
    QVERIFY(exec(QStringLiteral("INSERT INTO competitions (kind, period, name, text_id) "
                                "SELECT 99, 1, '记忆', id FROM texts WHERE title = '记忆'")));
    QCOMPARE(upload(uploadBody(QStringLiteral("81.00"))), QStringLiteral("成绩上传成功！"));
    QCOMPARE(
        value(QStringLiteral("SELECT competition_id FROM results WHERE text_title = '记忆' ORDER BY id DESC "
                             "LIMIT 1")),
        value(QStringLiteral("SELECT id FROM competitions WHERE name = '记忆'")));
    // Each user's best is kept for the text and, for results of a competition only, for it too.
    const QString bests = QStringLiteral(
        "SELECT string_agg(CASE WHEN competition_id = 0 THEN text_title ELSE 'competition' END || ' ' || "
        "speed || ' ' || uploads, ', ' ORDER BY competition_id) FROM result_bests WHERE text_title = '记忆' "
        "OR "
        "competition_id = (SELECT id FROM competitions WHERE name = '记忆')");
    // The text row shows best 81 over 2 uploads; the competition row shows 81 over 1, because only
    // the second upload came after the competition existed.
    QCOMPARE(text(bests), QStringLiteral("记忆 81 2, competition 81 1"));

    // The session's date moves on with an upload once it is due.
    f.clock.advanceSecs(2 * 3600);
    QCOMPARE(upload(uploadBody(QStringLiteral("82.00"))), QStringLiteral("成绩上传成功！"));
    QCOMPARE(value(QStringLiteral("SELECT MAX(last_used_at) FROM tokens t JOIN users u ON u.id = t.user_id "
                                  "WHERE u.username = 'memory-user'")),
             f.clock.nowSecs());
    QCOMPARE(value(rows), 3);
    // Three uploads for the text and two for the competition, with 82 now the best for both.
    QCOMPARE(text(bests), QStringLiteral("记忆 82 3, competition 82 2"));

    // A challenge is settled in a commit of its own (it reads what it writes): a remembered
    // session is checked there too.
    const QString rival = f.newUser(QStringLiteral("memory-rival"));
    auto rivalUpload = [&](const QString &speed, const ServiceFixture::Params &extra) {
        ServiceFixture::Params p{{QStringLiteral("textTitle"), QStringLiteral("记忆")},
                                 {QStringLiteral("speed"), speed},
                                 {QStringLiteral("keystrokes"), QStringLiteral("6.00")},
                                 {QStringLiteral("maChang"), QStringLiteral("2.00")},
                                 {QStringLiteral("wordNum"), QStringLiteral("100")},
                                 {QStringLiteral("wrongNum"), QStringLiteral("0")},
                                 {QStringLiteral("isFirstSubmit"), QStringLiteral("0")}};
        // Extra parameters are added to the common upload fields, or replace them.
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            p.insert(it.key(), it.value());
        return upload(f.signedBody(p, rival));
    };
    QCOMPARE(rivalUpload(QStringLiteral("70.00"), {}), QStringLiteral("成绩上传成功！"));
    const QString memoryId =
        QString::number(value(QStringLiteral("SELECT id FROM users WHERE username = 'memory-user'")));
    // The rival challenges memory-user on the text 记忆, with competitionType -1.
    QCOMPARE(f.post(QStringLiteral("/Api/Sect/sectChallenge"),
                    {{QStringLiteral("challengeUserId"), memoryId},
                     {QStringLiteral("competitionType"), QStringLiteral("-1")},
                     {QStringLiteral("challengeTextName"), QStringLiteral("记忆")}},
                    rival)
                 .value(QStringLiteral("error"))
                 .toInt(),
             0);
    // At 90, the rival beats memory-user's best of 82. The reply carries the upload message plus a
    // challenge note, so the settlement ran.
    const QString won =
        rivalUpload(QStringLiteral("90.00"), {{QStringLiteral("challengeFlag"), QStringLiteral("2")},
                                              {QStringLiteral("challengeUserId"), memoryId}});
    QVERIFY2(won.startsWith(QStringLiteral("成绩上传成功！")) && won.contains(QStringLiteral("挑战")),
             qPrintable(won));
    // The rival's sessions are deleted directly; the remembered session must fail the check made
    // by the challenge's own commit.
    QVERIFY(exec(QStringLiteral(
        "DELETE FROM tokens WHERE user_id = (SELECT id FROM users WHERE username = 'memory-rival')")));
    QCOMPARE(rivalUpload(QStringLiteral("91.00"), {{QStringLiteral("challengeFlag"), QStringLiteral("2")},
                                                   {QStringLiteral("challengeUserId"), memoryId}}),
             QStringLiteral("请先登录！"));
    // Two rows for the rival, at 70 and 90; the refused 91 was not stored.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM results r JOIN users u ON u.id = r.user_id "
                                  "WHERE u.username = 'memory-rival'")),
             2);

    // The session ends elsewhere (a new password set by the administration command): refused,
    // nothing stored, and the refusal itself is remembered as every refused upload's is.
    QVERIFY(exec(QStringLiteral(
        "DELETE FROM tokens WHERE user_id = (SELECT id FROM users WHERE username = 'memory-user')")));
    // The same body is sent twice. The first attempt is refused for the lapsed login; the second
    // is a replay, because the refusal's signature was stored.
    const QByteArray afterEnd = uploadBody(QStringLiteral("83.00"));
    QCOMPARE(upload(afterEnd), QStringLiteral("请先登录！"));
    QCOMPARE(upload(afterEnd), QStringLiteral("重复的请求！"));
    // Still the same three rows for memory-user as before the sessions were deleted.
    QCOMPARE(value(rows), 3);
    db.close();
    // Dropping this handle before removeDatabase leaves no live handle on the named connection.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
}

// Statements of many callers sent together: each caller gets his own outcome and row, and one that
// fails (a name another caller took) undoes nobody else's.
void tst_ServerPostgres::statementsSentTogetherKeepTheirOutcomes()
{
    Database database(postgresConfig());
    {
        QSqlDatabase db = database.connection();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS items")));
        QVERIFY(q.exec(
            QStringLiteral("CREATE TABLE items (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL UNIQUE)")));
    }
    // 16 callers make 60 inserts each. Whenever i is a multiple of 4 (0, 4, ..., 56), all callers
    // insert the same name.
    constexpr int threads = 16, perThread = 60, sharedEvery = 4;
    std::atomic<int> stored{0}, refused{0}, wrongRows{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // Every fourth name is inserted by every caller: one of them gets it.
                const QString name = i % sharedEvery == 0 ? QStringLiteral("shared%1").arg(i)
                                                          : QStringLiteral("t%1-%2").arg(t).arg(i);
                QSqlRecord row;
                // firstRow returns false when the statement fails, and otherwise fills `row` from
                // RETURNING.
                if (database.postgresWriter()->firstRow(
                        QStringLiteral("INSERT INTO items (name) VALUES (?) RETURNING id, name"), {name},
                        &row)) {
                    ++stored;
                    // A caller must get back its own name and a positive id. Getting another
                    // caller's row would show that outcomes were mixed up.
                    if (row.value(1).toString() != name || row.value(0).toLongLong() <= 0)
                        ++wrongRows;
                } else {
                    ++refused;
                }
            }
        });
    }
    for (std::thread &c : callers)
        c.join();
    // 60 / 4 gives 15 shared names. Each is stored by one caller and refused for the other 15, so
    // 225 refusals and 960 - 225 = 735 rows.
    const int sharedNames = perThread / sharedEvery;
    QCOMPARE(wrongRows.load(), 0);
    QCOMPARE(refused.load(), sharedNames * (threads - 1));
    QCOMPARE(stored.load(), threads * perThread - refused.load());
    QSqlDatabase db = database.connection();
    // The table holds exactly the rows that were reported as stored: no failed insert undid
    // another caller's row.
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM items")).toInt(), stored.load());
}

// A restart of PostgreSQL, or an administrator ending sessions, cuts every connection the service
// holds. The service connects again instead of answering "busy" from then on.
void tst_ServerPostgres::connectionsCutByTheServerAreOpenedAgain()
{
    const QString token = f.newUser(QStringLiteral("重连"));
    QVERIFY(!token.isEmpty());
    const QString cup =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Text/getContent"),
                                       {{QStringLiteral("competitionType"), QStringLiteral("4")}}, token))
            .value(QStringLiteral("name"))
            .toString();
    QVERIFY(!cup.isEmpty());
    int speed = 50;
    // Every call uploads a new speed (51, 52, ...), so the bodies differ and none is refused as a
    // replay. It succeeds only if both the upload and the read return error 0.
    const auto uploadAndRead = [&] {
        const QJsonObject upload = f.post(QStringLiteral("/Api/Rank/uploadResult"),
                                          {{QStringLiteral("textTitle"), cup},
                                           {QStringLiteral("speed"), QString::number(++speed)},
                                           {QStringLiteral("keystrokes"), QStringLiteral("5.00")},
                                           {QStringLiteral("maChang"), QStringLiteral("2.00")},
                                           {QStringLiteral("wordNum"), QStringLiteral("100")},
                                           {QStringLiteral("wrongNum"), QStringLiteral("0")},
                                           {QStringLiteral("isFirstSubmit"), QStringLiteral("0")}},
                                          token);
        const QJsonObject read = f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, token);
        return upload.value(QStringLiteral("error")).toInt() == 0 &&
               read.value(QStringLiteral("error")).toInt() == 0;
    };
    // Several of the service's threads hold a connection by now, its writer's among them.
    for (int i = 0; i < 6; ++i)
        QVERIFY(uploadAndRead());

    // Ends every client backend other than the admin connection's own. At least one must have been
    // selected, or no cut took place.
    QVERIFY(endSessions(QStringLiteral("backend_type = 'client backend'")) > 0);

    // Every request after the cut is served, the uploads' statements as well as the reads.
    for (int i = 0; i < 6; ++i)
        QVERIFY2(uploadAndRead(), qPrintable(QStringLiteral("request pair %1 after the cut").arg(i)));
}

// Cut in the middle of a transaction, the connection is not opened again under it: what the
// transaction would still do fails with it, instead of running and committing on its own.
void tst_ServerPostgres::aCutInsideATransactionFailsItWhole()
{
    Database database(postgresConfig());
    QSqlDatabase db = database.connection();
    // The table is made on the connection that will hold the transaction.
    QVERIFY(Sql::change(db, QStringLiteral("CREATE TABLE cut_items (name TEXT NOT NULL)")) >= 0);
    // The backend pid of this connection, used to end exactly this session and, at the end, to
    // show that the reopened connection is a different one.
    const qint64 pid = Sql::scalar(db, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    QVERIFY(Database::begin(db));
    QCOMPARE(Sql::change(db, QStringLiteral("INSERT INTO cut_items VALUES ('before')")), 1);
    QCOMPARE(endSessions(QStringLiteral("pid = %1").arg(pid)), 1);
    // Asked for again while its transaction is open and cut, connection() hands back a connection
    // on which each insert fails (a negative result) instead of a reopened one.
    for (const char *name : {"after", "after again"}) {
        QSqlDatabase same = database.connection();
        QVERIFY(Sql::change(same, QStringLiteral("INSERT INTO cut_items VALUES (?)"),
                            {QString::fromLatin1(name)}) < 0);
    }
    // The commit fails, and the rollback ends the transaction on the service's side so the
    // connection may be opened again.
    QVERIFY(!Database::commit(db));
    Database::rollback(db);
    // Once the transaction has ended, the connection is opened again; nothing of it was kept.
    QSqlDatabase again = database.connection();
    // The 'before' row is gone and the backend pid has changed: the transaction was lost entirely,
    // and this is a new session.
    QCOMPARE(Sql::scalar(again, QStringLiteral("SELECT COUNT(*) FROM cut_items")).toInt(), 0);
    QVERIFY(Sql::scalar(again, QStringLiteral("SELECT pg_backend_pid()")).toLongLong() != pid);
}

// A default ServiceConfig changed only in its driver and the cluster's options.
ServiceConfig tst_ServerPostgres::postgresConfig() const
{
    ServiceConfig config;
    config.dbDriver = QStringLiteral("QPSQL");
    config.postgresOptions = cluster.options();
    return config;
}

int tst_ServerPostgres::endSessions(const QString &which)
{
    // Stays -1 if the admin connection cannot be opened.
    int ended = -1;
    {
        // Opened under the name "admin" and removed only once this block has destroyed the handle.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        Database::applyPostgresOptions(admin, cluster.options());
        if (admin.open()) {
            // pg_backend_pid() leaves out the admin connection's own session; `which` narrows the
            // selection further.
            const QString sessions =
                QStringLiteral("FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND ") + which;
            // COUNT over pg_terminate_backend counts each selected session, whether or not its
            // signal succeeded.
            ended = Sql::scalar(admin, QStringLiteral("SELECT COUNT(pg_terminate_backend(pid)) ") + sessions)
                        .toInt();
            // Ending a session is asked, not waited for: done once PostgreSQL lists none of them.
            QDeadlineTimer deadline(20000);
            // Polls every 20 ms for up to 20 seconds. If the deadline passes, the count asked for
            // is returned anyway.
            while (Sql::scalar(admin, QStringLiteral("SELECT COUNT(*) ") + sessions).toInt() > 0 &&
                   !deadline.hasExpired())
                QTest::qWait(20);
            admin.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return ended;
}

// Uses QCoreApplication with no GUI, since nothing in this file draws or decodes images.
QTEST_GUILESS_MAIN(tst_ServerPostgres)
#include "tst_serverpostgres.moc"
