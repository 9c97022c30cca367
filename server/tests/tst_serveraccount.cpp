// Accounts over HTTP: registration, login, session tokens, sign-in, base information, records.
#include "credentials.h"
#include "schema.h"
#include "servicefixture.h"

#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// A single fixture, started in initTestCase, serves every slot, so accounts and the fixture's
// clock carry over between slots. `token` is the first login of the account 墨竹, used where a valid
// session is needed.
class tst_ServerAccount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void login_data();
    void login();
    void registrationRefusesDuplicatesAndShortPasswords();
    void loginRequired_data();
    void loginRequired();
    void baseInfoAndSignIn();
    void recordIncrementsAndDayChange();
    void everyLoginCostsOnePasswordCheck_data();
    void everyLoginCostsOnePasswordCheck();
    void restartKeepsAccountsAndSchema();
    void migrationsRunOnlyWhatIsMissing();
    void lookAlikeAccountsFromBeforeKeepTheirLogins();

private:
    ServiceFixture f;
    QString token;
};

void tst_ServerAccount::initTestCase()
{
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
    QVERIFY(f.registerUser(QStringLiteral("墨竹"), QStringLiteral("right-password")));
    token = f.login(QStringLiteral("墨竹"), QStringLiteral("right-password"));
    // A session token is 64 characters. The forged token in loginRequired has the same length, so
    // the length alone does not decide a refusal.
    QCOMPARE(token.size(), 64);
}

// The empty password gets its own message, and every other failure gets the same one. The
// "password prefix" row shows that the whole password is compared, not just its start.
void tst_ServerAccount::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("right") << QStringLiteral("墨竹") << QStringLiteral("right-password") << 0 << QString();
    QTest::newRow("wrong password") << QStringLiteral("墨竹") << QStringLiteral("wrong-password") << 1
                                    << QStringLiteral("用户名或密码错误！");
    QTest::newRow("password prefix") << QStringLiteral("墨竹") << QStringLiteral("right-passwor") << 1
                                     << QStringLiteral("用户名或密码错误！");
    QTest::newRow("unknown user") << QStringLiteral("nobody") << QStringLiteral("right-password") << 1
                                  << QStringLiteral("用户名或密码错误！");
    QTest::newRow("empty password") << QStringLiteral("墨竹") << QString() << 1
                                    << QStringLiteral("用户名或密码不能为空！");
}

void tst_ServerAccount::login()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QJsonObject reply =
        f.post(QStringLiteral("/Api/User/login"),
               {{QStringLiteral("username"), name}, {QStringLiteral("password"), password}});
    // -9 stands for a missing "error", so it never matches any expected code.
    QCOMPARE(reply.value(QStringLiteral("error")).toInt(-9), code);
    if (code == 0) {
        const QJsonObject data = ServiceFixture::payload(reply);
        QCOMPARE(data.value(QStringLiteral("username")).toString(), name);
        QVERIFY(data.value(QStringLiteral("userId")).toString().toInt() > 0);
        // Every login opens its own session; the earlier token stays valid.
        QVERIFY(data.value(QStringLiteral("token")).toString() != token);
    } else {
        QCOMPARE(reply.value(QStringLiteral("msg")).toString(), message);
    }
}

void tst_ServerAccount::registrationRefusesDuplicatesAndShortPasswords()
{
    // This is a duplicate name, refused even with a new password.
    QVERIFY(!f.registerUser(QStringLiteral("墨竹"), QStringLiteral("another-password")));
    // A five-character password is refused while "123456" is taken two lines down, so six is the
    // shortest allowed password.
    QVERIFY(!f.registerUser(QStringLiteral("short"), QStringLiteral("12345")));
    QVERIFY(!f.registerUser(QStringLiteral("a b"), QStringLiteral("123456")));
    QVERIFY(f.registerUser(QStringLiteral("short"), QStringLiteral("123456")));
    // The first, refused attempt left no account behind that the old password would open.
    QVERIFY(f.login(QStringLiteral("墨竹"), QStringLiteral("another-password")).isEmpty());
}

