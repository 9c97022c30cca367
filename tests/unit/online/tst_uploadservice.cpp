// Uploads over a fake transport: record, result and its reply, increments, log, web chat group.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/httpapi.h"
#include "core/online/onlinevalues.h"
#include "core/online/uploadservice.h"
#include "fakes/fakenetworkaccessmanager.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace
{

// Only the finishing fields are overwritten. Login, segment and the other flags come from the
// service's baseState, which reads onlineValues, so each test sets those first.
UploadState finished(const UploadState &base)
{
    UploadState s = base;
    s.typedCount = 20;
    s.textLength = 20;
    s.sessionEnded = true;
    s.liveSpeedText = QStringLiteral("80.00");
    s.speed = QStringLiteral("80.00");
    return s;
}

QString field(const FakeHttpExchange::Request &r, const QString &name)
{
    // The body is form-encoded, and FullyDecoded returns Chinese text and escaped characters as
    // they were given.
    return QUrlQuery(QString::fromUtf8(r.body)).queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

class TestUploadService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordUploadTakesTheIncrements();
    void recordUploadLoggedOutSendsNothing();
    void acceptedResultTurnsFirstSubmitAndLinksTheRanking();
    void failedResultTransferChangesNothing();
    void refusedUploadSendsNothing();
    void uploadjl();
    void incrementsThatDidNotArriveGoWithTheNextUpload();
    void logKeptUntilAccepted();
    void sendToWebGroup();

private:
    void settle();

    // Lives for the whole test object, so init reuses the same temporary folder and clears the
    // settings file each time.
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<TypingRecords> records_;
    FakeHttpExchange exchange_;
    std::unique_ptr<UploadService> uploads_;
    std::unique_ptr<QSignalSpy> notices_;
};

void TestUploadService::init()
{
    // A fresh INI store in the temporary folder backs the typing records, which are loaded for a
    // fixed date so that day counters do not depend on the real clock.
    store_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("MZ.conf")), QSettings::IniFormat);
    store_->clear();
    records_ = std::make_unique<TypingRecords>(*store_);
    records_->load(QDate(2026, 3, 14));
    exchange_ = FakeHttpExchange();
    // Every BaseAPI created from here on talks to a FakeNetworkAccessManager over exchange_, whose
    // queued replies answer the requests in order.
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    settings() = Settings();
    settings().ServiceUrl = QStringLiteral("http://h");
    onlineValues() = OnlineValues();
    onlineValues().currentTitle = QStringLiteral("春晓");
    // Segment 999 with a cloud group makes the default state a service text of a cloud group.
    onlineValues().segmentNumber = 999;
    onlineValues().cloudGroupNumber = QStringLiteral("123456");
    uploads_ = std::make_unique<UploadService>(*records_);
    // Each titleNotice is recorded as (text, duration in ms), and the tests read both arguments.
    notices_ = std::make_unique<QSignalSpy>(uploads_.get(), &UploadService::titleNotice);
}

void TestUploadService::cleanup()
{
    // The spy goes before the service it watches. The factory is cleared because its lambda
    // captures this test object.
    notices_.reset();
    uploads_.reset();
    BaseAPI::setManagerFactory({});
    settings() = Settings();
    onlineValues() = OnlineValues();
}

void TestUploadService::settle()
{
    // The tests treat the absence of HttpAPI children as every pending reply having been handled.
    QTRY_VERIFY(uploads_->findChildren<HttpAPI *>().isEmpty());
}

void TestUploadService::recordUploadTakesTheIncrements()
{
    onlineValues().token = QStringLiteral("tok");
    // Booking 12 characters and then a session of 30 keys, 12 words and 9.5 s gives the fields 12,
    // 30, "9.500" and 12 below.
    records_->bookInput(12, false);
    records_->bookSession(30, 12, 9.5);
    exchange_.reply(0, QStringLiteral("记录上传成功！"));
    ResultValues v;
    v.speed = QStringLiteral("75.79");
    uploads_->uploadRecord(v, true);
    // The counters are emptied as soon as the upload starts, before any reply arrives.
    QCOMPARE(records_->runCounters().characters, 0);
    settle();
    QCOMPARE(exchange_.paths(), QStringList{"/Api/Record/uploadRecord"});
    const auto &r = exchange_.requests.first();
    QCOMPARE(field(r, "incrDailyRecord"), QStringLiteral("12"));
    QCOMPARE(field(r, "incrTotalKeystrokes"), QStringLiteral("30"));
    QCOMPARE(field(r, "incrTotalTime"), QStringLiteral("9.500"));
    QCOMPARE(field(r, "incrTotalWordNum"), QStringLiteral("12"));
    QCOMPARE(field(r, "isSystemText"), QStringLiteral("1"));
    QCOMPARE(field(r, "textTitle"), QStringLiteral("春晓"));
    // A successful record upload shows no notice.
    QCOMPARE(notices_->size(), 0);
}

