// The request signature as the service checks it: over the decoded, sorted raw pairs and the salt.
#include "servicefixture.h"

#include <QUrl>
#include <QtTest>

// Every row of both data-driven tests runs against one service fixture, which is started before
// the first row and stopped after the last.
class tst_ServerSignature : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signature_data();
    void signature();
    void awkwardValuesSurviveEncoding_data();
    void awkwardValuesSurviveEncoding();

private:
    // The fixture is shared by all test functions, so users registered by one row stay in the
    // service for the rows after it.
    ServiceFixture f;
};

void tst_ServerSignature::initTestCase()
{
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
}

void tst_ServerSignature::cleanupTestCase()
{
    f.stop();
}

// Each row edits a correctly signed login body for an unknown user (a correct signature gives
// "用户名或密码错误！", a broken one "签名错误！").
void tst_ServerSignature::signature_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("expected");

    const QString wrongCredentials = QStringLiteral("用户名或密码错误！");
    const QString badSignature = QStringLiteral("签名错误！");
    // The "from" value is empty, so signature() sends the signed body unchanged, and the reply
    // comes from the credential check.
    QTest::newRow("untouched") << QByteArray() << QByteArray() << wrongCredentials;
    QTest::newRow("tampered value") << QByteArray("username=nobody") << QByteArray("username=nobodx")
                                    << badSignature;
    // The extra pair is inserted just before "sign", so the signature no longer matches the set of
    // pairs that arrives.
    QTest::newRow("added pair") << QByteArray("&sign=") << QByteArray("&extra=1&sign=") << badSignature;
    // Renaming the key leaves the body without any "sign" pair while every other pair stays
    // intact.
    QTest::newRow("missing sign") << QByteArray("&sign=") << QByteArray("&nosign=") << badSignature;
    // "SIGN_UPPER" is a marker that signature() handles itself rather than a replacement text; the
    // row expects an upper-cased digest to pass the signature check.
    QTest::newRow("upper-case digest") << QByteArray("sign=") << QByteArray("SIGN_UPPER") << wrongCredentials;
    // A second "username" key is expected to be refused as a malformed request rather than
    // reported as a bad signature.
    QTest::newRow("duplicate pair") << QByteArray("&sign=") << QByteArray("&username=other&sign=")
                                    << QStringLiteral("请求格式错误！");
}

void tst_ServerSignature::signature()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, expected);
    QByteArray body = f.signedBody({{QStringLiteral("username"), QStringLiteral("nobody")},
                                    {QStringLiteral("password"), QStringLiteral("whatever")}});
    if (to == "SIGN_UPPER") {
        // Adding 5 skips the five characters of "sign=", so everything after the first "sign=" is
        // upper-cased.
        const int at = body.indexOf("sign=") + 5;
        body = body.left(at) + body.mid(at).toUpper();
    } else if (!from.isEmpty()) {
        // This check makes a row fail when its "from" text is absent, instead of silently sending
        // an unedited body.
        QVERIFY(body.contains(from));
        body.replace(from, to);
    }
    int status = 0;
    const QJsonObject reply = f.postRaw(QStringLiteral("/Api/User/login"), body, &status);
    // Rejected requests still return HTTP 200; the failure is carried in the JSON "error" and
    // "msg" fields.
    QCOMPARE(status, 200);
    QCOMPARE(reply.value(QStringLiteral("error")).toInt(), 1);
    QCOMPARE(reply.value(QStringLiteral("msg")).toString(), expected);
}

// A password holding "&", "=", "+", spaces or Chinese reaches the service intact: the account
// registered with it logs in. With "+" left unencoded (as some encoders do) it still works.
void tst_ServerSignature::awkwardValuesSurviveEncoding_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("rawPlus");
    QTest::newRow("ampersand and equals") << QStringLiteral("a&token=x=y") << false;
    QTest::newRow("plus and space") << QStringLiteral("a+b c d+") << false;
    QTest::newRow("plus left raw") << QStringLiteral("a+b+c+d") << true;
    QTest::newRow("chinese") << QStringLiteral("墨竹跟打器密码") << false;
}

void tst_ServerSignature::awkwardValuesSurviveEncoding()
{
    QFETCH(QString, password);
    QFETCH(bool, rawPlus);
    const QString name =
        QStringLiteral("user%1").arg(QTest::currentDataTag() ? qHash(QTest::currentDataTag()) % 100000 : 0);
    QVERIFY(f.registerUser(name, password));
    QByteArray body =
        f.signedBody({{QStringLiteral("username"), name}, {QStringLiteral("password"), password}});
    // This runs after signedBody() has computed the signature, so the login succeeds only if the
    // service reads the bare "+" as the password it was registered and signed with.
    if (rawPlus)
        body.replace("%2B", "+");
    const QJsonObject reply = f.postRaw(QStringLiteral("/Api/User/login"), body);
    QCOMPARE(reply.value(QStringLiteral("error")).toInt(), 0);
    QCOMPARE(ServiceFixture::payload(reply).value(QStringLiteral("username")).toString(), name);
    // A successful login must return a 64-character token.
    QCOMPARE(ServiceFixture::payload(reply).value(QStringLiteral("token")).toString().size(), 64);
}

QTEST_GUILESS_MAIN(tst_ServerSignature)
#include "tst_serversignature.moc"
