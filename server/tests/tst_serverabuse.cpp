// The service executable under abuse: simultaneous guesses, guessers beside the owner, crowded
// addresses, odd and look-alike names, log floods, counts near 2^32 and a forged Host header.
#include "loopbackclient.h"
#include "serviceprocess.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <atomic>
#include <thread>

namespace
{
using Params = ServiceFixture::Params;

// This returns -9 when the reply has no numeric "error". A missing field then never passes for
// success (0) or failure (1).
int code(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("error")).toInt(-9);
}

// This is empty when the reply has no "msg", which matches none of the expected messages.
QString msg(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("msg")).toString();
}

// The tests count replies by comparing against these exact texts. `wrongPassword` means the
// password was checked, and `locked` means the login was refused before any check.
const QString wrongPassword = QStringLiteral("用户名或密码错误！");
const QString locked = QStringLiteral("登录失败次数过多，请15分钟后再试！");
/// The service here allows 3 failures of a name from one address and 30 from one address.
constexpr int limit = 3;

/// A field of /proc/PID/status in KiB ("VmRSS", "VmHWM").
qint64 memoryKiB(qint64 pid, const QByteArray &field)
{
    // This reads the Linux process status file and gives -1 when it cannot be opened, for instance
    // after the process has exited.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line reads like "VmRSS:    12345 kB". Matching on field plus ':' needs the exact field
    // name. mid() skips past the colon, trimmed() removes the padding, and the first
    // space-separated token, 12345, is the KiB count.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    // The result is -1 when the field is absent, which the callers' checks for a positive value
    // reject.
    return -1;
}
} // namespace

// A single service process, started in initTestCase, serves every slot. Users, failure counts and
// stored logs therefore pile up from slot to slot. Each test uses its own loopback source address
// and user names so that one test's limits do not spill into another.
class tst_ServerAbuse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void simultaneousGuessesGetOnlyTheLimit();
    void simultaneousChecksStayWithinMemory();
    void guesserDoesNotLockOutTheOwner();
    void crowdedAddressKeepsItsKnownUsers();
    void oddLoginNamesStoreNothing_data();
    void oddLoginNamesStoreNothing();
    void lookAlikeNamesAreRefused_data();
    void lookAlikeNamesAreRefused();
    void logsAreTakenAsTheProgramSendsThem();
    void logsAreBoundedPerAddressAndInAll();
    void countsNearTwoToThe32AreRefused_data();
    void countsNearTwoToThe32AreRefused();
    void linksUseTheConfiguredAddress();
    void badBoundsAreRefusedAtStart_data();
    void badBoundsAreRefusedAtStart();