void TestUploadService::recordUploadLoggedOutSendsNothing()
{
    records_->bookInput(5, false);
    // With no token the increments are still emptied, yet no request is made.
    uploads_->uploadRecord(ResultValues(), false);
    QCOMPARE(records_->runCounters().characters, 0);
    QCoreApplication::processEvents();
    QVERIFY(exchange_.requests.isEmpty());
}

void TestUploadService::acceptedResultTurnsFirstSubmitAndLinksTheRanking()
{
    OnlineValues &o = onlineValues();
    o.token = QStringLiteral("tok");
    o.challengeFlag = QStringLiteral("2");
    o.challengeWinner = QStringLiteral("李四");
    o.publisherMode = QStringLiteral("挑战");
    QSignalSpy replied(uploads_.get(), &UploadService::resultReplied);
    // Two replies are queued, one for each manual upload in this test.
    exchange_.reply(0, QStringLiteral("成绩上传成功！"));
    exchange_.reply(0, QStringLiteral("成绩上传成功！"));
    const UploadState state = finished(uploads_->baseState());
    uploads_->manualUpload(state, ResultValues());
    settle();
    // The first accepted upload sends isFirstSubmit "1" and then flips firstSubmit to "0". It also
    // resets the challenge flag, winner and publisher mode and sets uploadAllowed.
    QCOMPARE(field(exchange_.requests.at(0), "isFirstSubmit"), QStringLiteral("1"));
    QCOMPARE(field(exchange_.requests.at(0), "groupNumber"), QStringLiteral("123456"));
    QCOMPARE(o.firstSubmit, QStringLiteral("0"));
    QCOMPARE(o.challengeFlag, QStringLiteral("0"));
    QVERIFY(o.challengeWinner.isEmpty());
    QCOMPARE(o.publisherMode, QStringLiteral("发文"));
    QVERIFY(o.uploadAllowed);
    QCOMPARE(replied.first().at(0).toBool(), true);
    const QString notice = notices_->last().at(0).toString();
    // The success notice is the server's message followed by the ranking link for group 123456.
    QVERIFY(notice.startsWith(
        QStringLiteral("成绩上传成功！<a href='http://h/index.php/Rank/groupCompetitionRank?")));
    QVERIFY(notice.endsWith(QStringLiteral("&groupNumber=123456'>查看排行</a> ")));

    // The second upload sends "0", and resultReplied now carries false.
    uploads_->manualUpload(finished(uploads_->baseState()), ResultValues());
    settle();
    QCOMPARE(field(exchange_.requests.at(1), "isFirstSubmit"), QStringLiteral("0"));
    QCOMPARE(replied.last().at(0).toBool(), false);
}

void TestUploadService::failedResultTransferChangesNothing()
{
    onlineValues().token = QStringLiteral("tok");
    onlineValues().challengeFlag = QStringLiteral("2");
    // On a transfer failure one request goes out, yet no notice is shown and neither the challenge
    // flag nor firstSubmit changes.
    exchange_.fail();
    uploads_->automaticUpload(finished(uploads_->baseState()), ResultValues());
    settle();
    QCOMPARE(exchange_.requests.size(), 1);
    QCOMPARE(notices_->size(), 0);
    QCOMPARE(onlineValues().challengeFlag, QStringLiteral("2"));
    QCOMPARE(onlineValues().firstSubmit, QStringLiteral("1"));
}

void TestUploadService::refusedUploadSendsNothing()
{
    onlineValues().token = QStringLiteral("tok");
    // Segment 5 is a local text, so the manual path refuses before any request and shows the
    // conditions notice for 1000 ms.
    onlineValues().segmentNumber = 5;
    uploads_->manualUpload(finished(uploads_->baseState()), ResultValues());
    QCoreApplication::processEvents();
    QVERIFY(exchange_.requests.isEmpty());
    QCOMPARE(notices_->last().at(0).toString(), QStringLiteral("上传成绩条件：跟打发文中系统文本并全文发文"));
    QCOMPARE(notices_->last().at(1).toInt(), 1000);
}

void TestUploadService::uploadjl()
{
    QSignalSpy errors(uploads_.get(), &UploadService::errorBox);
    // Without a token only an error box is raised and nothing is sent. With a token the increments
    // go to incrUserRecord and the server text is shown for 1000 ms.
    uploads_->uploadjl();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).toString(),
             QStringLiteral("请先登录！（软件最大化后点击顶部菜单右侧登录按钮）"));
    onlineValues().token = QStringLiteral("tok");
    exchange_.reply(0, QStringLiteral("上传成功！"));
    uploads_->uploadjl();
    settle();
    QCOMPARE(notices_->last().at(0).toString(), QStringLiteral("上传成功！"));
    QCOMPARE(notices_->last().at(1).toInt(), 1000);
    QCOMPARE(exchange_.paths(), QStringList{"/Api/User/incrUserRecord"});
}

