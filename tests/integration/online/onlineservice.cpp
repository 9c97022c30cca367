// The online client against a real mozhu-server process on a free loopback port.
#include "core/app/atomicfile.h"
#include "core/app/loghandler.h"
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/accountservice.h"
#include "core/online/competitiondetails.h"
#include "core/online/competitionservice.h"
#include "core/online/httpapi.h"
#include "core/online/myapp.h"
#include "core/online/onlinetexts.h"
#include "core/online/onlinevalues.h"
#include "core/online/servicereply.h"
#include "core/online/updatedownload.h"
#include "core/online/updaterules.h"
#include "core/online/uploadservice.h"
#include "core/online/voicetyping.h"
#include "core/session/systemclock.h"
#include "core/text/eventloopwaiter.h"
#include "core/text/textloader.h"
#include "fakes/fakemessageboxes.h"
#include "fakes/faketextsink.h"
#include "fakes/fakewaiter.h"
#include "fakes/sessionrig.h"
#include "gui/main/espeakvoice.h"
#include "gui/main/qtaudioplayer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The one account that initTestCase registers and every later test reuses. The password holds "&"
// and "=", so a login only succeeds if form encoding keeps it as one value. The user name is
// non-ASCII, so it must survive percent-encoding and show on the ranking pages.
const QString kUser = QStringLiteral("竹友");
const QString kPassword = QStringLiteral("pass&word=1");

/// The last notice of a spy on titleNotice.
QString lastNotice(const QSignalSpy &spy)
{
    // Each recorded emission keeps its arguments, and the notice text is argument 0 of the latest
    // one. An empty spy yields an empty string, so callers can compare or print it without
    // checking the size first.
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

/// Waits for the next second of the request timestamps: the service answers a repeated request
/// that changes something (the same pairs within one second) as a replay.
void waitForNextSecond()
{
    // Polls in 50 ms steps with QTest::qWait, which keeps the event loop running so pending
    // replies are still processed. The loop ends as soon as the whole-second counter moves, at
    // most about one second later.
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    while (QDateTime::currentSecsSinceEpoch() == start)
        QTest::qWait(50);
}

// Unlike lastNotice, scans every recorded emission, for checks where other notices may follow the
// one looked for; an empty spy gives false.
bool noticed(const QSignalSpy &spy, const QString &text)
{
    for (const QList<QVariant> &n : spy) {
        if (n.at(0).toString() == text)
            return true;
    }
    return false;
}

/// A text sink whose loads also reach a typing session, as the main window's do.
class SessionTextSink : public FakeTextSink
{
public:
    // Holds the session by reference, so the session must outlive the sink; the tests declare the
    // rig before the sink, which guarantees this.
    SessionTextSink(QStringList *log, TypingSession &session)
        : FakeTextSink(log)
        , session_(session)
    {
    }
    void loadSegment(int segment, const QString &title, const QString &content) override
    {
        // Forwards to both: the fake keeps its log and recorded title, text and segment, and the
        // session gets the same segment, so currentText afterwards reflects exactly what the
        // loader installed.
        FakeTextSink::loadSegment(segment, title, content);
        session_.loadText(segment, title, content);
    }
    void setCertified(bool certified) override
    {
        // Mirrors certification into the session as well, so clearing it on the sink, as the cup
        // test does before getTextInfo, also clears it on the session.
        FakeTextSink::setCertified(certified);
        session_.setCertified(certified);
    }

private:
    TypingSession &session_;
};

/// The main window's answers to the session's completion calls, over the real upload service.
class UploadingHooks : public SessionHooks
{
public:
    // Routes each completion callback the session makes to the upload service or to the shared
    // onlineValues(), the way the main window does. Both references must outlive the hooks; the
    // tests declare the rig first for that.
    UploadingHooks(UploadService &uploads, TypingSession &session)
        : uploads_(uploads)
        , session_(session)
    {
    }
    void textInstalled() override { UploadService::noteCurrentText(session_.currentText()); }
    // A reset marks the next upload as a first submission with "1"; the typed-text tests expect
    // "0" after a successful upload, which shows the upload consumed it.
    void sessionReset() override { onlineValues().firstSubmit = QStringLiteral("1"); }
    void uploadRecord(bool systemText) override { uploads_.uploadRecord(session_, systemText); }
    void allowResultUpload() override { onlineValues().uploadAllowed = true; }
    void autoUploadCheck() override { uploads_.uploadResult(session_, false); }

private:
    UploadService &uploads_;
    TypingSession &session_;
};

} // namespace

// QtTest runs the private slots in declaration order, and the tests build on each other. The login
// made in loginRefusedThenAccepted is used later on. stoppedServiceKeepsTheAccount terminates the
// service, and the last test relies on that, so reordering the declarations breaks them.
class TestOnlineService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loginRefusedThenAccepted();
    void baseInformationAfterLogin();
    void typedRandomTextIsInTheRanking();
    void uploadedResultIsInTheRanking();
    void typedCupTextIsInTheCupRanking();
    void webGroupRoundTrip();
    void logoutEndsTheSessionOnTheService();
    void rejectedTokenLogsOut();
    void logSentAtCloseIsTakenWithOrWithoutSession();
    void listenAndTypeSpeaksTheText();
    void announcedPackageIsCheckedOnDownload();
    // Declared after stoppedServiceKeepsTheAccount, so it runs with the service process already
    // ended.
    void stoppedServiceKeepsTheAccount();
    void listenAndTypeSpeaksOfflineWithoutTheService();