private:
    /// A login from the loopback address `source`; `nonce` keeps equal logins within one second
    /// from being one request replayed.
    QJsonObject loginFrom(const QString &source, const QString &name, const QString &password)
    {
        // The source address picks which 127.x address the connection comes from, so the service
        // sees each test's requests as coming from a separate client.
        return LoopbackClient::post(
            source, service.port(), QStringLiteral("/Api/User/login"),
            ServiceProcess::signedBody({{QStringLiteral("username"), name},
                                        {QStringLiteral("password"), password},
                                        {QStringLiteral("nonce"), QString::number(++nonce)}}));
    }
    /// The replies of `count` logins sent at once from `source`, the i-th with name(i), password(i).
    QStringList burst(const QString &source, int count, const std::function<QString(int)> &name,
                      const std::function<QString(int)> &password)
    {
        // Every body is signed before any thread starts, so the threads only send. These bodies
        // carry no nonce, and each differs only by the name or password the callbacks give.
        // Callers must therefore vary one of them with i.
        QVector<QByteArray> bodies;
        for (int i = 0; i < count; ++i)
            bodies.append(ServiceProcess::signedBody(
                {{QStringLiteral("username"), name(i)}, {QStringLiteral("password"), password(i)}}));
        // The replies are sized up front, so each thread writes only its own slot and no lock is
        // needed.
        QVector<QString> replies(count);
        std::vector<std::thread> threads;
        // The port is read once here, so the threads never touch `service`.
        const int port = service.port();
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                replies[i] =
                    msg(LoopbackClient::post(source, port, QStringLiteral("/Api/User/login"), bodies.at(i)));
            });
        for (auto &t : threads)
            t.join();
        // Replies keep the order of i, though the callers only count messages.
        return QStringList(replies.begin(), replies.end());
    }
    // This reads the service's SQLite file through the "abuse-peek" connection opened in
    // initTestCase. It gives -1 when the query fails. The table name is joined into the SQL, so it
    // is only ever given as a literal.
    int rows(const QString &table)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("abuse-peek")));
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next() ? q.value(0).toInt() : -1;
    }
    // This gives -1 when the query fails or returns no row. A SUM over no rows yields NULL, which
    // reads as 0.
    qint64 scalar(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("abuse-peek")));
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    }
    // An empty token sends the log without a session, which the log test uses for its anonymous
    // upload.
    QJsonObject uploadLogFrom(const QString &source, const QString &content, const QString &token = QString())
    {
        return LoopbackClient::post(
            source, service.port(), QStringLiteral("/Api/PcLog/uploadLog"),
            ServiceProcess::signedBody(
                {{QStringLiteral("content"), content}, {QStringLiteral("nonce"), QString::number(++nonce)}},
                token));
    }

    // `dir` is declared before `service`, so the process is destroyed before the directory holding
    // its database is removed.
    QTemporaryDir dir;
    ServiceProcess service;
    // The counter is shared by every request that carries a nonce. Each use pre-increments it, so
    // no two requests repeat one.
    int nonce = 0;
};

// Port 0 lets the system choose a free port. A login limit of 3 matches `limit`. A per-address
// limit of 64 lets a burst of 40 pass untouched, while the 2 MiB log quota and 3 MiB store are the
// figures the log tests count against.
void tst_ServerAbuse::initTestCase()
{
    QVERIFY2(service.start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                            dir.filePath(QStringLiteral("m.sqlite")), QStringLiteral("--data"), dir.path(),
                            QStringLiteral("--login-limit"), QStringLiteral("3"),
                            // Bursts of 40 logins from one address must all reach the throttle.
                            QStringLiteral("--per-address"), QStringLiteral("64"),
                            QStringLiteral("--log-quota"), QString::number(2 * 1024 * 1024),
                            QStringLiteral("--log-store"), QString::number(3 * 1024 * 1024)}),
             service.output().constData());
    // Alice is the existing account that the look-alike and odd-name tests measure against.
    QVERIFY(!service.newUser(QStringLiteral("Alice"), QStringLiteral("alice-secret")).isEmpty());
    // The peek connection is opened only after the service has started and created the file.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("abuse-peek"));
    db.setDatabaseName(dir.filePath(QStringLiteral("m.sqlite")));
    QVERIFY(db.open());
}

// The peek connection is closed and removed before the service stops. Exit code 0 shows that the
// shutdown ran its normal course.
void tst_ServerAbuse::cleanupTestCase()
{
    QSqlDatabase::database(QStringLiteral("abuse-peek")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("abuse-peek"));
    QVERIFY(service.terminate());
    QCOMPARE(service.exitCode(), 0);
}

// Forty logins for one name arrive at once from one address. With `limit` = 3, exactly 3 get a
// password check and the other 37 get `locked`, so the count holds even when requests race.
void tst_ServerAbuse::simultaneousGuessesGetOnlyTheLimit()
{
    QVERIFY(!service.newUser(QStringLiteral("victim"), QStringLiteral("victim-secret")).isEmpty());
    const QStringList replies = burst(
        QStringLiteral("127.0.0.9"), 40, [](int) { return QStringLiteral("victim"); },
        [](int i) { return QStringLiteral("guess-%1").arg(i); });
    // Only the limit's number of passwords was checked, however many arrived at once; the rest
    // were refused unchecked.
    QCOMPARE(replies.count(wrongPassword), limit);
    QCOMPARE(replies.count(locked), 40 - limit);
    // The owner, at the address he logged in from, is not locked out by them.
    QCOMPARE(code(loginFrom(QStringLiteral("127.0.0.1"), QStringLiteral("victim"),
                            QStringLiteral("victim-secret"))),
             0);
}

