// Request signing against fixed vectors, and the JSON payload reader.
#include "core/app/settingsstore.h"
#include "core/online/myapp.h"
#include "core/online/onlinevalues.h"
#include "fakes/fakeclock.h"

#include <QtTest>

namespace
{

// Salt used for every fixed vector below, and the value signSalt falls back to when the setting is
// empty.
const QString kSalt = QStringLiteral("MoZhu#Sign@2014v168");

// Signing inputs behind the fixed vectors; an empty token leaves the token pair out of the body,
// as the first two body rows show.
myApp::Signing signing(const QString &token = QString())
{
    myApp::Signing s;
    s.timestamp = 1700000000;
    s.token = token;
    s.version = QStringLiteral("v1.68");
    s.salt = kSalt;
    return s;
}

// Messages that reached the log during a test.
QStringList g_messages;
// Message handler that appends each logged text to g_messages; it is installed only while
// stringToJsonLogsStringNull runs.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

} // namespace

class TestMyApp : public QObject
{
    Q_OBJECT
private slots:
    void bodies_data();
    void bodies();
    void signatureIsOverTheRawString();
    void emptyValuesOnlyYieldCommonParameters();
    void callerKeysAreOverwrittenByCommonOnes();
    void processWideSigningUsesTokenClockAndSalt();
    void emptySaltSettingFallsBackToBuiltIn();
    void stringToJson_data();
    void stringToJson();
    void stringToJsonLogsStringNull();
};

// Expected bodies: caller pairs merged with from, timestamp, version and token when set, then
// sorted by key in code-point order, so A and Zed come before a and b. Values are percent-encoded,
// including &, =, + and space, empty values are dropped, and sign comes last.
void TestMyApp::bodies_data()
{
    QTest::addColumn<myApp::Params>("params");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("body");

    QTest::newRow("no parameters, logged out")
        << myApp::Params() << QString()
        << QStringLiteral("from=pc&timestamp=1700000000&version=v1.68&sign=ad148b2dbb191a7de4a2cfec85c2bce5");
    QTest::newRow("ampersand, equals and Chinese inside values, with token")
        << myApp::Params{{QStringLiteral("username"), QStringLiteral("张三")},
                         {QStringLiteral("password"), QStringLiteral("a&b=c")}}
        << QStringLiteral("abc123")
        << QStringLiteral(
               "from=pc&password=a%26b%3Dc&timestamp=1700000000&token=abc123&username=%E5%BC%A0%E4%B8%89"
               "&version=v1.68&sign=12552bbecb9fa523daa12d7dfd584a9c");
    QTest::newRow("key order: upper case first, sign last")
        << myApp::Params{{QStringLiteral("b"), QStringLiteral("2")},
                         {QStringLiteral("a"), QStringLiteral("3")},
                         {QStringLiteral("Zed"), QStringLiteral("z")},
                         {QStringLiteral("A"), QStringLiteral("1")}}
        << QString()
        << QStringLiteral("A=1&Zed=z&a=3&b=2&from=pc&timestamp=1700000000&version=v1.68"
                          "&sign=28300c6523a878d4743b8628fd254881");
    QTest::newRow("plus and space are encoded, empty values left out")
        << myApp::Params{{QStringLiteral("note"), QStringLiteral("1+1 =2")},
                         {QStringLiteral("empty"), QString()}}
        << QString()
        << QStringLiteral("from=pc&note=1%2B1%20%3D2&timestamp=1700000000&version=v1.68"
                          "&sign=fc0ab5fd53ff4ddfa402092d2d2568d7");
}

void TestMyApp::bodies()
{
    QFETCH(myApp::Params, params);
    QFETCH(QString, token);
    QFETCH(QString, body);
    QCOMPARE(myApp::signParams(params, signing(token)), body);
}

void TestMyApp::signatureIsOverTheRawString()
{
    // withCommon merges in the same common pairs that signParams adds, so all matches the set the
    // signature covers.
    const myApp::Params all =
        myApp::withCommon({{QStringLiteral("password"), QStringLiteral("a&b=c")}}, signing());
    QCOMPARE(myApp::rawString(all),
             QStringLiteral("from=pc&password=a&b=c&timestamp=1700000000&version=v1.68"));
    // The decoded body must reproduce exactly that text, so the service can verify it.
    const QString body =
        myApp::signParams({{QStringLiteral("password"), QStringLiteral("a&b=c")}}, signing());
    // Decoding the encoded body must give back the raw value a&b=c, and its sign must equal the
    // digest of the unencoded raw string with the salt.
    const QUrlQuery query(body);
    QCOMPARE(query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), QStringLiteral("a&b=c"));
    QCOMPARE(query.queryItemValue(QStringLiteral("sign")), myApp::digest(all, kSalt));
}