private:
    bool startService(QString *error);
    QByteArray get(const QUrl &url, int *status = nullptr);
    /// The page behind the ranking link at the end of notice, with its HTTP status.
    QString rankingPage(const QString &notice, int *status);
    QByteArray postForm(const QUrl &url, const QByteArray &form, int *status);
    void settle(QObject *owner);
    /// Enters listen-and-type on text with the window's real media player (a null audio sink in
    /// the tests) and waits until the player has loaded the audio; the voice typing's notices are
    /// returned in notices.
    void listenAndType(const QString &text, bool withOfflineVoice, QStringList *notices, QString *played);

    // Holds the service's database and data folder, the client's INI file, the text folder and the
    // sound folder; everything is removed with the test object.
    QTemporaryDir dir_;
    // Started once in initTestCase; stopped either by stoppedServiceKeepsTheAccount or, if still
    // running, by cleanupTestCase.
    QProcess service_;
    // Parsed from the service's startup line; stays 0 until startService succeeds.
    int port_ = 0;
    // records_ takes *store_ by reference, so store_ is declared first and therefore destroyed
    // after records_.
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<TypingRecords> records_;
    SystemClock clock_;
    // account_ and uploads_ are reset explicitly in cleanupTestCase, before the service process is
    // stopped.
    std::unique_ptr<AccountService> account_;
    std::unique_ptr<UploadService> uploads_;
    // Used only for the test's own requests (registration and ranking pages), apart from the
    // client's HttpAPI objects.
    QNetworkAccessManager web_;
};

// Starts the server with port 0 so the system picks a free port, then reads stdout until the
// listening line reveals which one. Returns false with error filled on any failure.
bool TestOnlineService::startService(QString *error)
{
    const QString program = qEnvironmentVariable("MZ_SERVER");
    // With MZ_SERVER unset, initTestCase fails with this message and nothing is started.
    if (program.isEmpty()) {
        *error = QStringLiteral("MZ_SERVER names no service program");
        return false;
    }
    // The data folder must exist before start; announcedPackageIsCheckedOnDownload later writes
    // data/downloads inside it for the service to serve.
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    service_.setProgram(program);
    service_.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                           dir_.filePath(QStringLiteral("mozhu.sqlite")), QStringLiteral("--data"),
                           dir_.filePath(QStringLiteral("data"))});
    // The server's stderr goes to the test's stderr, while stdout stays readable here for the port
    // line.
    service_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service_.start();
    if (!service_.waitForStarted(10000)) {
        *error = service_.errorString();
        return false;
    }
    // "mozhu-server: listening on http://127.0.0.1:PORT/ (…)"
    const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
    // Output is accumulated and the whole buffer re-matched each round, because the listening line
    // can arrive split across reads.
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && service_.state() == QProcess::Running) {
        service_.waitForReadyRead(500);
        out += service_.readAllStandardOutput();
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(out));
        if (m.hasMatch()) {
            port_ = m.captured(1).toInt();
            return true;
        }
    }
    *error = QStringLiteral("the service did not report its port: ") + QString::fromUtf8(out);
    return false;
}

QByteArray TestOnlineService::get(const QUrl &url, int *status)
{
    // Waits up to 20 seconds for finished. On a timeout there is no status attribute, so toInt
    // gives 0, which fails the callers' comparison with 200.
    QNetworkReply *reply = web_.get(QNetworkRequest(url));
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(20000);
    // status is optional here, unlike postForm where it is always written.
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // deleteLater frees the reply on a later event-loop turn rather than while it is still
    // referenced by the spy.
    reply->deleteLater();
    return body;
}

