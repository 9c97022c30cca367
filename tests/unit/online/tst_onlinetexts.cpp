// Random texts and the web chat group's text, from the reply to the installed text.
#include "core/app/settingsstore.h"
#include "core/online/httpapi.h"
#include "core/online/onlinetexts.h"
#include "core/online/onlinevalues.h"
#include "core/text/textloader.h"
#include "fakes/fakeclipboard.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "fakes/fakerandom.h"
#include "fakes/faketextsink.h"
#include "fakes/fakewaiter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

/// How the fake service answers: a reply pair, or a failed transfer.
struct Answer {
    bool fails = false;
    int code = 0;
    QString msg;
};

} // namespace

Q_DECLARE_METATYPE(Answer)

class TestOnlineTexts : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every row, so each fake starts empty and the sink starts on segment 7 with its
    // old title and text; rows that must not install check that these are untouched.
    void init();
    void cleanup();
    void randomText_data();
    void randomText();
    void webGroupText_data();
    void webGroupText();
    void webGroupSegmentParsesBack();

private:
    void answer(const Answer &a);
    void settle();

    QTemporaryDir articles_;
    QStringList log_;
    FakeHttpExchange exchange_;
    std::unique_ptr<FakeTextSink> sink_;
    std::unique_ptr<FakeClipboard> clipboard_;
    std::unique_ptr<FakeWaiter> waiter_;
    std::unique_ptr<FakeRandom> random_;
    std::unique_ptr<TextLoader> loader_;
    std::unique_ptr<OnlineTexts> texts_;
    std::unique_ptr<QSignalSpy> notices_;
};

void TestOnlineTexts::init()
{
    log_.clear();
    exchange_ = FakeHttpExchange();
    // Every HttpAPI built from here on gets a fake manager bound to exchange_, so what answer()
    // queued is what the request receives and nothing goes out on the network.
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    settings().ServiceUrl = QStringLiteral("http://h");
    onlineValues() = OnlineValues();
    sink_ = std::make_unique<FakeTextSink>(&log_);
    sink_->install(7, QStringLiteral("旧标题"), QStringLiteral("旧文本"));
    clipboard_ = std::make_unique<FakeClipboard>();
    waiter_ = std::make_unique<FakeWaiter>(&log_);
    random_ = std::make_unique<FakeRandom>(3);
    loader_ = std::make_unique<TextLoader>(*sink_, *clipboard_, *waiter_, *random_, articles_.path());
    texts_ = std::make_unique<OnlineTexts>(*loader_, *sink_, *clipboard_);
    // Each titleNotice emission is recorded with its arguments: argument 0 is the notice text and
    // argument 1 its duration in milliseconds.
    notices_ = std::make_unique<QSignalSpy>(texts_.get(), &OnlineTexts::titleNotice);
}

void TestOnlineTexts::cleanup()
{
    // The spy is dropped while the object it watches still exists; then the factory, settings and
    // online values go back to defaults for the next test.
    notices_.reset();
    texts_.reset();
    BaseAPI::setManagerFactory({});
    settings() = Settings();
    onlineValues() = OnlineValues();
}

void TestOnlineTexts::answer(const Answer &a)
{
    // Sets how the fake exchange responds; each test calls it before starting the request. A
    // failing answer ignores code and msg.
    if (a.fails)
        exchange_.fail();
    else
        exchange_.reply(a.code, a.msg);
}

void TestOnlineTexts::settle()
{
    // Request objects live as children of texts_ while in flight, so polling until none remain
    // lets the event loop deliver the reply and its handling finish before the checks run.
    // QTRY_VERIFY fails the row if they never go away.
    QTRY_VERIFY(texts_->findChildren<HttpAPI *>().isEmpty());
}

void TestOnlineTexts::randomText_data()
{
    QTest::addColumn<Answer>("reply");
    QTest::addColumn<bool>("installs");

    const QString text = QStringLiteral(R"({"name":"春晓","content":"春眠不觉晓，处处闻啼鸟。"})");
    // Only this row installs. A failed transfer, code -1, code 1, an unknown code, a message that
    // is not JSON and a text with empty content all keep the old text.
    QTest::newRow("code 0 installs") << Answer{false, 0, text} << true;
    QTest::newRow("failed transfer") << Answer{true, 0, QString()} << false;
    QTest::newRow("code -1") << Answer{false, -1, QStringLiteral("x")} << false;
    QTest::newRow("code 1 refused") << Answer{false, 1, QStringLiteral("暂无文本！")} << false;
    QTest::newRow("other code") << Answer{false, 2, text} << false;
    QTest::newRow("code 0, msg no JSON") << Answer{false, 0, QStringLiteral("oops")} << false;
    QTest::newRow("code 0, empty content")
        << Answer{false, 0, QStringLiteral(R"({"name":"空","content":""})")} << false;
}