// Nine paths times three token kinds make 27 rows, plus one for the competition text without a
// token.
void tst_ServerAccount::loginRequired_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tokenKind");
    const QStringList paths = {QStringLiteral("/Api/Sign/sign"),
                               QStringLiteral("/Api/Rank/uploadResult"),
                               QStringLiteral("/Api/Record/uploadRecord"),
                               QStringLiteral("/Api/User/incrUserRecord"),
                               QStringLiteral("/Api/Rank/sendToWebGroup"),
                               QStringLiteral("/Api/Rank/getSectChallengeList"),
                               QStringLiteral("/Api/Sect/sectChallenge"),
                               QStringLiteral("/Api/AirdropText/getCurrentAirdropText"),
                               QStringLiteral("/Api/Setting/updateSetting")};
    for (const QString &path : paths) {
        for (const char *kind : {"none", "forged", "valid"})
            QTest::addRow("%s %s", qPrintable(path), kind) << path << QString::fromLatin1(kind);
    }
    // The "?competition" suffix is only a marker for loginRequired, which strips it and adds
    // competitionType instead.
    QTest::newRow("competition text none") << QStringLiteral("/Api/Text/getContent?competition") << "none";
}

void tst_ServerAccount::loginRequired()
{
    QFETCH(QString, path);
    QFETCH(QString, tokenKind);
    ServiceFixture::Params params;
    if (path.endsWith(QLatin1String("?competition"))) {
        // "?competition" is 12 characters, so chop(12) leaves the bare path.
        path.chop(12);
        params.insert(QStringLiteral("competitionType"), QStringLiteral("0"));
    }
    // The forged token has the length of a real one but matches no session.
    const QString sent = tokenKind == QLatin1String("valid")    ? token
                         : tokenKind == QLatin1String("forged") ? QString(64, QLatin1Char('a'))
                                                                : QString();
    const QJsonObject reply = f.post(path, params, sent);
    QVERIFY(reply.contains(QStringLiteral("error")));
    // Only error 1 with the login message counts as a refusal. A valid token may still be refused
    // for missing parameters, and that must not count as a login refusal.
    const bool refused = reply.value(QStringLiteral("error")).toInt() == 1 &&
                         reply.value(QStringLiteral("msg")).toString() == QStringLiteral("请先登录！");
    QCOMPARE(refused, tokenKind != QLatin1String("valid"));
}

void tst_ServerAccount::baseInfoAndSignIn()
{
    const QString user = f.newUser(QStringLiteral("signer"));
    // Without a token, isLogin is 0 and no score is sent. voiceUrl is built from the fixture's own
    // port.
    QJsonObject info = ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo")));
    QCOMPARE(info.value(QStringLiteral("isLogin")).toInt(), 0);
    QVERIFY(!info.contains(QStringLiteral("score")));
    QCOMPARE(info.value(QStringLiteral("voiceUrl")).toString(),
             QStringLiteral("http://127.0.0.1:%1/text2audio").arg(f.port()));
    QVERIFY(!info.value(QStringLiteral("voiceToken")).toString().isEmpty());
    QCOMPARE(
        info.value(QStringLiteral("sectChallengeRule")).toString(),
        QStringLiteral("规则：每日首次挑战免费，之后每次消耗1云钻。速度超过对方在该文本的最好成绩即挑战成功，"
                       "获得武力值+2。"));
    const QJsonArray groups = info.value(QStringLiteral("groupList")).toArray();
    // Exactly two groups are listed, and each has a numeric group number above 1000.
    QCOMPARE(groups.size(), 2);
    for (const QJsonValue &g : groups)
        QVERIFY(g.toObject().value(QStringLiteral("group_number")).toString().toLongLong() > 1000);

    info = ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, user));
    QCOMPARE(info.value(QStringLiteral("isLogin")).toInt(), 1);
    QCOMPARE(info.value(QStringLiteral("isSign")).toInt(), 0);
    QCOMPARE(info.value(QStringLiteral("day")).toInt(), 1);
    QCOMPARE(info.value(QStringLiteral("score")).toInt(), 0);

    // Signing in gives 5 points. A second sign-in on the same day is refused with error 1, and the
    // score stays at 5.
    QJsonObject reply = f.post(QStringLiteral("/Api/Sign/sign"), {}, user);
    QCOMPARE(reply.value(QStringLiteral("error")).toInt(), 0);
    QCOMPARE(reply.value(QStringLiteral("msg")).toString(), QStringLiteral("签到成功！积分+5"));
    reply = f.post(QStringLiteral("/Api/Sign/sign"), {}, user);
    QCOMPARE(reply.value(QStringLiteral("error")).toInt(), 1);
    info = ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, user));
    QCOMPARE(info.value(QStringLiteral("isSign")).toInt(), 1);
    QCOMPARE(info.value(QStringLiteral("score")).toInt(), 5);

    // The fixture's clock is moved a day ahead, so the service sees day 2 with a new sign-in
    // allowed, without any real waiting.
    f.clock.advanceDays(1);
    info = ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, user));
    QCOMPARE(info.value(QStringLiteral("isSign")).toInt(), 0);
    QCOMPARE(info.value(QStringLiteral("day")).toInt(), 2);
    QCOMPARE(f.post(QStringLiteral("/Api/Sign/sign"), {}, user).value(QStringLiteral("error")).toInt(), 0);
}