QByteArray TestOnlineService::postForm(const QUrl &url, const QByteArray &form, int *status)
{
    QNetworkRequest request(url);
    // The form body goes out as given, so the caller must percent-encode each value.
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = web_.post(request, form);
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(20000);
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

QString TestOnlineService::rankingPage(const QString &notice, int *status)
{
    // Expects the link to close the notice, followed by one space. A notice of another shape
    // returns an empty page and leaves status untouched, so callers start status at 0 and their
    // comparison with 200 fails.
    const QRegularExpression href(QStringLiteral("<a href='([^']+)'>查看排行</a> $"));
    const QRegularExpressionMatch m = href.match(notice);
    if (!m.hasMatch())
        return QString();
    return QString::fromUtf8(get(QUrl(m.captured(1)), status));
}

void TestOnlineService::settle(QObject *owner)
{
    // Runs the event loop for up to 20 seconds until owner has no HttpAPI children. The tests
    // treat this as the sign that the requests they started were answered, as in
    // uploadedResultIsInTheRanking, where the callback deletes its own HttpAPI.
    QTRY_VERIFY_WITH_TIMEOUT(owner->findChildren<HttpAPI *>().isEmpty(), 20000);
}

void TestOnlineService::initTestCase()
{
    QVERIFY(dir_.isValid());
    QString error;
    QVERIFY2(startService(&error), qPrintable(error));
    // The client is pointed at the started server before any service object exists. onlineValues()
    // is then cleared, so no earlier token counts as a login.
    settings().ServiceUrl = QStringLiteral("http://127.0.0.1:%1").arg(port_);
    onlineValues() = OnlineValues();
    // The client's records live in an INI file in the temporary folder, so the tests can read
    // MzConfig keys from it directly.
    store_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("MZ.conf")), QSettings::IniFormat);
    records_ = std::make_unique<TypingRecords>(*store_);
    records_->load(QDate::currentDate());
    account_ = std::make_unique<AccountService>(*records_, clock_);
    account_->setWindowReady(true);
    uploads_ = std::make_unique<UploadService>(*records_);

    // The account is made through the site's registration form, as a user would.
    int status = 0;
    // Each value is percent-encoded: "&" becomes %26 and "=" becomes %3D, so the body keeps
    // exactly three fields. The non-ASCII user name travels as UTF-8 percent escapes.
    const QByteArray form = "username=" + QUrl::toPercentEncoding(kUser) +
                            "&password=" + QUrl::toPercentEncoding(kPassword) +
                            "&password2=" + QUrl::toPercentEncoding(kPassword);
    postForm(QUrl(HttpAPI::siteRoot() + QStringLiteral("/register")), form, &status);
    // Only the status is checked; the registration page's body is not read.
    QCOMPARE(status, 200);
}

void TestOnlineService::cleanupTestCase()
{
    // The services go first, then the server is stopped if no test already did. Finally the global
    // settings and online values are put back to their defaults.
    uploads_.reset();
    account_.reset();
    if (service_.state() == QProcess::Running) {
        service_.terminate();
        service_.waitForFinished(10000);
    }
    settings() = Settings();
    onlineValues() = OnlineValues();
}

void TestOnlineService::loginRefusedThenAccepted()
{
    // The size check right after the first attempt shows one login gives exactly one loginReplied.
    // Argument 0 is the outcome, and argument 1 is the service's message.
    QSignalSpy replied(account_.get(), &AccountService::loginReplied);
    account_->login(kUser, QStringLiteral("wrong"));
    settle(account_.get());
    QCOMPARE(replied.size(), 1);
    QCOMPARE(replied.last().at(0).toInt(), int(AccountService::LoginRefused));
    QCOMPARE(replied.last().at(1).toString(), QStringLiteral("用户名或密码错误！"));
    // A refused login leaves no token, so loggedIn() stays false until the second attempt.
    QVERIFY(onlineValues().token.isEmpty());

    // "&" and "=" inside the password travel as one value and the signature still matches.
    account_->login(kUser, kPassword);
    settle(account_.get());
    QCOMPARE(replied.last().at(0).toInt(), int(AccountService::LoginAccepted));
    QVERIFY(!onlineValues().token.isEmpty());
    QCOMPARE(onlineValues().userName, kUser);
    // The token is persisted under MzConfig/Token, while MzConfig/CurrentUserPwd must stay absent.
    QCOMPARE(store_->value(QStringLiteral("MzConfig/Token")).toString(), onlineValues().token);
    QVERIFY(!store_->contains(QStringLiteral("MzConfig/CurrentUserPwd")));
}

void TestOnlineService::baseInformationAfterLogin()
{
    QVERIFY(onlineValues().loggedIn());
    QSignalSpy notices(account_.get(), &AccountService::titleNotice);
    QSignalSpy loginText(account_.get(), &AccountService::loginActionTextChanged);
    QSignalSpy signAction(account_.get(), &AccountService::signActionChanged);
    // Called directly with "1". The checks after settle show the base information arrived (isLogin
    // 1), the greeting and sign-in action were set, and notices were posted.
    account_->loginRecv(QStringLiteral("1"));
    settle(account_.get());
    QCOMPARE(account_->baseInfo().isLogin, 1);
    QCOMPARE(account_->greeting(), QStringLiteral("欢迎您，") + kUser);
    QCOMPARE(loginText.last().at(0).toString(), QStringLiteral("欢迎您，") + kUser);
    // signActionChanged carries (enabled, label), compared here as one variant list.
    QCOMPARE(signAction.last(), (QList<QVariant>{true, QStringLiteral("签到")}));
    QVERIFY(noticed(notices, QStringLiteral("登录成功！")));
    QVERIFY2(lastNotice(notices).contains(QStringLiteral("参与打字活动</a>")),
             qPrintable(lastNotice(notices)));

    // Sign-in once a day: the action turns to "已签到", a second one is refused with the service's words.
    account_->signIn();
    settle(account_.get());
    QCOMPARE(signAction.last(), (QList<QVariant>{true, QStringLiteral("已签到")}));
    // A second press within the same second is the same request and refused as a replay; the
    // day's refusal is what a later press meets.
    waitForNextSecond();
    account_->signIn();
    settle(account_.get());
    // The second press falls into a new second, so it is not a replay; the service then refuses it
    // for the day, and only the last notice is read.
    QCOMPARE(lastNotice(notices), QStringLiteral("今天已经签到过了！"));

    // Asked for the status, the next reply shows the status line.
    QVERIFY(account_->loginAction());
    settle(account_.get());
    // The status line begins with the points label and, for this account, ends with a win rate of
    // 0.00%.
    QVERIFY2(lastNotice(notices).startsWith(QStringLiteral("积分：")), qPrintable(lastNotice(notices)));
    QVERIFY(lastNotice(notices).endsWith(QStringLiteral("胜率：0.00%")));
}