void TestMyApp::emptyValuesOnlyYieldCommonParameters()
{
    const myApp::Params empties{{QStringLiteral("a"), QString()}, {QStringLiteral("title"), QString()}};
    QCOMPARE(myApp::signParams(empties, signing()), myApp::signParams({}, signing()));
}

void TestMyApp::callerKeysAreOverwrittenByCommonOnes()
{
    // Caller values for from and version are replaced by the common ones, so the body matches the
    // one signed with no parameters.
    const QString body = myApp::signParams({{QStringLiteral("from"), QStringLiteral("android")},
                                            {QStringLiteral("version"), QStringLiteral("86")}},
                                           signing());
    QCOMPARE(body, myApp::signParams({}, signing()));
}

void TestMyApp::processWideSigningUsesTokenClockAndSalt()
{
    // The no-argument signParams reads the time from the installed clock, the token from
    // onlineValues and the salt from settings, and this test changes each of them in turn.
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1700000000));
    myApp::setClock(&clock);
    settings().SignSalt = kSalt;
    onlineValues().token.clear();
    QCOMPARE(
        myApp::signParams(),
        QStringLiteral("from=pc&timestamp=1700000000&version=v1.68&sign=ad148b2dbb191a7de4a2cfec85c2bce5"));
    onlineValues().token = QStringLiteral("abc123");
    QVERIFY(myApp::signParams().contains(QStringLiteral("&token=abc123&")));
    settings().SignSalt = QStringLiteral("another-salt-value!");
    myApp::Signing other = signing(QStringLiteral("abc123"));
    other.salt = QStringLiteral("another-salt-value!");
    QCOMPARE(myApp::signParams(), myApp::signParams({}, other));
    // Restores the process-wide token, salt and clock so other tests sign with their own inputs.
    onlineValues().token.clear();
    settings().SignSalt = Settings().SignSalt;
    myApp::setClock(nullptr);
}

void TestMyApp::emptySaltSettingFallsBackToBuiltIn()
{
    settings().SignSalt.clear();
    QCOMPARE(myApp::signSalt(), kSalt);
    settings().SignSalt = Settings().SignSalt;
}

// QStringToJson returns a filled object only when the text parses as a JSON object; arrays, plain
// text and empty text give an empty object.
void TestMyApp::stringToJson_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("members");
    QTest::addColumn<QString>("name");

    QTest::newRow("object with Chinese")
        << QStringLiteral("{\"name\":\"墨竹\",\"n\":1}") << 2 << QStringLiteral("墨竹");
    QTest::newRow("array is no object") << QStringLiteral("[\"a\"]") << 0 << QString();
    QTest::newRow("plain message") << QStringLiteral("签到成功！") << 0 << QString();
    QTest::newRow("empty") << QString() << 0 << QString();
}

void TestMyApp::stringToJson()
{
    QFETCH(QString, text);
    QFETCH(int, members);
    QFETCH(QString, name);
    const QJsonObject object = myApp::QStringToJson(text);
    QCOMPARE(object.size(), members);
    QCOMPARE(object.value(QStringLiteral("name")).toString(), name);
}

void TestMyApp::stringToJsonLogsStringNull()
{
    g_messages.clear();
    // The previous handler is saved so it can be put back before the comparison, letting QCOMPARE
    // output reach the normal log.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    myApp::QStringToJson(QStringLiteral("用户名或密码错误！"));
    myApp::QStringToJson(QStringLiteral("[1]"));
    qInstallMessageHandler(previous);
    // Only text that is not JSON logs "String NULL" plus the text; the array parses as JSON and
    // logs nothing, even though it also yields an empty object.
    QCOMPARE(g_messages, QStringList{QStringLiteral("String NULL 用户名或密码错误！")});
}

QTEST_GUILESS_MAIN(TestMyApp)
#include "tst_myapp.moc"