void TestUploadService::incrementsThatDidNotArriveGoWithTheNextUpload()
{
    onlineValues().token = QStringLiteral("tok");
    records_->bookInput(12, false);
    records_->bookSession(30, 12, 9.5);
    // The transfer fails: no success is announced and nothing is lost.
    exchange_.fail();
    // The failed transfer gives the increments back: 12 characters and 30 keys are counted again.
    uploads_->uploadjl();
    settle();
    QCOMPARE(notices_->last().at(0).toString(), QStringLiteral("网络错误！"));
    QCOMPARE(records_->runCounters().characters, 12);
    QCOMPARE(records_->runCounters().keys, 30);
    // The service refuses them: its message is shown, and they are not sent again.
    records_->bookInput(3, false);
    exchange_.reply(1, QStringLiteral("打字记录数据异常！"));
    uploads_->uploadjl();
    settle();
    QCOMPARE(notices_->last().at(0).toString(), QStringLiteral("打字记录数据异常！"));
    QCOMPARE(field(exchange_.requests.at(1), "incrDailyRecord"), QStringLiteral("15"));
    QCOMPARE(field(exchange_.requests.at(1), "incrTotalKeystrokes"), QStringLiteral("30"));
    QCOMPARE(records_->runCounters().characters, 0);
    // A record upload that fails gives its increments back too.
    records_->bookInput(4, false);
    exchange_.fail();
    uploads_->uploadRecord(ResultValues(), false);
    settle();
    QCOMPARE(records_->runCounters().characters, 4);
}

void TestUploadService::logKeptUntilAccepted()
{
    const QString path = dir_.filePath(QStringLiteral("log.txt"));
    // QVERIFY inside a lambda returns only from the lambda, so a failed open here is reported
    // without ending the test function.
    auto write = [&path](const QByteArray &text, QIODevice::OpenMode mode) {
        QFile f(path);
        QVERIFY(f.open(mode));
        f.write(text);
    };
    // CRLF text is sent byte for byte as the content field, and after a failed transfer the file
    // stays.
    write("Debug: one\r\n", QIODevice::WriteOnly);
    exchange_.fail();
    uploads_->uploadLog(path);
    settle();
    QCOMPARE(field(exchange_.requests.first(), "content"), QStringLiteral("Debug: one\r\n"));
    QVERIFY(QFile::exists(path));

    exchange_.reply(0, QStringLiteral("日志上传成功！"));
    uploads_->uploadLog(path);
    // Text appended while the upload is pending survives the acceptance: only the part that was
    // sent is removed from the file.
    write("Debug: two\r\n", QIODevice::Append); // written while the upload is on its way
    settle();
    QFile rest(path);
    QVERIFY(rest.open(QIODevice::ReadOnly));
    QCOMPARE(rest.readAll(), QByteArray("Debug: two\r\n"));
    rest.close();

    exchange_.reply(0, QStringLiteral("日志上传成功！"));
    // Once the remaining text is accepted the file is deleted. A further call on a missing file
    // makes no request, so the count stays at 3.
    uploads_->uploadLog(path);
    settle();
    QVERIFY(!QFile::exists(path));
    uploads_->uploadLog(path);
    QCoreApplication::processEvents();
    QCOMPARE(exchange_.requests.size(), 3);
}

void TestUploadService::sendToWebGroup()
{
    // Without a token only the login notice is shown, with duration -1.
    uploads_->sendToWebGroup(QStringLiteral("第1段 速度80"));
    QCOMPARE(notices_->last().at(0).toString(), QStringLiteral("请先登录"));
    QCOMPARE(notices_->last().at(1).toInt(), -1);
    onlineValues().token = QStringLiteral("tok");
    // Three replies are queued for three sends: success, a transfer failure and a reply with code
    // 2.
    exchange_.reply(0, QStringLiteral("已发送到墨竹中文网！"));
    exchange_.fail();
    exchange_.reply(2, QStringLiteral("?"));
    uploads_->sendToWebGroup(QStringLiteral("第1段 速度80"));
    settle();
    QCOMPARE(field(exchange_.requests.first(), "resultText"), QStringLiteral("第1段 速度80"));
    QCOMPARE(notices_->last().at(0).toString(), QStringLiteral("已发送到墨竹中文网！"));
    uploads_->sendToWebGroup(QStringLiteral("x"));
    settle();
    QCOMPARE(notices_->last().at(0).toString(), QStringLiteral("网络错误！"));
    const int before = notices_->size();
    // A reply with code 2 adds no notice at all.
    uploads_->sendToWebGroup(QStringLiteral("x"));
    settle();
    QCOMPARE(notices_->size(), before);
}

QTEST_GUILESS_MAIN(TestUploadService)
#include "tst_uploadservice.moc"