void TestOnlineService::typedRandomTextIsInTheRanking()
{
    QVERIFY(onlineValues().loggedIn());
    // The rig supplies a session on a controllable clock plus a fake clipboard and random source.
    // Hooks are set before any text loads, so textInstalled sees the service's text.
    SessionRig rig;
    rig.start();
    UploadingHooks hooks(*uploads_, *rig.session);
    rig.session->setHooks(&hooks);

    // "随机文本" installs the service's text as a certified segment 1.
    QStringList log;
    SessionTextSink sink(&log, *rig.session);
    FakeWaiter waiter(&log);
    TextLoader loader(sink, rig.clipboard, waiter, rig.random, dir_.filePath(QStringLiteral("文章")));
    OnlineTexts texts(loader, sink, rig.clipboard);
    // The text reaches the session only through SessionTextSink's forwarding, so currentText below
    // shows what the service sent.
    texts.getRandomText();
    settle(&texts);
    const CurrentText text = rig.session->currentText();
    QVERIFY2(!text.fullText.isEmpty(), qPrintable(log.join('\n')));
    QCOMPARE(text.segment, 1);
    QVERIFY(text.certified);
    QVERIFY(onlineValues().certified);
    QCOMPARE(onlineValues().currentTitle, text.title);

    // Typed without an error in one minute: the first input starts the clock, the tick ends the session.
    QSignalSpy notices(uploads_.get(), &UploadService::titleNotice);
    // The first committed character starts the session. Advancing the rig clock by 60000 - 93 ms
    // then fixes the elapsed time, so the speed is deterministic.
    rig.commit(text.fullText.left(1));
    rig.clock.advance(60000 - 93);
    for (int i = 1; i < text.fullText.size(); ++i) {
        // Each remaining character gets the same two key events and is then committed on its own,
        // matching the text exactly so wrongCount stays 0.
        rig.keys({65, 32});
        rig.commit(text.fullText.mid(i, 1));
    }
    // The session ends on a clock tick after the last character, not on the commit. Finishing runs
    // the hooks, which upload through uploads_.
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
    QCOMPARE(rig.session->wrongCount(), 0);
    // The upload requests belong to uploads_, so settle waits on it rather than on the texts or
    // the rig.
    settle(uploads_.get());

    const QString notice = lastNotice(notices);
    QVERIFY2(notice.startsWith(QStringLiteral("成绩上传成功！")), qPrintable(notice));
    // A successful upload turns the "1" set by sessionReset into "0".
    QCOMPARE(onlineValues().firstSubmit, QStringLiteral("0"));
    int status = 0;
    const QString page = rankingPage(notice, &status);
    QCOMPARE(status, 200);
    // The page shows the title HTML-escaped, so the check escapes it too.
    QVERIFY2(page.contains(text.title.toHtmlEscaped()), qPrintable(page.left(400)));
    QVERIFY(page.contains(kUser));
    // The ranking page must show the same speed string the session computed.
    QVERIFY2(page.contains(rig.session->finalSpeed()), qPrintable(rig.session->finalSpeed()));
}

