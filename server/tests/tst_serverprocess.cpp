// The service executable as `./run` starts it: it listens, answers, keeps secrets out of its
// output and stops on SIGTERM.
#include "servicefixture.h"
#include "serviceprocess.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <atomic>
#include <httplib.h>
#include <signal.h>
#include <thread>
#include <unistd.h>

// QtTest runs each private slot below as a test function, in the order declared; each test starts
// its own service process on a fresh temporary directory, so no state is shared between them.
class tst_ServerProcess : public QObject
{
    Q_OBJECT

private slots:
    void secretsStayOutOfTheOutput();
    void recordsCsvOfAUserWithResults();
    void secondServiceOnTheSamePortRefused();
    void readOnlyDatabaseRefused();
    void acceptedUploadsSurviveKill();

private:
    /// The page query the program signs for a logged-in user.
    static QString signedPageQuery(const QString &token)
    {
        // Signing no extra pairs gives just the common pairs plus the token and sign; the encoded
        // body doubles as a GET query string for the signed pages.
        return QString::fromUtf8(ServiceProcess::signedBody({}, token));
    }
};

void tst_ServerProcess::secretsStayOutOfTheOutput()
{
    QTemporaryDir dir;
    QFile table(dir.filePath(QStringLiteral("86.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write(QStringLiteral("王\tgggg\n").toUtf8());
    table.close();
    QProcess server;
    // Port 0 lets the system pick a free port; the real one is read back from the "listening on"
    // line the service prints.
    server.start(QStringLiteral(MZ_BINARY_DIR "/server/mozhu-server"),
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                  dir.filePath(QStringLiteral("m.sqlite")), QStringLiteral("--data"), dir.path(),
                  QStringLiteral("--codes"), table.fileName()});
    QVERIFY(server.waitForStarted());
    QByteArray output;
    const QRegularExpression listening(QStringLiteral("listening on http://127.0.0.1:(\\d+)/"));
    QRegularExpressionMatch match;
    // Polls at most 100 times, 200 ms each, so about 20 seconds in all, accumulating stdout
    // because the line may arrive in pieces.
    for (int i = 0; i < 100 && !match.hasMatch(); ++i) {
        server.waitForReadyRead(200);
        output += server.readAllStandardOutput();
        match = listening.match(QString::fromUtf8(output));
    }
    // On failure the collected output is printed, which shows why the service did not start.
    QVERIFY2(match.hasMatch(), output.constData());
    httplib::Client client("127.0.0.1", match.captured(1).toInt());

    const QString password = QStringLiteral("Sesame-0pen");
    // Registration takes a plain form with the password repeated, not a signed body.
    auto res = client.Post("/register", "username=process&password=Sesame-0pen&password2=Sesame-0pen",
                           "application/x-www-form-urlencoded");
    QVERIFY(res && res->status == 200);
    // Builds a body the way the program does: the common pairs from, timestamp and version, the
    // token only when non-empty, each value percent-encoded, then a sign computed over the very
    // same pairs with the default config's salt, so the token must be inserted before signing.
    auto signedBody = [](ServiceFixture::Params params, const QString &token) -> QByteArray {
        params.insert(QStringLiteral("from"), QStringLiteral("pc"));
        params.insert(QStringLiteral("timestamp"), QString::number(QDateTime::currentSecsSinceEpoch()));
        params.insert(QStringLiteral("version"), QStringLiteral("v1.68"));
        if (!token.isEmpty())
            params.insert(QStringLiteral("token"), token);
        QByteArray body;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            body += it.key().toUtf8() + '=' + QUrl::toPercentEncoding(it.value()) + '&';
        return body + "sign=" + ServiceFixture::sign(params, ServiceConfig().signSalt);
    };
    const QByteArray login = signedBody(
        {{QStringLiteral("username"), QStringLiteral("process")}, {QStringLiteral("password"), password}},
        QString());
    res = client.Post("/index.php/Api/User/login", login.toStdString(), "application/x-www-form-urlencoded");
    QVERIFY(res && res->status == 200);
    // The reply's msg field is itself a JSON string, so it is parsed twice to reach the token.
    const QString token =
        QJsonDocument::fromJson(QJsonDocument::fromJson(QByteArray::fromStdString(res->body))
                                    .object()
                                    .value(QStringLiteral("msg"))
                                    .toString()
                                    .toUtf8())
            .object()
            .value(QStringLiteral("token"))
            .toString();
    // A token of 64 characters is the length the service issues.
    QCOMPARE(token.size(), 64);
    // Reused below as the query of a page request, so the same signed pairs serve both POST and
    // GET.
    const QByteArray info = signedBody({}, token);
    res = client.Post("/index.php/Api/System/getBaseInfo", info.toStdString(),
                      "application/x-www-form-urlencoded");
    QVERIFY(res && res->status == 200);
    const QString voiceToken =
        QJsonDocument::fromJson(QJsonDocument::fromJson(QByteArray::fromStdString(res->body))
                                    .object()
                                    .value(QStringLiteral("msg"))
                                    .toString()
                                    .toUtf8())
            .object()
            .value(QStringLiteral("voiceToken"))
            .toString();
    QVERIFY(!voiceToken.isEmpty());
    // The voice token from getBaseInfo authorizes the speech request through the tok parameter.
    res = client.Get("/text2audio?tex=%E4%BD%A0&tok=" + voiceToken.toStdString());
    QVERIFY(res && res->status == 200);
    // A page signed like the program's links: the same common pairs.
    res = client.Get("/index.php/Home/Index/mydzjl?" + info.toStdString());
    QVERIFY(res && res->status == 200);
    // The picture drawn from the table named by --codes.
    res = client.Get("/index.php/Public/Cf/86cf/%E7%8E%8B.gif");
    // The rfind at position 0 is a prefix test: the body must begin with the GIF89a signature,
    // proving an image was drawn from the table written above.
    QVERIFY(res && res->status == 200 && res->body.rfind("GIF89a", 0) == 0);

    ::kill(pid_t(server.processId()), SIGTERM);
    // Waits up to 20 seconds for the shutdown.
    QVERIFY(server.waitForFinished(20000));
    // A process killed by the signal itself would report CrashExit; NormalExit with code 0 means
    // the service handled SIGTERM and returned.
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
    // Both streams are read after exit, so the secret checks cover everything the process wrote.
    output += server.readAllStandardOutput() + server.readAllStandardError();
    // The requests were logged, and nothing of what they carried.
    QVERIFY2(output.contains("POST /index.php/Api/User/login 200"), output.constData());
    QVERIFY2(output.contains("GET /text2audio 200"), output.constData());
    // Each secret is searched as UTF-8 bytes; on failure only the leaked value is printed.
    for (const QString &secret : {password, token, voiceToken})
        QVERIFY2(!output.contains(secret.toUtf8()), qPrintable(secret));
    // The login body ends with its sign value, so its last 32 bytes must not appear in the log
    // either.
    QVERIFY(!output.contains(login.right(32)));
}

void tst_ServerProcess::recordsCsvOfAUserWithResults()
{
    QTemporaryDir dir;
    ServiceProcess service;
    QVERIFY2(service.start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                            dir.filePath(QStringLiteral("m.sqlite")), QStringLiteral("--data"), dir.path()}),
             service.output().constData());
    const QString token = service.newUser(QStringLiteral("记录者"), QStringLiteral("records-secret"));
    QVERIFY(!token.isEmpty());
    // A plain title and one a spreadsheet would take for a formula, with quotes in it.
    const QStringList titles = {QStringLiteral("陋室铭"), QStringLiteral("=1+1 \"引号\"")};
    for (const QString &title : titles) {
        const QJsonObject reply =
            service.post(QStringLiteral("/Api/Record/uploadRecord"),
                         {{QStringLiteral("textTitle"), title},
                          {QStringLiteral("speed"), QStringLiteral("88.50")},
                          {QStringLiteral("keystrokes"), QStringLiteral("6.50")},
                          {QStringLiteral("maChang"), QStringLiteral("2.70")},
                          {QStringLiteral("wordNum"), QStringLiteral("20")},
                          {QStringLiteral("incrDailyRecord"), QStringLiteral("1")},
                          {QStringLiteral("incrTotalKeystrokes"), QStringLiteral("130")},
                          {QStringLiteral("incrTotalTime"), QStringLiteral("13.5")},
                          {QStringLiteral("incrTotalWordNum"), QStringLiteral("20")}},
                         token);
        QVERIFY2(reply.value(QStringLiteral("error")).toInt() == 0,
                 qPrintable(reply.value(QStringLiteral("msg")).toString()));
    }
    int status = 0;
    const QByteArray bytes =
        service.get(QStringLiteral("/index.php/Index/download?") + signedPageQuery(token), &status);
    QCOMPARE(status, 200);
    // A byte order mark first, so spreadsheet programs read UTF-8.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Skips the three mark bytes before decoding.
    const QString csv = QString::fromUtf8(bytes.mid(3));
    // SkipEmptyParts drops the empty piece after the final CRLF, leaving header plus one line per
    // upload.
    QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Two uploads give 3 lines: the header and two records.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.takeFirst(), QStringLiteral("时间,标题,速度,击键,码长,字数"));
    // Newest first.
    QVERIFY2(lines.at(0).endsWith(QStringLiteral(",\"'=1+1 \"\"引号\"\"\",88.50,6.50,2.70,20")),
             qPrintable(lines.at(0)));
    // The leading time field varies, so only the line's end is compared.
    QVERIFY2(lines.at(1).endsWith(QStringLiteral(",\"陋室铭\",88.50,6.50,2.70,20")), qPrintable(lines.at(1)));
    // The service is still there and answers.
    QVERIFY(service.isRunning());
    // The reply body is ignored; only the status matters.
    service.get(QStringLiteral("/index.php/Rank/result"), &status);
    QCOMPARE(status, 200);
    // terminate returns whether the process stopped; exit code 0 means a clean shutdown.
    QVERIFY(service.terminate());
    QCOMPARE(service.exitCode(), 0);
}

