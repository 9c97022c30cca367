// The main window against a fake service: a random text typed to the end goes on the rankings,
// and the web chat group fetches and receives texts.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/httpapi.h"
#include "core/online/onlinevalues.h"
#include "core/session/typingsession.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "gui/main/chatgrouppanel.h"
#include "gui/main/frmmain.h"
#include "platform/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrlQuery>
#include <QtTest>

namespace
{

// Title and content the fake service returns for a random text; the content's length is the
// wordNum expected in the upload.
const QString kTitle = QStringLiteral("春晓");
const QString kContent = QStringLiteral("春眠不觉晓，处处闻啼鸟。");

// Encodes a reply body through a throwaway exchange and takes its first queued answer, so the
// responder produces bodies in the same format as exchange_.reply.
QByteArray reply(int code, const QString &msg)
{
    FakeHttpExchange scratch;
    scratch.reply(code, msg);
    return scratch.answers.first().body;
}

/// The decoded pairs of a form body, in body order.
QList<QPair<QString, QString>> pairs(const QByteArray &body)
{
    // Fully decoding the form matters because titles such as 春晓 travel percent-encoded.
    return QUrlQuery(QString::fromUtf8(body)).queryItems(QUrl::FullyDecoded);
}

// Returns the first value for key, or the "<absent>" marker so a missing field can be told apart
// from an empty one.
QString field(const QByteArray &body, const QString &key)
{
    for (const auto &p : pairs(body)) {
        if (p.first == key)
            return p.second;
    }
    return QStringLiteral("<absent>");
}

} // namespace

// Fixture for the main window against a fake service. init installs the responder and factory,
// startWindow builds records and the window, and cleanup tears them down in reverse and resets the
// process-wide settings and online values.
class TestOnlineWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void randomTextTypedToTheEndIsUploaded();
    void webGroupFetchesAndReceives();
    void webGroupWhileLoggedOut();
    void everyLoaderLeavesTheFocusInTheTypingArea_data();
    void everyLoaderLeavesTheFocusInTheTypingArea();

private:
    void startWindow(bool loggedIn);
    /// Requests sent to path so far.
    QList<FakeHttpExchange::Request> sent(const QString &path) const;
    QString title() const { return window_->findChild<QLabel *>(QStringLiteral("lab_Title"))->text(); }
    QString groupLabel() const;

    QTemporaryDir dir_;
    // The platform lives for the whole fixture; each window created by startWindow borrows it by
    // reference.
    std::unique_ptr<Platform> platform_ = Platform::createNull();
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<TypingRecords> records_;
    FakeHttpExchange exchange_;
    std::unique_ptr<frmMain> window_;
};

void TestOnlineWindow::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The working directory moves into the temporary directory so relative paths used during the
    // tests resolve there.
    QDir::setCurrent(dir_.path());
}

void TestOnlineWindow::init()
{
    settings() = Settings();
    settings().ServiceUrl = QStringLiteral("http://svc");
    onlineValues() = OnlineValues();
    exchange_ = FakeHttpExchange();
    // Routes on the path after "/index.php". Base info reports a login only when the form's token
    // is "tok", the token startWindow(true) stores; its versionSuffix is what later ends the
    // result line. Known API paths get canned replies, and any other path gets "ok".
    exchange_.responder = [](const FakeHttpExchange::Request &r) {
        const QString path = r.url.path().mid(QStringLiteral("/index.php").size());
        FakeHttpExchange::Answer a;
        if (path == QLatin1String("/Api/System/getBaseInfo"))
            a.body = reply(0, field(r.body, QStringLiteral("token")) == QLatin1String("tok")
                                  ? QStringLiteral(R"({"isLogin":1,"day":1,"versionSuffix":"·竹"})")
                                  : QStringLiteral(R"({"isLogin":0})"));
        else if (path == QLatin1String("/Api/Text/getRandomText"))
            a.body = reply(0, QStringLiteral(R"({"name":"%1","content":"%2"})").arg(kTitle, kContent));
        else if (path == QLatin1String("/Api/Rank/uploadResult"))
            a.body = reply(0, QStringLiteral("成绩上传成功！"));
        else if (path == QLatin1String("/Api/Text/loadTextFromWebGroup"))
            a.body = reply(0, QStringLiteral(R"({"title":"静夜思","content":"床前明月光","dh":4})"));
        else if (path == QLatin1String("/Api/Rank/sendToWebGroup"))
            a.body = reply(0, QStringLiteral("已发送到墨竹中文网！"));
        else
            a.body = reply(0, QStringLiteral("ok"));
        return a;
    };
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
}

void TestOnlineWindow::cleanup()
{
    // Released in reverse of construction: the window refers to the records, and the records to
    // the settings store.
    window_.reset();
    records_.reset();
    store_.reset();
    BaseAPI::setManagerFactory({});
    settings() = Settings();
    onlineValues() = OnlineValues();
}