void TestOnlineService::typedCupTextIsInTheCupRanking()
{
    QVERIFY(onlineValues().loggedIn());
    SessionRig rig;
    rig.start();
    UploadingHooks hooks(*uploads_, *rig.session);
    rig.session->setHooks(&hooks);
    QStringList log;
    SessionTextSink sink(&log, *rig.session);
    FakeWaiter waiter(&log);
    TextLoader loader(sink, rig.clipboard, waiter, rig.random, dir_.filePath(QStringLiteral("文章")));
    FakeMessageBoxes boxes;
    boxes.questionAnswer = false;
    // boxes answers every question with false, so the one question asked is recorded but declined.
    CompetitionService competitions(loader, sink, boxes, account_->baseInfo(), [] { return true; });
    QSignalSpy competitionNotices(&competitions, &CompetitionService::titleNotice);

    // "载入墨竹杯赛文" installs the day's cup text as a certified segment 99999.
    competitions.getNormalCompetitionText();
    settle(&competitions);
    const CurrentText text = rig.session->currentText();
    QVERIFY2(!text.fullText.isEmpty(), qPrintable(log.join('\n') + lastNotice(competitionNotices)));
    // The cup text arrives as segment 99999, titled with the competition name from the details the
    // service sent.
    QCOMPARE(text.segment, 99999);
    QCOMPARE(text.title, competitions.details().name);
    QVERIFY(text.certified);
    QVERIFY(!competitions.details().period.isEmpty());
    // The period from the details is copied into onlineValues(); the same period later appears in
    // the ranking link as swnum=.
    QCOMPARE(onlineValues().competitionPeriod, competitions.details().period);
    QCOMPARE(sink.toolTip, QStringLiteral("比赛认证段"));
    QCOMPARE(boxes.questions, QStringList{QStringLiteral("是否播放榜首BGM？")});

    // The service also confirms the same text when it comes back through a chat.
    sink.setCertified(false);
    // Certification was cleared just before, so only getTextInfo's reply can set it back.
    competitions.getTextInfo();
    settle(&competitions);
    QVERIFY(sink.isCertified());

    QSignalSpy notices(uploads_.get(), &UploadService::titleNotice);
    rig.commit(text.fullText.left(1));
    rig.clock.advance(60000 - 93);
    for (int i = 1; i < text.fullText.size(); ++i) {
        rig.keys({65, 32});
        rig.commit(text.fullText.mid(i, 1));
    }
    rig.clock.tick();
    QVERIFY(rig.session->isFinished());
    settle(uploads_.get());

    // The ranking link names the cup period, and the cup ranking lists the result.
    const QString notice = lastNotice(notices);
    QVERIFY2(notice.startsWith(QStringLiteral("成绩上传成功！")), qPrintable(notice));
    // Unlike the random-text upload, this link carries swnum=<period>, so the page fetched is the
    // cup ranking.
    QVERIFY2(notice.contains(QStringLiteral("swnum=") + competitions.details().period), qPrintable(notice));
    int status = 0;
    const QString page = rankingPage(notice, &status);
    QCOMPARE(status, 200);
    QVERIFY2(page.contains(kUser), qPrintable(page.left(400)));
    QVERIFY2(page.contains(rig.session->finalSpeed()), qPrintable(rig.session->finalSpeed()));
}

void TestOnlineService::uploadedResultIsInTheRanking()
{
    QVERIFY(onlineValues().loggedIn());
    // A text of the service, as the random-text loader would install it.
    QString name, content;
    // Parented to uploads_ so that settle(uploads_) waits for it. The callback deletes it after
    // reading the reply, which is what lets settle finish.
    auto *api = new HttpAPI(uploads_.get());
    api->getRandomText([&](bool ok, ReplyList replies) {
        const ServiceReply reply = ServiceReply::from(ok, replies);
        // The reply's msg is itself a JSON string. name and content stay empty if it does not
        // parse, and the isEmpty check below catches that.
        const QJsonObject data = myApp::QStringToJson(reply.msg);
        name = data.value(QStringLiteral("name")).toString();
        content = data.value(QStringLiteral("content")).toString();
        api->deleteLater();
    });
    settle(uploads_.get());
    QVERIFY(!name.isEmpty());

    // Fills the online values by hand, as the loader and session would. They use segment 9999, an
    // uncertified text, and a finish time of the current epoch second.
    OnlineValues &o = onlineValues();
    o.currentTitle = name;
    o.currentContent = content;
    o.segmentNumber = 9999;
    o.certified = false;
    o.finishTime = QString::number(QDateTime::currentSecsSinceEpoch());
    ResultValues values;
    // Above any speed typed before on the same text: the page lists a typist's best result.
    values.speed = QStringLiteral("1888.88");
    values.keystrokes = QStringLiteral("5.55");
    values.maChang = QStringLiteral("3.75");
    // wordNum and both state counts use content.size(), so the upload reports the whole text as
    // typed.
    values.wordNum = QString::number(content.size());
    values.wrongNum = QStringLiteral("0");
    values.typingTime = QStringLiteral("01:00.000");

    // Starts from the service's base state; the fields set below describe a finished session over
    // the whole text.
    UploadState state = uploads_->baseState();
    state.typedCount = int(content.size());
    state.textLength = int(content.size());
    state.sessionEnded = true;
    state.liveSpeedText = values.speed;
    state.speed = values.speed;

    QSignalSpy notices(uploads_.get(), &UploadService::titleNotice);
    // The record is sent first and the automatic upload second; only the notice of the result
    // upload is checked.
    uploads_->uploadRecord(values, false);
    uploads_->automaticUpload(state, values);
    settle(uploads_.get());
    const QString notice = lastNotice(notices);
    QVERIFY2(notice.startsWith(QStringLiteral("成绩上传成功！<a href='")), qPrintable(notice));
    QCOMPARE(o.firstSubmit, QStringLiteral("0"));

    // Same link pattern as rankingPage, matched inline here.
    const QRegularExpression href(QStringLiteral("<a href='([^']+)'>查看排行</a> $"));
    const QRegularExpressionMatch m = href.match(notice);
    QVERIFY(m.hasMatch());
    int status = 0;
    const QString page = QString::fromUtf8(get(QUrl(m.captured(1)), &status));
    QCOMPARE(status, 200);
    QVERIFY2(page.contains(name), qPrintable(page.left(400)));
    QVERIFY(page.contains(kUser));
    QVERIFY(page.contains(QStringLiteral("1888.88")));
}