void tst_ServerAccount::recordIncrementsAndDayChange()
{
    const QString user = f.newUser(QStringLiteral("recorder"));
    const ServiceFixture::Params incr = {{QStringLiteral("incrDailyRecord"), QStringLiteral("3")},
                                         {QStringLiteral("incrTotalKeystrokes"), QStringLiteral("1200")},
                                         {QStringLiteral("incrTotalTime"), QStringLiteral("95.500")},
                                         {QStringLiteral("incrTotalWordNum"), QStringLiteral("600")}};
    QCOMPARE(
        f.post(QStringLiteral("/Api/User/incrUserRecord"), incr, user).value(QStringLiteral("error")).toInt(),
        0);
    QCOMPARE(
        f.post(QStringLiteral("/Api/User/incrUserRecord"), incr, user).value(QStringLiteral("error")).toInt(),
        0);
    // A negative keystroke count makes the whole request fail. None of its fields is added, which
    // is why dailyRecord stays 3 + 3 = 6 and not 9.
    ServiceFixture::Params negative = incr;
    negative.insert(QStringLiteral("incrTotalKeystrokes"), QStringLiteral("-5"));
    QCOMPARE(f.post(QStringLiteral("/Api/User/incrUserRecord"), negative, user)
                 .value(QStringLiteral("error"))
                 .toInt(),
             1);

    QJsonObject info = ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, user));
    // Two accepted increments give 6 daily and total records, 2400 keystrokes, 95.5 × 2 = 191.0
    // seconds and 1200 words.
    QCOMPARE(info.value(QStringLiteral("dailyRecord")).toInt(), 6);
    QCOMPARE(info.value(QStringLiteral("totalRecord")).toInt(), 6);
    QCOMPARE(info.value(QStringLiteral("totalKeystrokes")).toInt(), 2400);
    QCOMPARE(info.value(QStringLiteral("totalTime")).toDouble(), 191.0);
    QCOMPARE(info.value(QStringLiteral("totalWordNum")).toInt(), 1200);
    QCOMPARE(info.value(QStringLiteral("isClear")).toInt(), 0);

    // On the next day the first info call reports isClear 1, with dailyRecord reset to 0 and the
    // total kept. The second call reports 0, so the reset is announced once.
    f.clock.advanceDays(1);
    info = ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, user));
    QCOMPARE(info.value(QStringLiteral("isClear")).toInt(), 1);
    QCOMPARE(info.value(QStringLiteral("dailyRecord")).toInt(), 0);
    QCOMPARE(info.value(QStringLiteral("totalRecord")).toInt(), 6);
    info = ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, user));
    QCOMPARE(info.value(QStringLiteral("isClear")).toInt(), 0);
}