void tst_ServerProcess::secondServiceOnTheSamePortRefused()
{
    QTemporaryDir dir;
    ServiceProcess first;
    QVERIFY2(
        first.start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                     dir.filePath(QStringLiteral("first.sqlite")), QStringLiteral("--data"), dir.path()}),
        first.output().constData());
    // The port the first service actually bound, which the second is told to use.
    const QString port = QString::number(first.port());
    ServiceProcess second;
    // start must fail here, since a second listener on a taken port is refused.
    QVERIFY2(
        !second.start({QStringLiteral("--port"), port, QStringLiteral("--db"),
                       dir.filePath(QStringLiteral("second.sqlite")), QStringLiteral("--data"), dir.path()}),
        second.output().constData());
    // waitForExit confirms the refused process really ended instead of hanging.
    QVERIFY(second.waitForExit());
    // Exit code 1 marks a refusal to start, as opposed to 0 for a clean stop.
    QCOMPARE(second.exitCode(), 1);
    // One line of its own (Qt may add its environment warnings).
    const QStringList said = QString::fromUtf8(second.output())
                                 .split(QLatin1Char('\n'))
                                 .filter(QRegularExpression(QStringLiteral("^mozhu-server")));
    // Exactly one line of the service's own must remain after filtering, naming the port.
    QCOMPARE(said,
             QStringList{QStringLiteral("mozhu-server: cannot listen on 127.0.0.1:%1 (address in use or not "
                                        "available)")
                             .arg(port)});
    // The first one keeps the port and answers.
    int status = 0;
    first.get(QStringLiteral("/index.php/Rank/result"), &status);
    QCOMPARE(status, 200);
    QVERIFY(first.terminate());
    QCOMPARE(first.exitCode(), 0);
}