void TestOnlineService::webGroupRoundTrip()
{
    QVERIFY(onlineValues().loggedIn());
    // A segment sent to the web group comes back as the group's text.
    onlineValues().currentTitle = QStringLiteral("竹石");
    // The group format is a title line, a text line, and a closing marker carrying segment 6;
    // loading it back must yield these three parts.
    const QString segment = QStringLiteral("竹石\n咬定青山不放松，立根原在破岩中。\n-----第6段-余0字");
    QSignalSpy sentNotices(uploads_.get(), &UploadService::titleNotice);
    uploads_->sendToWebGroup(segment);
    settle(uploads_.get());
    QCOMPARE(lastNotice(sentNotices), QStringLiteral("已发送到墨竹中文网！"));

    QStringList log;
    // A plain FakeTextSink with its own fakes is enough here, since nothing is typed; only the
    // loaded title, text and segment are checked.
    FakeTextSink sink(&log);
    FakeClipboard clipboard;
    FakeWaiter waiter(&log);
    FakeRandom random;
    TextLoader loader(sink, clipboard, waiter, random, dir_.filePath(QStringLiteral("文章")));
    OnlineTexts texts(loader, sink, clipboard);
    QSignalSpy notices(&texts, &OnlineTexts::titleNotice);
    texts.loadTextFromWebGroup();
    settle(&texts);
    // Any notice from the loader counts as a failure and is printed as its reason.
    QVERIFY2(notices.isEmpty(), qPrintable(lastNotice(notices)));
    QCOMPARE(sink.title(), QStringLiteral("竹石"));
    QCOMPARE(sink.fullText(), QStringLiteral("咬定青山不放松，立根原在破岩中。"));
    QCOMPARE(sink.segmentNumber(), 6);
}

void TestOnlineService::logoutEndsTheSessionOnTheService()
{
    QVERIFY(onlineValues().loggedIn());
    const QString token = onlineValues().token;
    // The token is already empty before settle, so the local logout happens at once; settle then
    // waits for the service's part.
    account_->regAction();
    QVERIFY(onlineValues().token.isEmpty());
    settle(account_.get());

    // A copy of the old token is worth nothing now: the service logs its bearer out.
    onlineValues().token = token;
    QSignalSpy notices(account_.get(), &AccountService::titleNotice);
    // With the stale token, getBaseInfo meets the service's refusal. The client treats that as a
    // logout: the logout notice appears and the token is emptied again.
    account_->getBaseInfo();
    settle(account_.get());
    QVERIFY(noticed(notices, QStringLiteral("退出成功！")));
    QVERIFY(onlineValues().token.isEmpty());

    // Moves to a new second so the re-login is not answered as a replay.
    waitForNextSecond();
    account_->login(kUser, kPassword);
    settle(account_.get());
    QVERIFY(onlineValues().loggedIn());
}

void TestOnlineService::rejectedTokenLogsOut()
{
    // A made-up token is saved to the store as well, so the check below can see the store cleared
    // too.
    onlineValues().token = QStringLiteral("0123456789abcdef-not-a-token");
    account_->saveAccount();
    QSignalSpy notices(account_.get(), &AccountService::titleNotice);
    account_->getBaseInfo();
    settle(account_.get());
    QVERIFY(noticed(notices, QStringLiteral("退出成功！")));
    QVERIFY(onlineValues().token.isEmpty());
    // The stored token is emptied too, so a restart would not reuse the rejected token.
    QVERIFY(store_->value(QStringLiteral("MzConfig/Token")).toString().isEmpty());

    // Log in again for the last test.
    waitForNextSecond();
    account_->login(kUser, kPassword);
    settle(account_.get());
    QVERIFY(onlineValues().loggedIn());
}

// The log goes to the service at close as it is, up to the program's own cap, logged in or not;
// the service's answer is what lets the program drop the lines it sent.
void TestOnlineService::logSentAtCloseIsTakenWithOrWithoutSession()
{
    QVERIFY(onlineValues().loggedIn());
    const QString path = dir_.filePath(QStringLiteral("closing.log"));
    // A fixed time makes every line the same length, so the fill below is exact.
    const QDateTime when(QDate(2026, 1, 1), QTime(8, 0));
    const QByteArray line =
        (LogHandler::formatLine(QtDebugMsg, "mzwindow.cpp", 12, QStringLiteral("关闭窗口"), when) +
         QStringLiteral("\r\n"))
            .toUtf8();
    QByteArray full;
    // Appends while the next line still fits, giving the largest whole number of lines within
    // LogHandler::maxBytes. For example, a 100-byte line and a 1000-byte cap give 10 lines of
    // exactly 1000 bytes.
    while (full.size() + line.size() <= LogHandler::maxBytes)
        full += line;
    const QString token = onlineValues().token;
    // Each round writes the file atomically before uploading. The file being gone after settle
    // shows the service answered and the program removed it.
    for (const bool session : {true, false}) {
        QVERIFY(AtomicFile::write(path, session ? full : line + line));
        onlineValues().token = session ? token : QString();
        uploads_->uploadLog(path);
        settle(uploads_.get());
        QVERIFY2(!QFile::exists(path), session ? "with a session" : "without a session");
    }
    // Restores the token so later tests still count as logged in.
    onlineValues().token = token;
}