// This stops and restarts the fixture on the same files. The old login and the old token must both
// still work, which shows that accounts and sessions live in the database.
void tst_ServerAccount::restartKeepsAccountsAndSchema()
{
    f.stop();
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
    QCOMPARE(f.login(QStringLiteral("墨竹"), QStringLiteral("right-password")).size(), 64);
    // The token issued before the restart still opens the session.
    const QJsonObject info =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, token));
    QCOMPARE(info.value(QStringLiteral("isLogin")).toInt(), 1);
    f.stop();

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
    db.setDatabaseName(f.config.sqliteFile);
    QVERIFY(db.open());
    // After a normal start the schema version equals the number of migrations. Calling migrate
    // again must succeed without raising the version.
    QCOMPARE(Schema::currentVersion(db), int(Schema::migrations().size()));
    QString migrateError;
    QVERIFY2(Schema::migrate(db, false, &migrateError), qPrintable(migrateError));
    QCOMPARE(Schema::currentVersion(db), int(Schema::migrations().size()));
    db.close();
    // The handle is dropped before removeDatabase, because Qt warns and keeps the connection while
    // a QSqlDatabase copy still refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
}

// A database one migration behind gets exactly that one: the seed texts arrive once.
void tst_ServerAccount::migrationsRunOnlyWhatIsMissing()
{
    {
        // The inner scope destroys `db` and `q` before removeDatabase is called after it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(f.dir.filePath(QStringLiteral("older.sqlite")));
        QVERIFY(db.open());
        // A database of an older service: only the first three migrations were applied.
        QSqlQuery q(db);
        // This builds the version table by hand, as an older service left it, and records only
        // versions 1 to 3 as applied.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER PRIMARY KEY, "
                                      "name TEXT NOT NULL, applied_at BIGINT NOT NULL)")));
        for (const Schema::Migration &m : Schema::migrations()) {
            if (m.version > 3)
                continue;
            QVERIFY(m.apply(db, false));
            QVERIFY(
                q.exec(QStringLiteral("INSERT INTO schema_version VALUES (%1, 'old', 0)").arg(m.version)));
        }
        // This user and this token, created at 77, must survive the remaining migrations.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO users (username, password_hash, created_at, first_day) "
                                      "VALUES ('old', 'x', 0, '2020-01-01')")));
        QVERIFY(q.exec(
            QStringLiteral("INSERT INTO tokens (token_hash, user_id, created_at) VALUES ('t', 1, 77)")));
        QCOMPARE(Schema::currentVersion(db), 3);
        QString error;
        QVERIFY2(Schema::migrate(db, false, &error), qPrintable(error));
        // The second migrate must be a no-op. The five texts and the single row per migration
        // checked below would otherwise be doubled.
        QVERIFY2(Schema::migrate(db, false, &error), qPrintable(error));
        QCOMPARE(Schema::currentVersion(db), Schema::migrations().back().version);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM texts")) && q.next());
        QCOMPARE(q.value(0).toInt(), 5);
        // An existing session counts as used when it was made, so it lapses in its own time.
        QVERIFY(q.exec(QStringLiteral("SELECT last_used_at FROM tokens")) && q.next());
        QCOMPARE(q.value(0).toInt(), 77);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM schema_version")) && q.next());
        // There is one row per migration: the three written by hand plus one for each migration
        // migrate ran.
        QCOMPARE(q.value(0).toInt(), int(Schema::migrations().size()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
}

void tst_ServerAccount::everyLoginCostsOnePasswordCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    QTest::newRow("right password") << QStringLiteral("墨竹") << QStringLiteral("right-password") << 0;
    QTest::newRow("wrong password") << QStringLiteral("墨竹") << QStringLiteral("wrong-password") << 1;
    // Without a check of its own an unknown name would be answered at once, which tells that
    // the name is free.
    QTest::newRow("unknown name") << QStringLiteral("nobody-here") << QStringLiteral("wrong-password") << 1;
}

