// Pages opened in the browser: signed while logged in, bare or refused while logged out.
#include "core/app/settingsstore.h"
#include "core/online/myapp.h"
#include "core/online/onlinevalues.h"
#include "core/online/webpages.h"
#include "fakes/fakeclock.h"

#include <QUrlQuery>
#include <QtTest>

class TestWebPages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pages_data();
    void pages();
    void siteRootAddresses();
    void helpPagesComeFromTheSettings_data();
    void helpPagesComeFromTheSettings();
    void helpPagesHaveTheirOwnDefaults();

private:
    // A fixed clock at 1700000000 seconds since the epoch, so the timestamp in every signed query
    // is known in advance and matches the one written into signedQuery below.
    FakeClock clock_{QDateTime::fromSecsSinceEpoch(1700000000)};
};

void TestWebPages::init()
{
    // Every expected address in this class starts with this service address, and resetting the
    // online values leaves the token empty, so each test starts logged out.
    settings().ServiceUrl = QStringLiteral("http://mz.test");
    myApp::setClock(&clock_);
    onlineValues() = OnlineValues();
}

// Clears the global clock pointer and restores default settings, so ServiceUrl, TutorialUrl or
// ForumUrl changed by one test cannot leak into the next.
void TestWebPages::cleanup()
{
    myApp::setClock(nullptr);
    settings() = Settings();
    onlineValues() = OnlineValues();
}

void TestWebPages::pages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("loggedInOnly");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("error");

    // The expected signed query lists its items in the order from, timestamp, token, version, with
    // sign last; the sign is computed through myApp::digest over the same four pairs and the
    // default SignSalt instead of being written out, so the row follows any change to the salt.
    const QString signedQuery =
        QStringLiteral("?from=pc&timestamp=1700000000&token=tok&version=v1.68&sign=") +
        myApp::digest({{"from", "pc"}, {"timestamp", "1700000000"}, {"token", "tok"}, {"version", "v1.68"}},
                      Settings().SignSalt);
    // Logged out on a page that allows it: the bare address with no query and no error text.
    QTest::newRow("battle, logged out")
        << WebPages::battle() << false << QString() << "http://mz.test/index.php/Battle/index" << QString();
    QTest::newRow("battle, logged in") << WebPages::battle() << false << "tok"
                                       << "http://mz.test/index.php/Battle/index" + signedQuery << QString();
    // A logged-in-only page with no token yields an empty address and the error text instead.
    QTest::newRow("my records, logged out")
        << WebPages::myRecord() << true << QString() << QString()
        << QStringLiteral("请先登录！（软件最大化后点击顶部菜单右侧登录按钮）");
    QTest::newRow("download, logged in")
        << WebPages::excel() << true << "tok"
        << "http://mz.test/index.php/Index/download" + signedQuery << QString();
    // The web site entry is the service address plus index.php, signed like the other pages.
    QTest::newRow("web site, logged in") << WebPages::web() << false << "tok"
                                         << "http://mz.test/index.php" + signedQuery << QString();
}

void TestWebPages::pages()
{
    QFETCH(QString, path);
    QFETCH(bool, loggedInOnly);
    QFETCH(QString, token);
    QFETCH(QString, url);
    QFETCH(QString, error);
    onlineValues().token = token;
    const WebPages::Target target = WebPages::open(path, loggedInOnly);
    QCOMPARE(target.url.toString(), url);
    QCOMPARE(target.error, error);
    // With a token, sign must be the last query item; without one, any address returned must carry
    // no query at all.
    if (!token.isEmpty())
        QVERIFY(QUrlQuery(target.url).queryItems().last().first == QStringLiteral("sign"));
    else if (!url.isEmpty())
        QVERIFY(!target.url.hasQuery());
}

// A token is set so these comparisons show that the site-root addresses, and a page passed through
// bare(), stay unsigned even while logged in.
void TestWebPages::siteRootAddresses()
{
    onlineValues().token = QStringLiteral("tok");
    QCOMPARE(WebPages::registration().toString(), QStringLiteral("http://mz.test"));
    QCOMPARE(WebPages::androidPackage().toString(), QStringLiteral("http://mz.test/mz.apk"));
    QCOMPARE(WebPages::fullPackage().toString(), QStringLiteral("http://mz.test/mz.7z"));
    QCOMPARE(WebPages::bare(WebPages::iosPost()).toString(),
             QStringLiteral("http://mz.test/index.php/Home/Post/index/tid/218"));
    QCOMPARE(WebPages::notOpenText(), QStringLiteral("该版本暂未开放！"));
}

void TestWebPages::helpPagesComeFromTheSettings_data()
{
    QTest::addColumn<QString>("serviceUrl");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");
    QTest::newRow("default follows the service") << "http://127.0.0.1:9000" << Settings().TutorialUrl
                                                 << "http://127.0.0.1:9000/index.php/Help/tutorial";
    // A service address ending in a slash keeps its folder, and the join does not produce a double
    // slash.
    QTest::newRow("service below a folder")
        << "http://mz.test/site/" << Settings().TutorialUrl << "http://mz.test/site/index.php/Help/tutorial";
    // An empty value, as an older settings file without the entry would give, falls back to the
    // default relative path.
    QTest::newRow("missing from an older file")
        << "http://mz.test" << QString() << "http://mz.test/index.php/Help/tutorial";
    // Blanks around an absolute address are trimmed and the address is used unchanged, not joined
    // to the service.
    QTest::newRow("absolute stays") << "http://mz.test"
                                    << " https://qun.example/join?id=1 "
                                    << "https://qun.example/join?id=1";
    QTest::newRow("relative of the user") << "http://mz.test"
                                          << "bbs/qun.html"
                                          << "http://mz.test/bbs/qun.html";
}

void TestWebPages::helpPagesComeFromTheSettings()
{
    QFETCH(QString, serviceUrl);
    QFETCH(QString, address);
    QFETCH(QString, url);
    // Both settings are written before tutorial() is called, so the address is built from the
    // current values.
    settings().ServiceUrl = serviceUrl;
    settings().TutorialUrl = address;
    QCOMPARE(WebPages::tutorial().toString(), url);
}

void TestWebPages::helpPagesHaveTheirOwnDefaults()
{
    // The pages serve everybody: they are never signed.
    onlineValues().token = QStringLiteral("tok");
    // Both help pages have defaults relative to the service; an absolute ForumUrl then replaces
    // the forum default entirely.
    QCOMPARE(WebPages::forum().toString(), QStringLiteral("http://mz.test/index.php/Help/forum"));
    QCOMPARE(WebPages::tutorial().toString(), QStringLiteral("http://mz.test/index.php/Help/tutorial"));
    settings().ForumUrl = QStringLiteral("https://tieba.example/f?kw=mozhu");
    QCOMPARE(WebPages::forum().toString(), QStringLiteral("https://tieba.example/f?kw=mozhu"));
}

QTEST_GUILESS_MAIN(TestWebPages)
#include "tst_webpages.moc"