void tst_ServerAbuse::simultaneousChecksStayWithinMemory()
{
    // VmRSS is the resident size now. VmHWM, read after the burst, is the highest resident size
    // the process has reached.
    const qint64 before = memoryKiB(service.pid(), "VmRSS");
    QVERIFY(before > 0);
    // Twice as many unknown names at once as the service has worker threads: each costs a full
    // password check.
    const QStringList replies = burst(
        QStringLiteral("127.0.0.10"), 16, [](int i) { return QStringLiteral("nobody%1").arg(i); },
        [](int) { return QStringLiteral("guess"); });
    // Every unknown name gets the same wrong-password message a known name would get.
    QCOMPARE(replies.count(wrongPassword), 16);
    // A check takes 64 MiB; with every worker thread hashing at once the peak would pass 500 MiB.
    const qint64 peak = memoryKiB(service.pid(), "VmHWM");
    // The bound is 3 × 64 MiB = 196608 KiB above the resident size before the burst. That allows
    // about three checks' memory at once, not one for every worker thread.
    QVERIFY2(peak - before < 3 * 64 * 1024,
             qPrintable(QStringLiteral("%1 KiB above %2").arg(peak - before).arg(before)));
}

// Three wrong guesses from one address lock the name there, and then even the right password gets
// `locked`. From .1 and from .12, an address never used before, the owner logs in, so the lock
// belongs to the name at one address and not to the name everywhere.
void tst_ServerAbuse::guesserDoesNotLockOutTheOwner()
{
    QVERIFY(!service.newUser(QStringLiteral("owner"), QStringLiteral("owner-secret")).isEmpty());
    const QString guesser = QStringLiteral("127.0.0.11");
    for (int i = 0; i < limit; ++i)
        QCOMPARE(msg(loginFrom(guesser, QStringLiteral("owner"), QStringLiteral("guess-%1").arg(i))),
                 wrongPassword);
    QCOMPARE(msg(loginFrom(guesser, QStringLiteral("owner"), QStringLiteral("owner-secret"))), locked);
    QCOMPARE(
        code(loginFrom(QStringLiteral("127.0.0.1"), QStringLiteral("owner"), QStringLiteral("owner-secret"))),
        0);
    QCOMPARE(code(loginFrom(QStringLiteral("127.0.0.12"), QStringLiteral("owner"),
                            QStringLiteral("owner-secret"))),
             0);
}

// The neighbour logs in from the crowded address first, which makes it a known user there. Then 30
// logins with distinct unknown names (10 × `limit`) use up that address's failures. Each name is
// under its own limit, so all 30 are checked.
void tst_ServerAbuse::crowdedAddressKeepsItsKnownUsers()
{
    QVERIFY(!service.newUser(QStringLiteral("neighbour"), QStringLiteral("neighbour-secret")).isEmpty());
    QVERIFY(!service.newUser(QStringLiteral("newcomer"), QStringLiteral("newcomer-secret")).isEmpty());
    const QString crowd = QStringLiteral("127.0.0.13");
    QCOMPARE(code(loginFrom(crowd, QStringLiteral("neighbour"), QStringLiteral("neighbour-secret"))), 0);
    const QStringList replies = burst(
        crowd, 10 * limit, [](int i) { return QStringLiteral("stranger%1").arg(i); },
        [](int) { return QStringLiteral("guess"); });
    QCOMPARE(replies.count(wrongPassword), 10 * limit);
    // After the crowd's failures a newcomer from that address is refused even with the right
    // password, while the neighbour, already known there, still logs in.
    QCOMPARE(msg(loginFrom(crowd, QStringLiteral("newcomer"), QStringLiteral("newcomer-secret"))), locked);
    QCOMPARE(code(loginFrom(crowd, QStringLiteral("neighbour"), QStringLiteral("neighbour-secret"))), 0);
}

