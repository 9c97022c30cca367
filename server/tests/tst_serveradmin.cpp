// The administration command, run as its own process on the service's database.
#include "servicefixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QtTest>

namespace
{
using Params = ServiceFixture::Params;

// Outcome of one admin process. exitCode stays -1 when the process times out or does not exit
// normally, so no comparison against 0, 1 or 2 can pass by accident.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Overwrites the file with the text as UTF-8. If the file cannot be opened, nothing is written and
// nothing is reported; the later "added N" counts in the tests would then show it.
void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}
} // namespace

// The slots share one ServiceFixture, so later rows and slots see what earlier ones left in the
// database. For example, the account made by the "new account" row is why the "taken name" row
// fails, and rankings uploads to the competition that competitionTextsOpenToday opened.
class tst_ServerAdmin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createUser_data();
    void createUser();
    void passwordNeverOnTheCommandLine();
    void setPasswordEndsSessions();
    void addArticles();
    void competitionTextsOpenToday();
    void rankings();
    void usage_data();
    void usage();

private:
    // Starts the server binary as "admin --db <fixture's sqlite file>" followed by args, so the
    // command and the running service use one database. The input is written to stdin before
    // waiting, and the wait is capped at 60 seconds. On timeout the default Run is returned with
    // exitCode -1 and no output.
    Run admin(const QStringList &args, const QByteArray &input = QByteArray())
    {
        QProcess p;
        p.start(QStringLiteral(MZ_BINARY_DIR "/server/mozhu-server"),
                QStringList{QStringLiteral("admin"), QStringLiteral("--db"), f.config.sqliteFile} + args);
        p.write(input);
        // Closing stdin lets a command that reads past the given line see end of input, instead of
        // blocking until the 60-second timeout.
        p.closeWriteChannel();
        Run r;
        if (!p.waitForFinished(60000))
            return r;
        // An exit code is only meaningful after a normal exit, so a crash is reported as -1, while
        // its output is still collected.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Running service, its clock and its temporary directory, kept for the whole test case.
    ServiceFixture f;
};

void tst_ServerAdmin::initTestCase()
{
    // The command reads the wall clock; the service under test keeps the same day.
    f.clock.set(QDateTime::currentSecsSinceEpoch());
    // start() fills error with the reason it could not start, and the failure message shows it.
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
}

// The rows run in this order against one database. "new account" succeeds with a 13-character
// password. "taken name" reuses that name, so it exits 1 and the other password does not log in.
// "short password" uses 5 characters. "no password" sends only a newline.
void tst_ServerAdmin::createUser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("canLogin");
    QTest::newRow("new account") << QStringLiteral("站长") << QStringLiteral("long enough 1") << 0 << true;
    QTest::newRow("taken name") << QStringLiteral("站长") << QStringLiteral("other password") << 1 << false;
    QTest::newRow("short password") << QStringLiteral("短密码") << QStringLiteral("12345") << 1 << false;
    QTest::newRow("no password") << QStringLiteral("无密码") << QString() << 1 << false;
}

void tst_ServerAdmin::createUser()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QFETCH(bool, canLogin);
    // The password always travels on stdin, ended by a newline, and never as a process argument.
    const Run r = admin({QStringLiteral("create-user"), name}, password.toUtf8() + '\n');
    QCOMPARE(r.exitCode, exitCode);
    // login() yields a session token; an empty token means the login was refused, which must match
    // canLogin.
    QCOMPARE(!f.login(name, password).isEmpty(), canLogin);
}

void tst_ServerAdmin::passwordNeverOnTheCommandLine()
{
    QVERIFY(f.registerUser(QStringLiteral("忘记密码"), QStringLiteral("old password")));
    Run r = admin({QStringLiteral("set-password"), QStringLiteral("忘记密码")}, "new password\n");
    QCOMPARE(r.exitCode, 0);
    QVERIFY(f.login(QStringLiteral("忘记密码"), QStringLiteral("old password")).isEmpty());
    QVERIFY(!f.login(QStringLiteral("忘记密码"), QStringLiteral("new password")).isEmpty());
    // Neither output stream may echo the new password.
    QVERIFY(!r.out.contains(QStringLiteral("new password")) &&
            !r.err.contains(QStringLiteral("new password")));
    // set-password for an account that does not exist exits 1.
    r = admin({QStringLiteral("set-password"), QStringLiteral("nobody")}, "whatever-1\n");
    QCOMPARE(r.exitCode, 1);
}