void tst_ServerAccount::everyLoginCostsOnePasswordCheck()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, code);
    // The counter is read in this process, so the fixture runs the service in-process. Exactly one
    // check per login, for known and unknown names alike, keeps the reply time the same for both.
    const int before = Credentials::verifications();
    const QJsonObject reply =
        f.post(QStringLiteral("/Api/User/login"),
               {{QStringLiteral("username"), name}, {QStringLiteral("password"), password}});
    QCOMPARE(reply.value(QStringLiteral("error")).toInt(-9), code);
    QCOMPARE(Credentials::verifications() - before, 1);
}

// Accounts registered before names had keys may look alike; all of them still log in, and no
// further look-alike can be registered.
void tst_ServerAccount::lookAlikeAccountsFromBeforeKeepTheirLogins()
{
    // The fixture's database path is known before start. The old schema is built into it first,
    // and only then is the service started on it.
    ServiceFixture older;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("before-keys"));
        db.setDatabaseName(older.config.sqliteFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER PRIMARY KEY, "
                                      "name TEXT NOT NULL, applied_at BIGINT NOT NULL)")));
        // Only migrations 1 to 5 are applied, so the three users below are stored with no name
        // key.
        for (const Schema::Migration &m : Schema::migrations()) {
            if (m.version > 5)
                continue;
            QVERIFY(m.apply(db, false));
            QVERIFY(
                q.exec(QStringLiteral("INSERT INTO schema_version VALUES (%1, 'old', 0)").arg(m.version)));
        }
        // The three names are "Bob", "bob", and a B with a Cyrillic o. All three key alike.
        for (const QString &name :
             {QStringLiteral("Bob"), QStringLiteral("bob"), QStringLiteral("B\u043Eb")}) {
            QVERIFY(
                q.prepare(QStringLiteral("INSERT INTO users (username, password_hash, created_at, first_day) "
                                         "VALUES (?, ?, 0, '2020-01-01')")));
            q.addBindValue(name);
            // The password is hashed with the service's own hashPassword, so the logins below go
            // through the normal check.
            q.addBindValue(Credentials::hashPassword(QStringLiteral("secret-") + name));
            QVERIFY(q.exec());
        }
        // A throttle row of the old kind, with a typed name in clear.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO login_failures VALUES ('name:my-password', 1, 0)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("before-keys"));
    QString error;
    QVERIFY2(older.start(&error), qPrintable(error));
    for (const QString &name : {QStringLiteral("Bob"), QStringLiteral("bob"), QStringLiteral("B\u043Eb")})
        QCOMPARE(older.login(name, QStringLiteral("secret-") + name).size(), 64);
    // "BOB" keys like the existing three and is refused, while "Rob" has a key of its own and is
    // accepted.
    QVERIFY(!older.registerUser(QStringLiteral("BOB"), QStringLiteral("another-secret")));
    QVERIFY(older.registerUser(QStringLiteral("Rob"), QStringLiteral("another-secret")));
    older.stop();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("after-keys"));
        db.setDatabaseName(older.config.sqliteFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Only "Bob" received the key 'bob'. The other two look-alikes keep a NULL key, which is
        // the count of 2 checked below, so Rob's row has a key.
        QVERIFY(q.exec(QStringLiteral("SELECT username FROM users WHERE name_key = 'bob'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Bob"));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM users WHERE name_key IS NULL")) && q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        // The old throttle row, with a typed password in clear, must be gone after the service has
        // started.
        QVERIFY(q.exec(QStringLiteral(
                    "SELECT COUNT(*) FROM login_failures WHERE subject LIKE '%my-password%'")) &&
                q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("after-keys"));
}

QTEST_GUILESS_MAIN(tst_ServerAccount)
#include "tst_serveraccount.moc"