void tst_ServerAbuse::oddLoginNamesStoreNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // A name of 1048576 characters gets the same length message as 21 characters, so size alone
    // does not change the reply.
    QTest::newRow("a megabyte") << QString(1024 * 1024, QLatin1Char('n'))
                                << QStringLiteral("用户名不能超过20个字符！");
    QTest::newRow("twenty-one") << QString(21, QLatin1Char('n'))
                                << QStringLiteral("用户名不能超过20个字符！");
    // NUL and line feed get the control message here, at login, rather than the registration
    // message about hidden characters.
    QTest::newRow("nul") << QStringLiteral("Alice") + QChar(0) + QStringLiteral("x")
                         << QStringLiteral("用户名不能含控制字符！");
    QTest::newRow("line feed") << QStringLiteral("Alice\n") << QStringLiteral("用户名不能含控制字符！");
}

void tst_ServerAbuse::oddLoginNamesStoreNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The failure table must not grow. A name refused for its shape never becomes a throttle row,
    // so oversized names cannot fill the table.
    const int before = rows(QStringLiteral("login_failures"));
    QCOMPARE(msg(loginFrom(QStringLiteral("127.0.0.14"), name, QStringLiteral("alice-secret"))), message);
    QCOMPARE(rows(QStringLiteral("login_failures")), before);
}

void tst_ServerAbuse::lookAlikeNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString similar = QStringLiteral("该用户名与已有用户名过于相似，请换一个！");
    const QString hidden = QStringLiteral("用户名不能含控制字符、零宽字符、文字方向控制符或软连字符！");
    // Registering Alice's exact name gives the taken message. Case, width and script variants get
    // `similar`, and names with hidden characters get `hidden`.
    QTest::newRow("same") << QStringLiteral("Alice") << QStringLiteral("该用户名已被注册！");
    QTest::newRow("lower case") << QStringLiteral("alice") << similar;
    QTest::newRow("full width") << QStringLiteral("ＡＬＩＣＥ") << similar;
    // The first letter is a Cyrillic capital that looks like A. The next row uses Greek capital
    // alpha and a small iota.
    QTest::newRow("cyrillic") << QStringLiteral("\u0410lice") << similar;
    QTest::newRow("greek") << QStringLiteral("\u0391l\u03B9ce") << similar;
    QTest::newRow("zero-width") << QStringLiteral("Al\u200Bice") << hidden;
    QTest::newRow("bidi") << QStringLiteral("\u202EAlice") << hidden;
    QTest::newRow("soft hyphen") << QStringLiteral("Al\u00ADice") << hidden;
    QTest::newRow("nul") << QStringLiteral("Alice") + QChar(0) + QStringLiteral("2") << hidden;
}

void tst_ServerAbuse::lookAlikeNamesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const int before = rows(QStringLiteral("users"));
    // Percent-encoding carries NUL and other odd characters through the form intact. Both password
    // fields match, so only the name can be at fault.
    const QByteArray form =
        "username=" + QUrl::toPercentEncoding(name) + "&password=another-one&password2=another-one";
    int status = 0;
    const QString page = QString::fromUtf8(service.postForm(QStringLiteral("/register"), form, &status));
    // The register page answers a refused name with status 400 and the message in its HTML, and
    // the user count must stay unchanged.
    QCOMPARE(status, 400);
    QVERIFY2(page.contains(message), qPrintable(page));
    QCOMPARE(rows(QStringLiteral("users")), before);
    // The account keeps its own name and password.
    QCOMPARE(code(loginFrom(QStringLiteral("127.0.0.1"), name, QStringLiteral("another-one"))), 1);
}