void tst_ServerProcess::readOnlyDatabaseRefused()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("m.sqlite"));
    const QStringList arguments = {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), db,
                                   QStringLiteral("--data"), dir.path()};
    {
        // The first run only creates the database file with its tables; the block ends its
        // lifetime before permissions change.
        ServiceProcess creator;
        QVERIFY2(creator.start(arguments), creator.output().constData());
        QVERIFY(creator.terminate());
    }
    // The file readable but not writable; its folder open to all, so the reader can still make
    // its side files and read the tables. Root writes regardless of permissions, so then the
    // service runs as nobody.
    QVERIFY(QFile::setPermissions(db, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The flag value sets every read, write and execute bit for owner, user, group and others on
    // the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QStringList wrapper =
        ::geteuid() == 0 ? QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                       QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")}
                         : QStringList();
    ServiceProcess service;
    const bool started = service.start(arguments, wrapper);
    // The folder goes back to owner-only access right after the start attempt, before the checks,
    // which return from the test on failure.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(!started, service.output().constData());
    QVERIFY(service.waitForExit());
    QCOMPARE(service.exitCode(), 1);
    // The service must name the cause rather than fail later on its first write.
    QVERIFY2(service.output().contains("mozhu-server: the database is read-only"),
             service.output().constData());
}

// Every upload the service has accepted is there after SIGKILL, however many were sent at once
// (they share commits, and none is answered before its commit).
void tst_ServerProcess::acceptedUploadsSurviveKill()
{
    QTemporaryDir dir;
    const QStringList arguments = {QStringLiteral("--port"), QStringLiteral("0"),
                                   QStringLiteral("--db"),   dir.filePath(QStringLiteral("m.sqlite")),
                                   QStringLiteral("--data"), dir.path()};
    ServiceProcess service;
    QVERIFY2(service.start(arguments), service.output().constData());
    const QString token = service.newUser(QStringLiteral("坚持者"), QStringLiteral("kill-secret"));
    QVERIFY(!token.isEmpty());
    // 4 clients of 25 uploads each make 100 uploads sent concurrently.
    const int clients = 4, perClient = 25;
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            // Each thread keeps one keep-alive connection, so its uploads go one after another
            // while the four threads overlap.
            httplib::Client client("127.0.0.1", service.port());
            client.set_keep_alive(true);
            for (int i = 0; i < perClient; ++i) {
                const QByteArray body = ServiceProcess::signedBody(
                    {{QStringLiteral("textTitle"), QStringLiteral("爱莲说")},
                     {QStringLiteral("speed"), QStringLiteral("%1.00").arg(50 + c * perClient + i)},
                     {QStringLiteral("keystrokes"), QStringLiteral("6.50")},
                     {QStringLiteral("maChang"), QStringLiteral("2.10")},
                     {QStringLiteral("wordNum"), QStringLiteral("100")},
                     {QStringLiteral("typingOverTime"), QString::number(c * 1000 + i)},
                     {QStringLiteral("isFirstSubmit"), QStringLiteral("0")}},
                    token);
                auto res = client.Post("/index.php/Api/Rank/uploadResult", body.toStdString(),
                                       "application/x-www-form-urlencoded");
                // An upload counts only with status 200 and an error of 0 in the reply.
                if (res && res->status == 200 && res->body.find("\"error\":0") != std::string::npos)
                    ++accepted;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    // All 100 must be accepted before the kill, so every one of them must survive it.
    QCOMPARE(accepted.load(), clients * perClient);
    // No shutdown code runs after the kill, so the data must already be committed.
    QVERIFY(service.kill());
    ServiceProcess again;
    // A new process on the same database file and arguments reads what the killed one left.
    QVERIFY2(again.start(arguments), again.output().constData());
    int status = 0;
    const QString page = QString::fromUtf8(again.get(
        QStringLiteral("/index.php/Home/Rank/resultSearch?ranktext=%E7%88%B1%E8%8E%B2%E8%AF%B4"), &status));
    QCOMPARE(status, 200);
    // The user's best and his number of uploads.
    QVERIFY2(
        page.contains(
            QStringLiteral("<td>坚持者</td><td>%1.00</td><td>6.50</td><td>2.10</td><td>100</td><td>%2</td>")
                .arg(50 + clients * perClient - 1)
                .arg(clients * perClient)),
        qPrintable(page));
    QVERIFY(again.terminate());
}

// Builds a main with no GUI application object; the moc include follows because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(tst_ServerProcess)
#include "tst_serverprocess.moc"