void TestOnlineService::stoppedServiceKeepsTheAccount()
{
    // After termination, getBaseInfo fails at the network level. The first notice is the network
    // error with 1500 as its second argument. Unlike a rejected token, the token must stay both in
    // memory and in the store.
    const QString token = onlineValues().token;
    QVERIFY(!token.isEmpty());
    service_.terminate();
    QVERIFY(service_.waitForFinished(10000));
    QSignalSpy notices(account_.get(), &AccountService::titleNotice);
    account_->getBaseInfo();
    settle(account_.get());
    QCOMPARE(notices.first().at(0).toString(), QStringLiteral("网络错误！"));
    QCOMPARE(notices.first().at(1).toInt(), 1500);
    QVERIFY(!noticed(notices, QStringLiteral("退出成功！")));
    QCOMPARE(onlineValues().token, token);
    QCOMPARE(store_->value(QStringLiteral("MzConfig/Token")).toString(), token);
}

void TestOnlineService::listenAndType(const QString &text, bool withOfflineVoice, QStringList *notices,
                                      QString *played)
{
    // Every object here is local, so the rig, player and VoiceTyping are destroyed on return; only
    // the played file's path survives in played.
    SessionRig rig;
    rig.start();
    rig.session->loadText(1, QStringLiteral("静夜思"), text);
    CompetitionDetails details;
    QtAudioPlayer player;
    // Without a media backend nothing below can work, so the test fails early with the install
    // hint.
    QVERIFY2(player.mediaPlayer().isAvailable(),
             "QtMultimedia has no media service: install the GStreamer plugins");
    QStringList failures;
    // Reports are gathered rather than failing at once, so the comparisons below print all of
    // them.
    connect(&player, &QtAudioPlayer::failed, this, [&failures](const QString &why) { failures << why; });
    EventLoopWaiter waiter;
    VoiceTyping voice(rig.settings, *rig.session, account_->baseInfo(), details, player, waiter, clock_,
                      dir_.filePath(QStringLiteral("Sound")));
    // Only the offline test installs an offline voice; it runs after the service is gone.
    if (withOfflineVoice)
        voice.setOfflineVoice(EspeakVoice::create());
    QStringList errors;
    connect(&voice, &VoiceTyping::errorBox, this, [&errors](const QString &e) { errors << e; });
    connect(&voice, &VoiceTyping::titleNotice, this, [notices](const QString &n, int) { *notices << n; });
    // The mode switch and the hidden reference are checked right away, while the audio arrives
    // later, hence the QTRY waits below.
    voice.voiceTypingSlot();
    QCOMPARE(errors, QStringList());
    QCOMPARE(rig.session->mode(), int(TypingSession::Listen));
    QVERIFY(!rig.session->referenceVisible());

    // The player is given the file of the sound folder, and it decodes it: a length of seconds.
    QMediaPlayer &media = player.mediaPlayer();
    // Waits up to 30 seconds for any media to be set, then takes the file path from its request
    // URL.
    QTRY_VERIFY_WITH_TIMEOUT(!media.media().isNull(), 30000);
    *played = media.media().request().url().toLocalFile();
    // The sound folder is compared by its canonical path, so the played file's folder must match
    // the resolved location.
    QCOMPARE(QFileInfo(*played).absolutePath(),
             QFileInfo(dir_.filePath(QStringLiteral("Sound"))).canonicalFilePath());
    QVERIFY(QFileInfo(*played).size() > 22050); // more than half a second of 16-bit samples
    // Any of these statuses ends loading one way or another. InvalidMedia is let through so the
    // next check can print the player's error.
    QTRY_VERIFY_WITH_TIMEOUT(media.mediaStatus() == QMediaPlayer::BufferedMedia ||
                                 media.mediaStatus() == QMediaPlayer::LoadedMedia ||
                                 media.mediaStatus() == QMediaPlayer::EndOfMedia ||
                                 media.mediaStatus() == QMediaPlayer::InvalidMedia,
                             20000);
    QCOMPARE(failures, QStringList());
    QVERIFY2(media.mediaStatus() != QMediaPlayer::InvalidMedia, qPrintable(media.errorString()));
    // A duration above 1000 ms shows the file decoded into more than a second of audio.
    QTRY_VERIFY_WITH_TIMEOUT(media.duration() > 1000, 20000);
    // Playback is stopped before the objects go out of scope, and the check confirms the player
    // left the playing state.
    voice.stopPlayback();
    QVERIFY(media.state() != QMediaPlayer::PlayingState);
}

