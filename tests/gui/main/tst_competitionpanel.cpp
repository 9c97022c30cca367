// The main window's competition, cloud group and sect challenge entries against a fake service.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/httpapi.h"
#include "core/online/onlinevalues.h"
#include "core/session/typingsession.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "gui/main/competitionpanel.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "gui/online/sectchallenge.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace
{

// Builds a body by having a scratch exchange format a reply from a code and a message, then takes
// the first recorded answer. This keeps the responder's bodies in the same envelope that
// FakeHttpExchange::reply produces.
QByteArray reply(int code, const QString &msg)
{
    FakeHttpExchange scratch;
    scratch.reply(code, msg);
    return scratch.answers.first().body;
}

// Parses a form-encoded request body with QUrlQuery and returns the fully decoded value. It
// returns "<absent>" when the key is missing, so a failed comparison shows that the field was
// never sent.
QString field(const QByteArray &body, const QString &key)
{
    const QUrlQuery query(QString::fromUtf8(body));
    return query.hasQueryItem(key) ? query.queryItemValue(key, QUrl::FullyDecoded)
                                   : QStringLiteral("<absent>");
}

// Two groups, numbered 123456 and 99. Only 云一 is expected in the cloud menu, in line with the
// later note that groups numbered 1000 or less are left out.
const QString kBaseInfo =
    QStringLiteral("{\"isLogin\":1,\"groupList\":[{\"group_name\":\"云一\",\"group_number\":\"123456\"},"
                   "{\"group_name\":\"小群\",\"group_number\":\"99\"}]}");
// Served by both getContent and sectChallenge. Its period "3", its name and its tips reappear in
// the key cup test's assertions.
const QString kCup =
    QStringLiteral("{\"period\":\"3\",\"name\":\"启明\",\"content\":\"天地玄黄\",\"tips\":\"提示\","
                   "\"skill_key\":\"c\"}");

} // namespace

// Each test runs a real frmMain on a null platform. Its records sit in a temporary ini file
// holding a user name and a token, and every network manager it creates is a fake that answers
// from the responder set in init.
class TestCompetitionPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cloudMenuFollowsTheBaseInformation();
    void keyCupTextFromTheMenu();
    void randomSectChallengeInstallsTheText();

private:
    QList<FakeHttpExchange::Request> sent(const QString &path) const;
    QString label(const QString &prefix) const;
    QString titleLabel() const { return window_->findChild<QLabel *>(QStringLiteral("lab_Title"))->text(); }

    // dir_ is declared first, so it is destroyed last, after everything that may write into it.
    QTemporaryDir dir_;
    // The platform is created once with the test object and shared by all of its tests.
    std::unique_ptr<Platform> platform_ = Platform::createNull();
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<TypingRecords> records_;
    FakeHttpExchange exchange_;
    std::unique_ptr<frmMain> window_;
};

void TestCompetitionPanel::initTestCase()
{
    QVERIFY(dir_.isValid());
    QDir::setCurrent(dir_.path());
}

