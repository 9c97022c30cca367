// The address of a speech request: user tag, levels, voice numbers and the encoded text.
#include "core/app/settingsstore.h"
#include "core/online/httpapi.h"
#include "core/online/speechaddress.h"

#include <QCryptographicHash>
#include <QUrlQuery>
#include <QtTest>

class TestSpeechAddress : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void voiceNumber_data();
    void voiceNumber();
    void userTag();
    void levels_data();
    void levels();
    void textIsPercentEncoded_data();
    void textIsPercentEncoded();
    void serviceAddress();
};

void TestSpeechAddress::init()
{
    settings() = Settings();
    // The trailing slash matters for serviceAddress: the fallback must still end up with a single
    // slash before "text2audio".
    settings().ServiceUrl = QStringLiteral("http://typing.example:8080/");
}

void TestSpeechAddress::voiceNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    // The numbers skip 2. "小美", any unknown name and an empty name all map to "4".
    QTest::newRow("小丫") << QStringLiteral("小丫") << "0";
    QTest::newRow("小竹") << QStringLiteral("小竹") << "1";
    QTest::newRow("小小") << QStringLiteral("小小") << "3";
    QTest::newRow("小美") << QStringLiteral("小美") << "4";
    QTest::newRow("unknown") << QStringLiteral("大壮") << "4";
    QTest::newRow("empty") << QString() << "4";
}

void TestSpeechAddress::voiceNumber()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QCOMPARE(SpeechAddress::voiceNumber(name), number);
    // An empty service address selects the fallback. The per value sent must equal what
    // voiceNumber returns for the same name.
    const QUrl url = SpeechAddress::build(QString(), QStringLiteral("tok"), QStringLiteral("u"),
                                          {5, 5, 5, name}, QStringLiteral("字"));
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("per")), number);
}

void TestSpeechAddress::userTag()
{
    // The published MD5 test vector.
    QCOMPARE(SpeechAddress::userTag(QStringLiteral("abc")),
             QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // A Chinese name is digested as UTF-8: the tag is stable, lower-case and does not show it.
    const QString name = QStringLiteral("竹友");
    // The tag is the lower-case hex MD5 digest of the UTF-8 bytes, always 32 characters.
    const QString tag = SpeechAddress::userTag(name);
    QCOMPARE(tag,
             QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex()));
    QVERIFY(QRegularExpression(QStringLiteral("\\A[0-9a-f]{32}\\z")).match(tag).hasMatch());
    // One added character gives a different tag.
    QVERIFY(tag != SpeechAddress::userTag(QStringLiteral("竹友2")));
    const QUrl url = SpeechAddress::build(QString(), QStringLiteral("tok"), name, {5, 5, 5, QString()},
                                          QStringLiteral("字"));
    // The tag goes out as cuid, and the name itself appears nowhere in the fully decoded address.
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("cuid")), tag);
    QVERIFY(!url.toString(QUrl::FullyDecoded).contains(name));
}

void TestSpeechAddress::levels_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("expected"); // spd, pit, vol as sent
    QTest::newRow("as set") << 7 << 3 << 9 << "7,3,9";
    // A level of 0 is sent as 5, each level on its own; non-zero levels are sent as given.
    QTest::newRow("speed 0") << 0 << 3 << 9 << "5,3,9";
    QTest::newRow("all 0") << 0 << 0 << 0 << "5,5,5";
}

void TestSpeechAddress::levels()
{
    QFETCH(int, speed);
    QFETCH(int, pitch);
    QFETCH(int, volume);
    QFETCH(QString, expected);
    const QUrl url = SpeechAddress::build(
        QStringLiteral("http://voice.example/text2audio"), QStringLiteral("t0k"), QStringLiteral("u"),
        {speed, pitch, volume, QStringLiteral("小丫")}, QStringLiteral("字"));
    const QUrlQuery query(url);
    QCOMPARE(
        QStringList({query.queryItemValue(QStringLiteral("spd")), query.queryItemValue(QStringLiteral("pit")),
                     query.queryItemValue(QStringLiteral("vol"))})
            .join(QLatin1Char(',')),
        expected);
    // The fixed pairs, in their order.
    QStringList keys;
    for (const auto &item : query.queryItems())
        keys << item.first;
    // The nine keys always come in this order, with tex last.
    QCOMPARE(keys, QStringList({"lan", "tok", "ctp", "cuid", "spd", "pit", "vol", "per", "tex"}));
    QCOMPARE(query.queryItemValue(QStringLiteral("lan")), QStringLiteral("zh"));
    QCOMPARE(query.queryItemValue(QStringLiteral("tok")), QStringLiteral("t0k"));
    QCOMPARE(query.queryItemValue(QStringLiteral("ctp")), QStringLiteral("1"));
}

void TestSpeechAddress::textIsPercentEncoded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    // &, +, = and space are percent-encoded, letters, digits and - _ . ~ stay, and Chinese text
    // becomes percent-encoded UTF-8 bytes.
    QTest::newRow("ampersand and space") << QStringLiteral("a&b c") << "a%26b%20c";
    QTest::newRow("plus and equals") << QStringLiteral("1+1=2") << "1%2B1%3D2";
    QTest::newRow("unreserved stay") << QStringLiteral("A-z_0.9~") << "A-z_0.9~";
    QTest::newRow("Chinese as UTF-8") << QStringLiteral("天地") << "%E5%A4%A9%E5%9C%B0";
}

void TestSpeechAddress::textIsPercentEncoded()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    const QUrl url =
        SpeechAddress::build(QStringLiteral("http://voice.example/text2audio"), QStringLiteral("t"),
                             QStringLiteral("u"), {5, 5, 5, QString()}, text);
    // toEncoded gives the bytes that are actually sent, so the check sees the real encoding rather
    // than a decoded view.
    const QString sent = QString::fromLatin1(url.toEncoded());
    QVERIFY2(sent.endsWith(QStringLiteral("&tex=") + encoded), qPrintable(sent));
    // The text is the last pair and reads back whole: nothing of it splits the query.
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("tex"), QUrl::FullyDecoded), text);
}

void TestSpeechAddress::serviceAddress()
{
    // Before any base information: "/text2audio" of the configured site.
    const QUrl fallback =
        SpeechAddress::build(QString(), QStringLiteral("t"), QStringLiteral("u"), {}, QStringLiteral("字"));
    QCOMPARE(fallback.adjusted(QUrl::RemoveQuery),
             QUrl(QStringLiteral("http://typing.example:8080/text2audio")));
    // defaultServiceUrl is siteRoot plus "/text2audio", the same address that the build with an
    // empty address uses.
    QCOMPARE(SpeechAddress::defaultServiceUrl(), HttpAPI::siteRoot() + QStringLiteral("/text2audio"));
    // The base information's address is used as it is.
    const QUrl named =
        SpeechAddress::build(QStringLiteral("https://tts.example/v1/speak"), QStringLiteral("t"),
                             QStringLiteral("u"), {}, QStringLiteral("字"));
    // A non-empty address is kept whole, path included, and only the query is added.
    QCOMPARE(named.adjusted(QUrl::RemoveQuery), QUrl(QStringLiteral("https://tts.example/v1/speak")));
}

QTEST_GUILESS_MAIN(TestSpeechAddress)
#include "tst_speechaddress.moc"