// Builds a window over fresh records: records.ini is cleared each time, so a login written by one
// slot never leaks into the next.
void TestOnlineWindow::startWindow(bool loggedIn)
{
    store_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
    store_->clear();
    if (loggedIn) {
        store_->setValue(QStringLiteral("MzConfig/CurrentUserName"), QStringLiteral("竹友"));
        // These two keys are where the records supply the login. Their token must equal the
        // responder's "tok" for base info to report a login.
        store_->setValue(QStringLiteral("MzConfig/Token"), QStringLiteral("tok"));
    }
    records_ = std::make_unique<TypingRecords>(*store_);
    records_->load(QDate::currentDate());
    window_ = std::make_unique<frmMain>(*platform_, *records_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The window asks for base information once on start; the wait ensures that answer is underway
    // before a test acts.
    QTRY_COMPARE(sent(QStringLiteral("/Api/System/getBaseInfo")).size(), 1);
}

// Matches the whole URL path, so path must start with a slash and excludes the "/index.php"
// prefix; the result keeps posting order.
QList<FakeHttpExchange::Request> TestOnlineWindow::sent(const QString &path) const
{
    QList<FakeHttpExchange::Request> out;
    for (const auto &r : exchange_.requests) {
        if (r.url.path() == QStringLiteral("/index.php") + path)
            out << r;
    }
    return out;
}

// Returns the first label whose text starts with the group prefix, or an empty string when none
// does.
QString TestOnlineWindow::groupLabel() const
{
    for (const QLabel *label : window_->findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("QQ群: ")))
            return label->text();
    }
    return QString();
}

void TestOnlineWindow::randomTextTypedToTheEndIsUploaded()
{
    startWindow(true);
    TypingSession *session = window_->session();
    window_->runCommand(QStringLiteral("getRandomTextSlot"));
    QTRY_COMPARE(session->currentText().title, kTitle);
    // A random text arrives as segment 1 and certified, which makes it eligible for the rankings.
    QCOMPARE(session->currentText().segment, 1);
    QVERIFY(session->currentText().certified);

    auto *typing = window_->findChild<QTextEdit *>(QStringLiteral("textEdit2"));
    typing->setFocus();
    // Each character is committed through an input-method event, as an IME would, with a 20 ms
    // pause between them so time passes. The positive speed and typingOverTime checks rely on that
    // time.
    for (const QChar c : kContent) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(typing, &commit);
        QTest::qWait(20);
    }
    QTRY_VERIFY(session->isFinished());
    QTRY_COMPARE(sent(QStringLiteral("/Api/Rank/uploadResult")).size(), 1);

    // The record goes out first, then the result with the session's own values.
    const QStringList paths = exchange_.paths();
    // Both uploads must appear, and the record must come before the result.
    QVERIFY(paths.indexOf(QStringLiteral("/Api/Record/uploadRecord")) >= 0);
    QVERIFY(paths.indexOf(QStringLiteral("/Api/Record/uploadRecord")) <
            paths.indexOf(QStringLiteral("/Api/Rank/uploadResult")));
    const QByteArray body = sent(QStringLiteral("/Api/Rank/uploadResult")).first().body;
    QCOMPARE(field(body, QStringLiteral("textTitle")), kTitle);
    QCOMPARE(field(body, QStringLiteral("token")), QStringLiteral("tok"));
    // The first upload of a session sends isFirstSubmit "1", with no challenge and no wrong
    // characters. wordNum is kContent's 12 characters.
    QCOMPARE(field(body, QStringLiteral("isFirstSubmit")), QStringLiteral("1"));
    QCOMPARE(field(body, QStringLiteral("challengeFlag")), QStringLiteral("0"));
    QCOMPARE(field(body, QStringLiteral("wrongNum")), QStringLiteral("0"));
    QCOMPARE(field(body, QStringLiteral("wordNum")), QString::number(kContent.size()));
    QCOMPARE(field(body, QStringLiteral("speed")), session->finalSpeed());
    QVERIFY(session->finalSpeed().toDouble() > 0);
    QVERIFY(field(body, QStringLiteral("typingOverTime")).toLongLong() > 0);
    // A text of the service is no cloud-group result.
    QCOMPARE(field(body, QStringLiteral("groupNumber")), QStringLiteral("<absent>"));
    // sign must be the last pair of the body.
    QCOMPARE(pairs(body).last().first, QStringLiteral("sign"));
    // The base information's suffix ends the result line.
    QVERIFY2(session->longLine().contains(QStringLiteral("墨竹跟打器v1.68·竹")),
             qPrintable(session->longLine()));

    // The reply's words and the ranking link of the title stay in the title label.
    QTRY_VERIFY(title().contains(QStringLiteral("成绩上传成功！<a href='")));
    QVERIFY(title().contains(QStringLiteral("'>查看排行</a>")));
    // Cuts the link out of the label: the text after href=' up to the next single quote.
    const QString href = title().section(QStringLiteral("href='"), 1).section(QLatin1Char('\''), 0, 0);
    const QUrl link(href);
    QCOMPARE(link.host(), QStringLiteral("svc"));
    QCOMPARE(link.path(), QStringLiteral("/index.php/Home/Rank/resultSearch"));
    const QUrlQuery query(link);
    // The title travels encoded in the ranktext parameter, while the token is compared raw.
    QCOMPARE(query.queryItemValue(QStringLiteral("ranktext"), QUrl::FullyDecoded), kTitle);
    QCOMPARE(query.queryItemValue(QStringLiteral("token")), QStringLiteral("tok"));
    // A successful upload turns the process-wide firstSubmit flag to "0", which is why the manual
    // upload below sends isFirstSubmit "0".
    QCOMPARE(onlineValues().firstSubmit, QStringLiteral("0"));

    // A second, manual upload of the same session is flagged as a repeat.
    window_->runCommand(QStringLiteral("uploadcjSlot"));
    QTRY_COMPARE(sent(QStringLiteral("/Api/Rank/uploadResult")).size(), 2);
    QCOMPARE(
        field(sent(QStringLiteral("/Api/Rank/uploadResult")).last().body, QStringLiteral("isFirstSubmit")),
        QStringLiteral("0"));
}