void tst_ServerAdmin::setPasswordEndsSessions()
{
    // An account counts as logged in when getBaseInfo, called with its token, reports isLogin as
    // 1.
    auto loggedIn = [this](const QString &token) {
        return ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, token))
                   .value(QStringLiteral("isLogin"))
                   .toInt() == 1;
    };
    QVERIFY(f.registerUser(QStringLiteral("被盗号"), QStringLiteral("stolen password")));
    // Two separate logins to the same account give two sessions, and the third session belongs to
    // another account. This makes it possible to check that only the reset account's sessions end.
    const QString home = f.login(QStringLiteral("被盗号"), QStringLiteral("stolen password"));
    const QString thief = f.login(QStringLiteral("被盗号"), QStringLiteral("stolen password"));
    const QString other = f.newUser(QStringLiteral("旁观者"));
    for (const QString &token : {home, thief, other})
        QVERIFY(loggedIn(token));
    // An ordinary article result, used for an upload that needs a valid session.
    const Params result = {{QStringLiteral("textTitle"), QStringLiteral("千字文")},
                           {QStringLiteral("speed"), QStringLiteral("70.00")},
                           {QStringLiteral("keystrokes"), QStringLiteral("6.00")},
                           {QStringLiteral("maChang"), QStringLiteral("2.00")},
                           {QStringLiteral("wordNum"), QStringLiteral("100")},
                           {QStringLiteral("wrongNum"), QStringLiteral("0")}};
    auto upload = [&](const QString &token) {
        return f.post(QStringLiteral("/Api/Rank/uploadResult"), result, token)
            .value(QStringLiteral("msg"))
            .toString();
    };
    // An upload's session is kept in the service's memory once looked up.
    QCOMPARE(upload(thief), QStringLiteral("成绩上传成功！"));
    QCOMPARE(admin({QStringLiteral("set-password"), QStringLiteral("被盗号")}, "fresh password\n").exitCode,
             0);
    // Every session of the account ends; another account's stays.
    QVERIFY(!loggedIn(home));
    QVERIFY(!loggedIn(thief));
    // A session-bound call with an ended session gets the "please log in first" reply.
    QCOMPARE(f.post(QStringLiteral("/Api/Sign/sign"), {}, thief).value(QStringLiteral("msg")).toString(),
             QStringLiteral("请先登录！"));
    QCOMPARE(upload(thief), QStringLiteral("请先登录！"));
    QVERIFY(loggedIn(other));
    QVERIFY(loggedIn(f.login(QStringLiteral("被盗号"), QStringLiteral("fresh password"))));
}

// Of the four files, only the two .txt files with text are added: the .md file is skipped, and
// 空.txt holds nothing but newlines. The output is therefore "added 2".
void tst_ServerAdmin::addArticles()
{
    const QString folder = f.dir.filePath(QStringLiteral("文章"));
    QDir().mkpath(folder);
    writeText(folder + QStringLiteral("/春晓.txt"), QStringLiteral("春眠不觉晓，\n处处闻啼鸟。\n"));
    writeText(folder + QStringLiteral("/登鹳雀楼.txt"), QStringLiteral("白日依山尽，黄河入海流。"));
    writeText(folder + QStringLiteral("/说明.md"), QStringLiteral("不是文章"));
    writeText(folder + QStringLiteral("/空.txt"), QStringLiteral("\n\n"));
    Run r = admin({QStringLiteral("add-articles"), folder});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("added 2\n"));
    // Titles already present are kept as they are.
    QCOMPARE(admin({QStringLiteral("add-articles"), folder}).out, QStringLiteral("added 0\n"));
    const QJsonObject info = ServiceFixture::payload(f.post(
        QStringLiteral("/Api/Text/getTextInfo"), {{QStringLiteral("textTitle"), QStringLiteral("春晓")}}));
    // The title is the file name without ".txt", and newlines are dropped from the content. So
    // "春眠不觉晓，\n处处闻啼鸟。\n" is stored as "春眠不觉晓，处处闻啼鸟。".
    QCOMPARE(info.value(QStringLiteral("content")).toString(), QStringLiteral("春眠不觉晓，处处闻啼鸟。"));
    // getTxt returns the title list as a JSON array encoded inside the msg string.
    const QJsonArray titles =
        QJsonDocument::fromJson(
            f.post(QStringLiteral("/Api/Text/getTxt")).value(QStringLiteral("msg")).toString().toUtf8())
            .array();
    QVERIFY(titles.contains(QStringLiteral("登鹳雀楼")));
    // A folder that does not exist exits 1.
    QCOMPARE(admin({QStringLiteral("add-articles"), f.dir.filePath(QStringLiteral("missing"))}).exitCode, 1);
}