void tst_ServerAbuse::logsAreTakenAsTheProgramSendsThem()
{
    // The logger's token gives one upload with a user id. The next upload, without a token, gives
    // one with NULL, and the two counts check exactly that split.
    const QString token = service.newUser(QStringLiteral("logger"), QStringLiteral("logger-secret"));
    QVERIFY(!token.isEmpty());
    const QString line =
        QStringLiteral("Debug: File:(mzwindow.cpp) Line:(1) 日志 (2026-01-01 00:00:00 周四)\r\n");
    // With a session and without one, as the program sends its log at close.
    QCOMPARE(msg(uploadLogFrom(QStringLiteral("127.0.0.1"), line.repeated(3), token)),
             QStringLiteral("日志上传成功！"));
    QCOMPARE(msg(uploadLogFrom(QStringLiteral("127.0.0.1"), line.repeated(2))),
             QStringLiteral("日志上传成功！"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM client_logs WHERE user_id IS NOT NULL")), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM client_logs WHERE user_id IS NULL")), 1);
    // A log as large as the program keeps is taken whole; more is refused, not cut.
    QString full;
    // This builds the largest whole number of lines whose UTF-8 size stays within 1 MiB. The line
    // mixes ASCII and Chinese, so its UTF-8 size is larger than its character count.
    while (full.toUtf8().size() + line.toUtf8().size() <= 1024 * 1024)
        full += line;
    QCOMPARE(msg(uploadLogFrom(QStringLiteral("127.0.0.15"), full)), QStringLiteral("日志上传成功！"));
    // SQLite's LENGTH counts the characters of text. The line holds no surrogate pairs, so this
    // equals full.size(), which shows the log was stored whole.
    QCOMPARE(scalar(QStringLiteral("SELECT MAX(LENGTH(content)) FROM client_logs")), full.size());
    const int before = rows(QStringLiteral("client_logs"));
    // 1048576 + 65536 + 1 = 1114113 characters are sent, beyond 1 MiB and 64 KiB more. The reply
    // must refuse the log, and the row count below shows that no cut-down copy was stored.
    QCOMPARE(msg(uploadLogFrom(QStringLiteral("127.0.0.16"),
                               QString(1024 * 1024 + 64 * 1024 + 1, QLatin1Char('x')))),
             QStringLiteral("日志超过1MB，上传失败！"));
    QCOMPARE(rows(QStringLiteral("client_logs")), before);
}

void tst_ServerAbuse::logsAreBoundedPerAddressAndInAll()
{
    // Here an address may upload 2 MiB a day, and 3 MiB are kept in all.
    const QString chunk(600 * 1024, QLatin1Char('L'));
    const QString flooder = QStringLiteral("127.0.0.20");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(msg(uploadLogFrom(flooder, QString::number(i) + chunk)), QStringLiteral("日志上传成功！"));
    const int before = rows(QStringLiteral("client_logs"));
    QCOMPARE(msg(uploadLogFrom(flooder, QStringLiteral("3") + chunk)),
             QStringLiteral("今日日志上传已达上限，请明天再试！"));
    QCOMPARE(rows(QStringLiteral("client_logs")), before);
    // Other addresses are not refused; the oldest logs make room for theirs.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(msg(uploadLogFrom(QStringLiteral("127.0.0.%1").arg(21 + i),
                                   QStringLiteral("other%1").arg(i) + chunk)),
                 QStringLiteral("日志上传成功！"));
    const qint64 kept = scalar(QStringLiteral("SELECT SUM(LENGTH(content)) FROM client_logs"));
    QVERIFY2(kept <= 3 * 1024 * 1024, qPrintable(QString::number(kept)));
    // The running total in log_totals must equal the sum of the sizes of the rows that remain
    // after the removals.
    QCOMPARE(scalar(QStringLiteral("SELECT SUM(size) FROM client_logs")),
             scalar(QStringLiteral("SELECT bytes FROM log_totals")));
    // The newest are kept, the flooder's first ones are gone.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM client_logs WHERE content LIKE 'other3%'")), 1);
    // The flooder's first chunk starts with "0" followed by L's, so '0L%' finds it, and it must be
    // gone.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM client_logs WHERE content LIKE '0L%'")), 0);
}