void TestOnlineTexts::randomText()
{
    QFETCH(Answer, reply);
    QFETCH(bool, installs);
    answer(reply);
    texts_->getRandomText();
    settle();

    // Exactly one request goes out, to this path, whatever the answer is.
    QCOMPARE(exchange_.paths(), QStringList{QStringLiteral("/Api/Text/getRandomText")});
    if (installs) {
        QVERIFY(notices_->isEmpty());
        QVERIFY2(log_.contains(QStringLiteral("loadSegment 1 春晓 春眠不觉晓，处处闻啼鸟。")),
                 qPrintable(log_.join('\n')));
        QCOMPARE(sink_->segmentNumber(), 1);
        QCOMPARE(sink_->title(), QStringLiteral("春晓"));
        // Certified after the install: installing a text clears the flag.
        QVERIFY(sink_->isCertified());
        QVERIFY(onlineValues().certified);
        // The log order proves the certification comes after loadSegment, because installing a
        // text clears the flag.
        QVERIFY(log_.indexOf(QStringLiteral("certified 1")) >
                log_.indexOf(QRegularExpression("^loadSegment")));
    } else {
        // Every failing shape gives the same single notice, shown for 1500 ms, even code 1 whose
        // message is a refusal.
        QCOMPARE(notices_->size(), 1);
        QCOMPARE(notices_->first().at(0).toString(), QStringLiteral("网络错误！"));
        QCOMPARE(notices_->first().at(1).toInt(), 1500);
        QCOMPARE(sink_->fullText(), QStringLiteral("旧文本"));
        // Segment 7 from init shows that nothing was reinstalled.
        QCOMPARE(sink_->segmentNumber(), 7);
        QVERIFY(!sink_->isCertified());
    }
}

void TestOnlineTexts::webGroupText_data()
{
    QTest::addColumn<Answer>("reply");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("durationMs");

    // The clipboard form is a newline, the title, the content, then five dashes before the label
    // built from dh, closed by a newline.
    QTest::newRow("code 0") << Answer{false, 0,
                                      QStringLiteral(R"({"title":"静夜思","content":"床前明月光","dh":3})")}
                            << QStringLiteral("\n静夜思\n床前明月光\n-----第3段\n") << QString() << 0;
    // dh may arrive as a JSON number or as a numeric string, and both give the same label.
    QTest::newRow("code 0, dh as text")
        << Answer{false, 0, QStringLiteral(R"({"title":"静夜思","content":"床前明月光","dh":"12"})")}
        << QStringLiteral("\n静夜思\n床前明月光\n-----第12段\n") << QString() << 0;
    // Code 1 installs nothing and shows the service message HTML-escaped with duration -1, where
    // network failures use 1500.
    QTest::newRow("code 1 stays, escaped") << Answer{false, 1, QStringLiteral("<b>暂无</b>")} << QString()
                                           << QStringLiteral("&lt;b&gt;暂无&lt;/b&gt;") << -1;
    QTest::newRow("failed transfer") << Answer{true, 0, QString()} << QString()
                                     << QStringLiteral("网络错误！") << 1500;
    QTest::newRow("code -1") << Answer{false, -1, QString()} << QString() << QStringLiteral("网络错误！")
                             << 1500;
    // Any other code installs nothing and emits no notice.
    QTest::newRow("other code silent")
        << Answer{false, 3, QStringLiteral("x")} << QString() << QString() << 0;
}

void TestOnlineTexts::webGroupText()
{
    QFETCH(Answer, reply);
    QFETCH(QString, clipboard);
    QFETCH(QString, notice);
    QFETCH(int, durationMs);
    answer(reply);
    texts_->loadTextFromWebGroup();
    settle();

    QCOMPARE(exchange_.paths(), QStringList{QStringLiteral("/Api/Text/loadTextFromWebGroup")});
    // Rows with an empty expected clipboard also prove that the clipboard was never written.
    QCOMPARE(clipboard_->text(), clipboard);
    if (!clipboard.isEmpty()) {
        // The clipboard went through the segment parser, which installed the text.
        QCOMPARE(sink_->title(), QStringLiteral("静夜思"));
        QCOMPARE(sink_->fullText(), QStringLiteral("床前明月光"));
        // Only the "dh as text" row has 12 in its clipboard, which picks the expected label.
        QCOMPARE(sink_->segmentLabel(),
                 clipboard.contains("12") ? QStringLiteral("第12段") : QStringLiteral("第3段"));
    } else {
        QCOMPARE(sink_->fullText(), QStringLiteral("旧文本"));
    }
    if (notice.isEmpty()) {
        QVERIFY(notices_->isEmpty());
    } else {
        QCOMPARE(notices_->size(), 1);
        QCOMPARE(notices_->first().at(0).toString(), notice);
        QCOMPARE(notices_->first().at(1).toInt(), durationMs);
    }
}

void TestOnlineTexts::webGroupSegmentParsesBack()
{
    // The clipboard form reads back as the same text, service segment numbers included.
    const QString text =
        OnlineTexts::webGroupSegment(QStringLiteral("标题"), QStringLiteral("第一行内容"), 100001);
    // A six-digit segment number survives the round trip through the parser unchanged.
    QVERIFY(loader_->parseSegmentText(text));
    QCOMPARE(sink_->segmentNumber(), 100001);
    QCOMPARE(sink_->title(), QStringLiteral("标题"));
    QCOMPARE(sink_->fullText(), QStringLiteral("第一行内容"));
}

QTEST_GUILESS_MAIN(TestOnlineTexts)
#include "tst_onlinetexts.moc"