void TestCompetitionPanel::init()
{
    settings() = Settings();
    settings().ServiceUrl = QStringLiteral("http://svc");
    // The winner's music question is a modal box.
    settings().Bgm = false;
    onlineValues() = OnlineValues();
    // Assigning a fresh exchange clears the requests recorded by the previous test.
    exchange_ = FakeHttpExchange();
    exchange_.responder = [](const FakeHttpExchange::Request &r) {
        // The /index.php prefix is stripped so answers are chosen by API path. Any unknown path
        // gets code 0 with "ok".
        const QString path = r.url.path().mid(QStringLiteral("/index.php").size());
        FakeHttpExchange::Answer a;
        if (path == QLatin1String("/Api/System/getBaseInfo"))
            a.body = reply(0, kBaseInfo);
        else if (path == QLatin1String("/Api/Text/loadQQGroupText"))
            a.body = reply(0, QStringLiteral("云赛\n白日依山尽\n-----第999段-余0字"));
        else if (path == QLatin1String("/Api/Text/getContent"))
            a.body = reply(0, kCup);
        else if (path == QLatin1String("/Api/Rank/getSectChallengeList"))
            a.body = reply(0, QStringLiteral("{\"rankResult\":[{\"userId\":\"5\",\"sectName\":\"武当\","
                                             "\"specialTitle\":\"掌门\",\"showUsername\":\"张三\"}]}"));
        else if (path == QLatin1String("/Api/Sect/sectChallenge"))
            a.body = reply(0, kCup);
        else
            a.body = reply(0, QStringLiteral("ok"));
        return a;
    };
    // The lambda captures this, so every manager BaseAPI creates records its requests into
    // exchange_. cleanup resets the factory to empty.
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    store_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
    // Clearing the store drops the previous test's data. The user name and token are written
    // before TypingRecords reads the store.
    store_->clear();
    store_->setValue(QStringLiteral("MzConfig/CurrentUserName"), QStringLiteral("竹友"));
    store_->setValue(QStringLiteral("MzConfig/Token"), QStringLiteral("tok"));
    records_ = std::make_unique<TypingRecords>(*store_);
    records_->load(QDate::currentDate());
    window_ = std::make_unique<frmMain>(*platform_, *records_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Each test starts only after the shown window has sent exactly one getBaseInfo request.
    QTRY_COMPARE(sent(QStringLiteral("/Api/System/getBaseInfo")).size(), 1);
}

void TestCompetitionPanel::cleanup()
{
    // The window is released before the records and store it was built on, and only then is the
    // fake factory removed.
    window_.reset();
    records_.reset();
    store_.reset();
    BaseAPI::setManagerFactory({});
    settings() = Settings();
    onlineValues() = OnlineValues();
}

// Collects the recorded requests whose path is exactly /index.php plus the given API path, in the
// order they were sent.
QList<FakeHttpExchange::Request> TestCompetitionPanel::sent(const QString &path) const
{
    QList<FakeHttpExchange::Request> out;
    for (const auto &r : exchange_.requests) {
        if (r.url.path() == QStringLiteral("/index.php") + path)
            out << r;
    }
    return out;
}

// Returns the first label, in findChildren order, whose text starts with the prefix. It returns an
// empty string when no label matches.
QString TestCompetitionPanel::label(const QString &prefix) const
{
    for (const QLabel *l : window_->findChildren<QLabel *>()) {
        if (l->text().startsWith(prefix))
            return l->text();
    }
    return QString();
}

void TestCompetitionPanel::cloudMenuFollowsTheBaseInformation()
{
    QMenu *menu = window_->menus()->menu(QStringLiteral("云跟打"));
    QVERIFY(menu);
    QStringList captions;
    // The menu is filled only after the base info reply has been handled, so the test waits for
    // it.
    QTRY_VERIFY(!menu->actions().isEmpty());
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            captions << action->text();
    }
    // Groups numbered 1000 or less are left out.
    QCOMPARE(captions, (QStringList{QStringLiteral("查看云跟打排行"), QStringLiteral("云跟打规则"),
                                    QStringLiteral("打字俱乐部"), QStringLiteral("云一")}));

    // Choosing 云一 posts its group number 123456 with textType "2". The reply's last line carries
    // 999, which the session then reports as its segment.
    window_->runCommand(QStringLiteral("systemGroupMenuActionClick"), QStringLiteral("云一"));
    QTRY_COMPARE(window_->session()->currentText().segment, 999);
    const QByteArray body = sent(QStringLiteral("/Api/Text/loadQQGroupText")).first().body;
    QCOMPARE(field(body, QStringLiteral("groupNumber")), QStringLiteral("123456"));
    QCOMPARE(field(body, QStringLiteral("textType")), QStringLiteral("2"));
    QCOMPARE(window_->session()->currentText().title, QStringLiteral("云赛"));
    QCOMPARE(label(QStringLiteral("云跟打：")), QStringLiteral("云跟打：云一"));

    // The chat group fetch now loads the cloud group's text again.
    window_->runCommand(QStringLiteral("zdzwSlot"));
    // The fetch goes out as a second cloud text request rather than to a chat window.
    QTRY_COMPARE(sent(QStringLiteral("/Api/Text/loadQQGroupText")).size(), 2);
}