void tst_ServerAbuse::countsNearTwoToThe32AreRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // 4294967296 is 2^32. Cut to 32 bits, 4294967496 and -4294967096 both read 200, the sound
    // wordNum, and 4294967297 reads 1, the sound daily increment. A count that wrapped would pass
    // for the sound value. 214748365 × 10 = 2147483650, just above 2^31.
    const QString result = QStringLiteral("/Api/Rank/uploadResult"),
                  record = QStringLiteral("/Api/Record/uploadRecord"),
                  incr = QStringLiteral("/Api/User/incrUserRecord");
    const QString badResult = QStringLiteral("成绩数据异常，上传失败！"),
                  badRecord = QStringLiteral("打字记录数据异常！");
    QTest::newRow("wrong 2^32") << result << "wrongNum"
                                << "4294967296" << badResult;
    QTest::newRow("wrong 2^31/10") << result << "wrongNum"
                                   << "214748365" << badResult;
    QTest::newRow("words 2^32+200") << result << "wordNum"
                                    << "4294967496" << badResult;
    QTest::newRow("words negative 2^32") << result << "wordNum"
                                         << "-4294967096" << badResult;
    QTest::newRow("record words 2^32+200") << record << "wordNum"
                                           << "4294967496" << badRecord;
    QTest::newRow("record daily 2^32+1") << record << "incrDailyRecord"
                                         << "4294967297" << badRecord;
    QTest::newRow("increment daily 2^32+1") << incr << "incrDailyRecord"
                                            << "4294967297" << badRecord;
}

void tst_ServerAbuse::countsNearTwoToThe32AreRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    // Because of `static`, the counter user is registered on the first row only, and later rows
    // reuse its token.
    static const QString token = service.newUser(QStringLiteral("counter"), QStringLiteral("counter-secret"));
    QVERIFY(!token.isEmpty());
    // These are sound values for every field the three endpoints read. The first post must be
    // accepted, which shows that the refusal afterwards comes from the one changed field alone.
    Params params = {{QStringLiteral("textTitle"), QStringLiteral("千字文")},
                     {QStringLiteral("speed"), QStringLiteral("80.00")},
                     {QStringLiteral("keystrokes"), QStringLiteral("6.00")},
                     {QStringLiteral("maChang"), QStringLiteral("2.00")},
                     {QStringLiteral("wordNum"), QStringLiteral("200")},
                     {QStringLiteral("wrongNum"), QStringLiteral("0")},
                     {QStringLiteral("incrDailyRecord"), QStringLiteral("1")},
                     {QStringLiteral("incrTotalKeystrokes"), QStringLiteral("1200")},
                     {QStringLiteral("incrTotalTime"), QStringLiteral("150")},
                     {QStringLiteral("incrTotalWordNum"), QStringLiteral("200")},
                     {QStringLiteral("nonce"), QString::number(++nonce)}};
    // The same upload with sound counts is taken.
    QCOMPARE(code(service.post(path, params, token)), 0);
    // This counts the results and records rows together, so one check covers whichever table the
    // endpoint writes.
    const qint64 stored =
        scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM results) + (SELECT COUNT(*) FROM records)"));
    const qint64 daily = scalar(QStringLiteral("SELECT daily_record FROM users WHERE username = 'counter'"));
    // This overwrites only the field under test. The fresh nonce keeps the second post from being
    // taken as a replay of the first.
    params.insert(field, value);
    params.insert(QStringLiteral("nonce"), QString::number(++nonce));
    const QJsonObject reply = service.post(path, params, token);
    QCOMPARE(msg(reply), message);
    // The refused upload must store no row and leave daily_record as it was.
    QCOMPARE(scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM results) + (SELECT COUNT(*) FROM records)")),
             stored);
    QCOMPARE(scalar(QStringLiteral("SELECT daily_record FROM users WHERE username = 'counter'")), daily);
}