void TestOnlineService::listenAndTypeSpeaksTheText()
{
    QVERIFY(onlineValues().loggedIn());
    // Fresh base information from this server: the voice URL must point at /text2audio on the
    // test's own port.
    account_->getBaseInfo();
    settle(account_.get());
    const BaseInfo &info = account_->baseInfo();
    QVERIFY(!info.voiceToken.isEmpty());
    QVERIFY(info.voiceTypingNum >= 12);
    QCOMPARE(QUrl(info.voiceUrl).path(), QStringLiteral("/text2audio"));
    QCOMPARE(QUrl(info.voiceUrl).port(), port_);

    QStringList notices;
    QString played;
    listenAndType(QStringLiteral("床前明月光，疑是地上霜。"), false, &notices, &played);
    QVERIFY2(notices.contains(
                 QStringLiteral("听打1秒后开始，请做好准备！（当前语速为5，设置中可调整听打语速哦！）")),
             qPrintable(notices.join(QLatin1Char('\n'))));
    // The bad-audio notice must not appear among the recorded notices.
    QVERIFY(!notices.contains(VoiceTyping::badAudio()));
    // The download showed its progress up to the whole, before the countdown.
    const QStringList progress = notices.filter(QStringLiteral("加载音频进度："));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), QStringLiteral("加载音频进度：100.00%"));
    // In the recorded order, the final progress notice comes before the countdown notice.
    QVERIFY(notices.lastIndexOf(progress.last()) <
            notices.indexOf(QRegularExpression(QStringLiteral("听打1秒.*"))));
    // What was played is the service's speech, kept in the sound folder.
    QFile file(played);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(12);
    // A WAV file's first 12 bytes are "RIFF", a 4-byte size and "WAVE", so the head is checked at
    // both ends.
    QVERIFY(head.startsWith("RIFF") && head.endsWith("WAVE"));
}

void TestOnlineService::listenAndTypeSpeaksOfflineWithoutTheService()
{
    // The service is gone (the test before stopped it); the base information of earlier remains.
    QVERIFY(service_.state() != QProcess::Running);
    // The voice token from the earlier base information is still in memory, so voice typing
    // starts. With the service unreachable, the offline voice speaks, and the last notice is the
    // countdown prefixed by offlineNotice.
    QVERIFY(!account_->baseInfo().voiceToken.isEmpty());
    QStringList notices;
    QString played;
    listenAndType(QStringLiteral("春眠不觉晓，处处闻啼鸟。"), true, &notices, &played);
    QVERIFY2(notices.last().startsWith(VoiceTyping::offlineNotice() + QStringLiteral("听打1秒后开始")),
             qPrintable(notices.join(QLatin1Char('\n'))));
    QVERIFY(!notices.contains(VoiceTyping::badAudio()));
}

void TestOnlineService::announcedPackageIsCheckedOnDownload()
{
    // The downloads folder sits inside the data folder the service was started with, so the file
    // written here is what it serves.
    const QString downloads = dir_.filePath(QStringLiteral("data/downloads"));
    QVERIFY(QDir().mkpath(downloads));
    const QByteArray package = "a full package of the typing program";
    {
        QFile file(QDir(downloads).filePath(QStringLiteral("mz.7z")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(package);
    }
    account_->getBaseInfo();
    settle(account_.get());
    // The URL comes from the newest version in the fresh base information. manifestKey turns it
    // into the key of the announced downloads map, and a missing key would give a FileCheck whose
    // size fails the comparison.
    const QUrl url = UpdateRules::downloadUrl(0, account_->newestVersion());
    const BaseInfo::FileCheck announced = account_->baseInfo().downloads.value(UpdateRules::manifestKey(url));
    QCOMPARE(announced.size, qint64(package.size()));

    QTemporaryDir target;
    {
        UpdateDownload download;
        QSignalSpy done(&download, &UpdateDownload::finished);
        // The first download matches the announcement, so finished reports true and the exact
        // bytes are kept. The file is then removed so the second run starts from an empty folder.
        QVERIFY(download.start(url, target.path(), announced));
        QVERIFY(done.wait(20000));
        QVERIFY(done.first().at(0).toBool());
        QFile kept(target.filePath(QStringLiteral("mz.7z")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), package);
        QVERIFY(kept.remove());
    }

    // The file changes on the site after the announcement: same size, one byte differs.
    QByteArray altered = package;
    // Same length with one byte changed: a size check alone would pass, so the failure below shows
    // the contents are checked.
    altered[0] = 'A';
    {
        QFile file(QDir(downloads).filePath(QStringLiteral("mz.7z")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(altered);
    }
    UpdateDownload download;
    QSignalSpy done(&download, &UpdateDownload::finished);
    QVERIFY(download.start(url, target.path(), announced));
    QVERIFY(done.wait(20000));
    QVERIFY(!done.first().at(0).toBool());
    // A failed check leaves no file at all in the target folder.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList());
}

// The slots run under a QCoreApplication, without a GUI application object.
QTEST_GUILESS_MAIN(TestOnlineService)
#include "onlineservice.moc"