void TestCompetitionPanel::keyCupTextFromTheMenu()
{
    // The key cup text is fetched through getContent with competitionType "4". The title comes
    // from the JSON name, the text is marked certified, and the period "3" lands in the online
    // values.
    window_->runCommand(QStringLiteral("keyStarSlot"));
    TypingSession *session = window_->session();
    QTRY_COMPARE(session->currentText().segment, 100003);
    QCOMPARE(
        field(sent(QStringLiteral("/Api/Text/getContent")).first().body, QStringLiteral("competitionType")),
        QStringLiteral("4"));
    QCOMPARE(session->currentText().title, QStringLiteral("启明"));
    QVERIFY(session->currentText().certified);
    QCOMPARE(onlineValues().competitionPeriod, QStringLiteral("3"));
    // The tips appear in the title label's text between > and <, once the reply has been handled.
    QTRY_VERIFY(titleLabel().contains(QStringLiteral(">提示<")));
}

void TestCompetitionPanel::randomSectChallengeInstallsTheText()
{
    window_->runCommand(QStringLiteral("keyStarSectChallengeSlot"));
    // The challenge window opens at once, while its list of opponents arrives later, hence the
    // QTRY on the combo.
    sectChallenge *challenge = window_->findChild<CompetitionPanel *>()->challengeWindow();
    QVERIFY(challenge);
    QCOMPARE(challenge->findChild<QLabel *>(QStringLiteral("lab_Title"))->text(),
             QStringLiteral("启明杯门派挑战"));
    auto *combo = challenge->findChild<QComboBox *>(QStringLiteral("comboBox"));
    QTRY_COMPARE(combo->count(), 1);
    // Each entry is built as the sect name, the special title in 【】, and then the shown user name.
    QCOMPARE(combo->itemText(0), QStringLiteral("武当【掌门】 张三"));
    QCOMPARE(field(sent(QStringLiteral("/Api/Rank/getSectChallengeList")).first().body,
                   QStringLiteral("competitionType")),
             QStringLiteral("4"));

    QTest::mouseClick(challenge->findChild<QPushButton *>(QStringLiteral("randomChallengeBtn")),
                      Qt::LeftButton);
    TypingSession *session = window_->session();
    // Through a challenge the key cup text is a plain cup segment.
    QTRY_COMPARE(session->currentText().segment, 99999);
    const QByteArray body = sent(QStringLiteral("/Api/Sect/sectChallenge")).first().body;
    // The random challenge sends the listed opponent's userId 5 with competitionType "4". Handling
    // the reply sets challengeFlag to "2" and the success text, closes the challenge window, and
    // shows the one-chance notice in the title.
    QCOMPARE(field(body, QStringLiteral("challengeUserId")), QStringLiteral("5"));
    QCOMPARE(field(body, QStringLiteral("competitionType")), QStringLiteral("4"));
    QCOMPARE(onlineValues().challengeFlag, QStringLiteral("2"));
    QCOMPARE(settings().ChallengeSuccessContent, QStringLiteral("承让了！"));
    QTRY_VERIFY(!window_->findChild<CompetitionPanel *>()->challengeWindow());
    QTRY_VERIFY(titleLabel().contains(QStringLiteral(">正在随机挑战……本轮只有一次机会哦！<")));
}

QTEST_MAIN(TestCompetitionPanel)
#include "tst_competitionpanel.moc"