void TestOnlineWindow::webGroupFetchesAndReceives()
{
    startWindow(true);
    // Choosing the group fetches its text (Gdhq "载入赛文").
    window_->runCommand(QStringLiteral("qmenuActionClick"), QStringLiteral("墨竹中文网"));
    // The chosen group's name is shown in a red font tag after the group prefix.
    QCOMPARE(groupLabel(), QStringLiteral("QQ群: <font color='red';>墨竹中文网</font>"));
    QTRY_COMPARE(window_->session()->currentText().title, QStringLiteral("静夜思"));
    // The reply's dh value of 4 becomes the segment number.
    QCOMPARE(window_->session()->currentText().segment, 4);
    QCOMPARE(window_->session()->currentText().fullText, QStringLiteral("床前明月光"));
    QCOMPARE(sent(QStringLiteral("/Api/Text/loadTextFromWebGroup")).size(), 1);

    // Sending reaches the web group with the current title and the clipboard text.
    QGuiApplication::clipboard()->setText(QStringLiteral("第4段 速度88.00 击键5.00"));
    window_->findChild<ChatGroupPanel *>()->sendToGroup();
    QTRY_COMPARE(sent(QStringLiteral("/Api/Rank/sendToWebGroup")).size(), 1);
    const QByteArray body = sent(QStringLiteral("/Api/Rank/sendToWebGroup")).first().body;
    QCOMPARE(field(body, QStringLiteral("title")), QStringLiteral("静夜思"));
    QCOMPARE(field(body, QStringLiteral("resultText")), QStringLiteral("第4段 速度88.00 击键5.00"));
    QTRY_VERIFY(title().contains(QStringLiteral("已发送到墨竹中文网！")));
}

void TestOnlineWindow::webGroupWhileLoggedOut()
{
    // Gdhq is set to 不处理 and no login is stored; choosing the group then only puts the login
    // notice in the title and fetches nothing.
    settings().Gdhq = QStringLiteral("不处理");
    startWindow(false);
    window_->runCommand(QStringLiteral("qmenuActionClick"), QStringLiteral("墨竹中文网"));
    QVERIFY(title().contains(QStringLiteral("请先登录")));
    QVERIFY(sent(QStringLiteral("/Api/Text/loadTextFromWebGroup")).isEmpty());
    // The title is replaced first, so the next check proves cjSlot itself put the login notice
    // back rather than it lingering.
    window_->showTitleNotice(QStringLiteral("别的通知"), -1);
    // Requests are recorded as they are posted: none may go out.
    window_->runCommand(QStringLiteral("cjSlot"));
    QVERIFY(title().contains(QStringLiteral("请先登录")));
    QVERIFY(sent(QStringLiteral("/Api/Rank/sendToWebGroup")).isEmpty());
}

void TestOnlineWindow::everyLoaderLeavesTheFocusInTheTypingArea_data()
{
    // Each row names a loader command, its optional argument, and the title the loaded text must
    // carry.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("common characters")
        << QStringLiteral("qwSlot") << QString() << QStringLiteral("常用单字前五百");
    QTest::newRow("clipboard") << QStringLiteral("getClipboard") << QString() << QStringLiteral("剪切板");
    QTest::newRow("random text") << QStringLiteral("getRandomTextSlot") << QString() << kTitle;
    QTest::newRow("web group") << QStringLiteral("qmenuActionClick") << QStringLiteral("墨竹中文网")
                               << QStringLiteral("静夜思");
}

void TestOnlineWindow::everyLoaderLeavesTheFocusInTheTypingArea()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QString, title);
    startWindow(true);
    // The clipboard is filled up front so the clipboard loader has something to load.
    QGuiApplication::clipboard()->setText(QStringLiteral("举头望明月"));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // As after a finished session, the reference area holds the focus when the next text comes.
    auto *reference = window_->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    auto *typing = window_->findChild<QTextEdit *>(QStringLiteral("textEdit2"));
    // Focus starts in the reference area, so arriving in the typing area proves the loader moved
    // it.
    reference->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), reference);

    window_->runCommand(command, text);
    QTRY_COMPARE(window_->session()->currentText().title, title);
    QTRY_COMPARE(QApplication::focusWidget(), typing);
}

QTEST_MAIN(TestOnlineWindow)
#include "tst_onlinewindow.moc"
