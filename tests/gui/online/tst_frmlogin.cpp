// The login window: fields, on-screen keyboard, and the three answers of a login.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/accountservice.h"
#include "core/online/httpapi.h"
#include "core/online/onlinevalues.h"
#include "fakes/fakeclock.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "gui/online/frmlogin.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Fixture for the login window. Every slot gets its own settings object, records, account service
// and window from init. The fake exchange, the process-wide online values and the manager factory
// outlive slots, so init and cleanup reset them.
class TestFrmLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void construction();
    void keyboardWritesThePasswordOnly();
    void keyboardToggleResizes();
    void emptyFieldsAreRefusedLocally();
    void answers_data();
    void answers();

private:
    // Finds a button by object name anywhere under the window and returns null when no child has
    // that name.
    QPushButton *key(const char *name) const
    {
        return window_->findChild<QPushButton *>(QLatin1String(name));
    }
    QLineEdit *edit(const char *name) const { return window_->findChild<QLineEdit *>(QLatin1String(name)); }

    // One temporary directory serves every slot, so init reopens the same MZ.conf inside it each
    // time.
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<TypingRecords> records_;
    FakeClock clock_;
    // Captured by reference in the manager factory, so init reassigns this object in place instead
    // of replacing it, and it must outlive every fake manager.
    FakeHttpExchange exchange_;
    std::unique_ptr<AccountService> account_;
    std::unique_ptr<frmLogin> window_;
    // Holds the texts given to the window's error box in place of a dialog, so a refused login can
    // be asserted without a modal box blocking the test.
    QStringList errors_;
};

void TestFrmLogin::init()
{
    store_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("MZ.conf")), QSettings::IniFormat);
    records_ = std::make_unique<TypingRecords>(*store_);
    exchange_ = FakeHttpExchange();
    // Every BaseAPI built while this factory is installed posts into exchange_; cleanup installs
    // an empty factory so no later request reaches a destroyed fixture.
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    onlineValues() = OnlineValues();
    // Online values are process-wide: they are reset, then given a user name so construction can
    // check that the name field is pre-filled from them.
    onlineValues().userName = QStringLiteral("stored");
    account_ = std::make_unique<AccountService>(*records_, clock_);
    // The window borrows the account service by reference, so cleanup destroys window_ before
    // account_.
    window_ = std::make_unique<frmLogin>(*account_);
    errors_.clear();
    window_->setErrorBox([this](const QString &text) { errors_ << text; });
}

void TestFrmLogin::cleanup()
{
    window_.reset();
    account_.reset();
    BaseAPI::setManagerFactory({});
    onlineValues() = OnlineValues();
}