void tst_ServerAbuse::linksUseTheConfiguredAddress()
{
    // The Host header is the caller's to choose; it is not echoed into the links handed out.
    const QByteArray info = ServiceProcess::signedBody({{QStringLiteral("nonce"), QString::number(++nonce)}});
    // The Host header is set to a foreign name. voiceUrl must still be built from the loopback
    // address and the port the service listens on.
    QJsonObject reply = LoopbackClient::post(QStringLiteral("127.0.0.1"), service.port(),
                                             QStringLiteral("/Api/System/getBaseInfo"), info, "evil.example");
    QCOMPARE(ServiceFixture::payload(reply).value(QStringLiteral("voiceUrl")).toString(),
             QStringLiteral("http://127.0.0.1:%1/text2audio").arg(service.port()));

    // A second service with its own directory and database shares nothing with the first. Its
    // --public-url then decides every link it hands out.
    QTemporaryDir other;
    ServiceProcess published;
    QVERIFY2(
        published.start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                         other.filePath(QStringLiteral("m.sqlite")), QStringLiteral("--data"), other.path(),
                         QStringLiteral("--public-url"), QStringLiteral("https://typing.example/")}),
        published.output().constData());
    reply = LoopbackClient::post(QStringLiteral("127.0.0.1"), published.port(),
                                 QStringLiteral("/Api/System/getBaseInfo"), info, "evil.example");
    QCOMPARE(ServiceFixture::payload(reply).value(QStringLiteral("voiceUrl")).toString(),
             QStringLiteral("https://typing.example/text2audio"));
    const QString token = published.newUser(QStringLiteral("listener"), QStringLiteral("listener-secret"));
    // competitionType 1 asks for a text whose "url" must also begin with the configured address.
    const QJsonObject listening = ServiceFixture::payload(
        published.post(QStringLiteral("/Api/Text/getContent"),
                       {{QStringLiteral("competitionType"), QStringLiteral("1")}}, token));
    QVERIFY2(listening.value(QStringLiteral("url"))
                 .toString()
                 .startsWith(QStringLiteral("https://typing.example/text2audio?")),
             qPrintable(listening.value(QStringLiteral("url")).toString()));
    // The second process is stopped here, and `published` and `other` are destroyed at the end of
    // the scope.
    QVERIFY(published.terminate());
}

void tst_ServerAbuse::badBoundsAreRefusedAtStart_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    // Each row is one option the service must refuse at start. The first is an address without a
    // scheme, the second is a log quota of exactly 1 MiB (1048576), and the third is a store size
    // that is not a number.
    QTest::newRow("public address without scheme") << "--public-url"
                                                   << "typing.example";
    QTest::newRow("log quota below one log") << "--log-quota"
                                             << "1048576";
    QTest::newRow("log store not a number") << "--log-store"
                                            << "lots";
}

void tst_ServerAbuse::badBoundsAreRefusedAtStart()
{
    QFETCH(QString, option);
    QFETCH(QString, value);
    QTemporaryDir other;
    ServiceProcess refused;
    // No --data option is given. The process must stop at the bad option, so start() returns
    // false.
    QVERIFY(!refused.start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                            other.filePath(QStringLiteral("m.sqlite")), option, value}));
    QVERIFY(refused.waitForExit());
    // Exit code 2 and a line naming the option and its value tell a refused option apart from
    // other failures.
    QCOMPARE(refused.exitCode(), 2);
    QVERIFY2(refused.output().contains(QStringLiteral("bad value for %1: %2").arg(option, value).toUtf8()),
             refused.output().constData());
}

QTEST_GUILESS_MAIN(tst_ServerAbuse)
#include "tst_serverabuse.moc"