void tst_ServerAdmin::competitionTextsOpenToday()
{
    const QString folder = f.dir.filePath(QStringLiteral("赛文"));
    QDir().mkpath(folder);
    writeText(folder + QStringLiteral("/赛文一.txt"), QStringLiteral("一只小鸟在枝头唱歌。"));
    writeText(folder + QStringLiteral("/赛文二.txt"), QStringLiteral("两只黄鹂鸣翠柳。"));
    // These texts are queued for competitions, not added as articles.
    QCOMPARE(admin({QStringLiteral("add-competition-texts"), folder}).out, QStringLiteral("added 2\n"));

    const Run r = admin({QStringLiteral("open-today")});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The period number in competition names comes from the fixture clock, which initTestCase set
    // to today.
    const QString period = QString::number(f.clock.period());
    // Four competitions, one per cloud group (two to start with), the airdrop.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0), QStringLiteral("墨竹杯第%1期").arg(period));
    QCOMPARE(lines.at(3), QStringLiteral("启明杯第%1期").arg(period));
    QVERIFY(lines.at(6).startsWith(QStringLiteral("空投：")));
    // The queued texts went to the first competitions, in the order they were added.
    auto content = [this](const QString &title) {
        return ServiceFixture::payload(
                   f.post(QStringLiteral("/Api/Text/getTextInfo"), {{QStringLiteral("textTitle"), title}}))
            .value(QStringLiteral("content"))
            .toString();
    };
    QCOMPARE(content(lines.at(0)), QStringLiteral("一只小鸟在枝头唱歌。"));
    QCOMPARE(content(lines.at(1)), QStringLiteral("两只黄鹂鸣翠柳。"));
    // Competition texts are not offered as articles.
    QVERIFY(!f.post(QStringLiteral("/Api/Text/getTxt"))
                 .value(QStringLiteral("msg"))
                 .toString()
                 .contains(QStringLiteral("赛文一")));
    // Opening again changes nothing.
    QCOMPARE(admin({QStringLiteral("open-today")}).out, r.out);
}

// Each racer uploads twice to the same competition: first at its own speed, then at 50.00. The
// expected table keeps the best speed and ranks by it, 120.50 above 88.80, and each row ends in 2,
// matching the two uploads.
void tst_ServerAdmin::rankings()
{
    const QString name = QStringLiteral("墨竹杯第%1期").arg(f.clock.period());
    // speed is left empty here and filled in for each racer in the loop.
    const Params result = {{QStringLiteral("textTitle"), name},    {QStringLiteral("speed"), QString()},
                           {QStringLiteral("keystrokes"), "6.50"}, {QStringLiteral("maChang"), "2.10"},
                           {QStringLiteral("wordNum"), "10"},      {QStringLiteral("wrongNum"), "0"},
                           {QStringLiteral("typingTime"), "9.00"}, {QStringLiteral("isFirstSubmit"), "1"}};
    const QStringList racers = {QStringLiteral("甲甲"), QStringLiteral("乙乙")};
    const QStringList speeds = {QStringLiteral("88.80"), QStringLiteral("120.50")};
    for (int i = 0; i < racers.size(); ++i) {
        const QString token = f.newUser(racers.at(i));
        Params p = result;
        p.insert(QStringLiteral("speed"), speeds.at(i));
        QCOMPARE(
            f.post(QStringLiteral("/Api/Rank/uploadResult"), p, token).value(QStringLiteral("error")).toInt(),
            0);
        p.insert(QStringLiteral("speed"), QStringLiteral("50.00"));
        QCOMPARE(
            f.post(QStringLiteral("/Api/Rank/uploadResult"), p, token).value(QStringLiteral("error")).toInt(),
            0);
    }
    // Expected form: a "# title" header, then one tab-separated row per racer giving rank, name,
    // speed, keystrokes, maChang and 2.
    const QString expected =
        QStringLiteral("# %1\n1\t乙乙\t120.50\t6.50\t2.10\t2\n2\t甲甲\t88.80\t6.50\t2.10\t2\n").arg(name);
    Run r = admin({QStringLiteral("rankings"), QStringLiteral("--kind"), QStringLiteral("0")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, expected);
    // Selecting by title gives the same output as selecting by kind 0.
    QCOMPARE(admin({QStringLiteral("rankings"), QStringLiteral("--title"), name}).out, expected);
    r = admin({QStringLiteral("rankings"), QStringLiteral("--kind"), QStringLiteral("0"),
               QStringLiteral("--limit"), QStringLiteral("1")});
    // With a limit of 1, only the header and one row remain, which is two newlines.
    QCOMPARE(r.out.count(QLatin1Char('\n')), 2);
    r = admin({QStringLiteral("rankings"), QStringLiteral("--kind"), QStringLiteral("0"),
               QStringLiteral("--period"), QStringLiteral("3")});
    // Kind 0 with period 3 is refused with exit 1.
    QCOMPARE(r.exitCode, 1);
}

// Every misuse exits 2 and prints usage on stderr; only help exits 0, printing usage on stdout.
void tst_ServerAdmin::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no verb") << QStringList() << 2;
    QTest::newRow("unknown verb") << QStringList{QStringLiteral("drop-everything")} << 2;
    QTest::newRow("missing argument") << QStringList{QStringLiteral("create-user")} << 2;
    QTest::newRow("rankings without kind") << QStringList{QStringLiteral("rankings")} << 2;
    QTest::newRow("kind not a number")
        << QStringList{QStringLiteral("rankings"), QStringLiteral("--kind"), QStringLiteral("cup")} << 2;
    QTest::newRow("help") << QStringList{QStringLiteral("help")} << 0;
}

void tst_ServerAdmin::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    const Run r = admin(args);
    QCOMPARE(r.exitCode, exitCode);
    // The usage text is expected on stdout for exit 0 and on stderr otherwise.
    QVERIFY((exitCode == 0 ? r.out : r.err).contains(QStringLiteral("usage: mozhu-server admin")));
}

QTEST_GUILESS_MAIN(tst_ServerAdmin)
#include "tst_serveradmin.moc"