void TestFrmLogin::construction()
{
    QCOMPARE(window_->property("Form").toBool(), true);
    QCOMPARE(window_->windowModality(), Qt::ApplicationModal);
    QVERIFY(window_->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window_->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(edit("lineEdit")->text(), QStringLiteral("stored"));
    QVERIFY(edit("txtUserPwd")->text().isEmpty());
    QCOMPARE(edit("txtUserPwd")->echoMode(), QLineEdit::Password);
    QCOMPARE(key("btnLogin")->text(), QStringLiteral("登录(&L)"));
    QCOMPARE(key("btnClose")->text(), QStringLiteral("关闭(&C)"));
    QCOMPARE(key("btnCaps")->text(), QStringLiteral("大"));
    QCOMPARE(key("btnQ")->text(), QStringLiteral("q"));
    // Only buttons of the soft-keyboard group carrying a true btnLetter property are counted; 26
    // are expected, one per letter.
    int letters = 0;
    for (QPushButton *b :
         window_->findChild<QGroupBox *>(QStringLiteral("gboxSoftKey"))->findChildren<QPushButton *>())
        letters += b->property("btnLetter").toBool() ? 1 : 0;
    QCOMPARE(letters, 26);
}

void TestFrmLogin::keyboardWritesThePasswordOnly()
{
    QLineEdit *pwd = edit("txtUserPwd");
    // Delete on an empty password must leave it empty.
    key("btnDelete")->click();
    QVERIFY(pwd->text().isEmpty());
    key("btnA")->click();
    // Caps flips its caption from 大 to 小 and upper-cases later letters only: a, caps, B, 7 gives
    // "aB7".
    key("btnCaps")->click();
    QCOMPARE(key("btnCaps")->text(), QStringLiteral("小"));
    key("btnB")->click();
    key("btn7")->click();
    QCOMPARE(pwd->text(), QStringLiteral("aB7"));
    // Delete drops one character (aB7 → aB), and caps back off gives a lower-case z, so "aBz"; the
    // user name field is never touched by the keyboard.
    key("btnDelete")->click();
    QCOMPARE(pwd->text(), QStringLiteral("aB"));
    key("btnCaps")->click();
    key("btnZ")->click();
    QCOMPARE(pwd->text(), QStringLiteral("aBz"));
    QCOMPARE(edit("lineEdit")->text(), QStringLiteral("stored"));
}

void TestFrmLogin::keyboardToggleResizes()
{
    // The window is shown so visibility and position are real; opening the keyboard grows the
    // height from 211 to 293, and the width 431 and top-left corner stay put.
    window_->show();
    const QPoint topLeft = window_->pos();
    auto *box = window_->findChild<QGroupBox *>(QStringLiteral("gboxSoftKey"));
    QVERIFY(!box->isVisible());
    key("btnKey")->click();
    QVERIFY(box->isVisible());
    QCOMPARE(window_->size(), QSize(431, 293));
    QCOMPARE(window_->pos(), topLeft);
    key("btnKey")->click();
    QVERIFY(!box->isVisible());
    QCOMPARE(window_->size(), QSize(431, 211));
}

void TestFrmLogin::emptyFieldsAreRefusedLocally()
{
    // Only the password is emptied while the user name still reads "stored"; one empty field is
    // enough for the local refusal.
    edit("txtUserPwd")->clear();
    key("btnLogin")->click();
    QCOMPARE(errors_, QStringList{QStringLiteral("用户名或密码不能为空,请重新输入!")});
    // The refusal also leaves the process-wide user name empty, even though init set it to
    // "stored".
    QVERIFY(onlineValues().userName.isEmpty());
    // Queued events run first, so a request the click might have posted would already be recorded.
    QCoreApplication::processEvents();
    QVERIFY(exchange_.requests.isEmpty());
}

void TestFrmLogin::answers_data()
{
    // Each row gives the service code, whether the exchange fails, and the expected error text; an
    // empty error means the login succeeds.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("error");
    QTest::newRow("accepted") << 0 << false << QString();
    QTest::newRow("refused") << 1 << false << QStringLiteral("用户名或密码错误！");
    QTest::newRow("network") << 0 << true << QStringLiteral("网络错误！");
}

void TestFrmLogin::answers()
{
    QFETCH(int, code);
    QFETCH(bool, fail);
    QFETCH(QString, error);
    // The answer is queued before the click. A refused row replies with its own expected text, so
    // the test checks the service's message reaches the error box unchanged.
    if (fail)
        exchange_.fail();
    else if (code == 0)
        exchange_.reply(0, QStringLiteral(R"({"userId":"7","username":"Stored","token":"t"})"));
    else
        exchange_.reply(code, error);
    QSignalSpy sent(window_.get(), &frmLogin::loginSend);
    window_->show();
    edit("txtUserPwd")->setText(QStringLiteral("pw"));
    key("btnLogin")->click();
    // Waits until no HttpAPI child of the account service remains, which the test treats as the
    // login exchange having finished.
    QTRY_VERIFY(account_->findChildren<HttpAPI *>().isEmpty());
    if (error.isEmpty()) {
        QCOMPARE(sent.size(), 1);
        // On success loginSend carries "1", the window hides, and the reply's token lands in the
        // online values.
        QCOMPARE(sent.first().at(0).toString(), QStringLiteral("1"));
        QVERIFY(!window_->isVisible());
        QCOMPARE(onlineValues().token, QStringLiteral("t"));
        QVERIFY(errors_.isEmpty());
    } else {
        QCOMPARE(sent.size(), 0);
        // On either failure the window stays open, the error box gets exactly one message, and
        // nothing is sent.
        QVERIFY(window_->isVisible());
        QCOMPARE(errors_, QStringList{error});
    }
}

QTEST_MAIN(TestFrmLogin)
#include "tst_frmlogin.moc"
