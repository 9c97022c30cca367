// The update commands of the main window: the notice, the forced update, a checked download and the
// download address, driven through the account's base information from a stand-in transport.
#include "core/app/menutree.h"
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/accountservice.h"
#include "core/online/baseapi.h"
#include "core/online/onlinevalues.h"
#include "core/online/updatedownload.h"
#include "fakes/fakeclock.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "gui/main/panelrig.h"
#include "gui/main/updatepanel.h"
#include "platform/platform.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

class TestUpdatePanel : public QObject
{
    Q_OBJECT
private slots:
    // folder_ serves as both the working directory and the panel's download folder.
    void initTestCase() { QDir::setCurrent(folder_.path()); }
    void init();
    void cleanup();

    void entries();
    void helpPagesOpenTheirAddresses_data();
    void helpPagesOpenTheirAddresses();
    void officialGroupCopiesItsNumber();
    void alreadyLatest();
    void notice_data();
    void notice();
    void download_data();
    void download();
    void progressStays();
    void forcedUpdate_data();
    void forcedUpdate();
    void mainWindowEntries();
    void sessionResetShowsTheNotice();

private:
    /// The service answers the base information with info and serves file under path.
    void serve(QJsonObject info, const QString &path, const QByteArray &file, const QByteArray &announced);
    // Fetches the base information through the account and waits up to 2 s until it has been
    // applied.
    void loadBaseInfo();

    QTemporaryDir dir_;
    QTemporaryDir folder_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<TypingRecords> records_;
    // Fixed, so the records load for one known day.
    FakeClock clock_{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    // Holds the responder and the recorded requests; the managers made by the factory installed in
    // init refer to it.
    FakeHttpExchange exchange_;
    std::unique_ptr<PanelRig> rig_;
    std::unique_ptr<AccountService> account_;
    UpdatePanel *panel_ = nullptr;
    // Records every title notice the panel posts: text first, then the number passed with it.
    std::unique_ptr<QSignalSpy> notices_;
    int quits_ = 0;
    QStringList addressBoxes_;
};

// The order matters: the records load from a cleared store before the account is built on them.
// The manager factory is installed before any request, so every BaseAPI call goes through
// exchange_. The panel gets the folder, quitter and address box before the spy starts listening.
void TestUpdatePanel::init()
{
    store_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("MZ.conf")), QSettings::IniFormat);
    store_->clear();
    records_ = std::make_unique<TypingRecords>(*store_);
    records_->load(clock_.now().date());
    exchange_ = FakeHttpExchange();
    quits_ = 0;
    addressBoxes_.clear();
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    settings().ServiceUrl = QStringLiteral("http://h");
    onlineValues() = OnlineValues();
    account_ = std::make_unique<AccountService>(*records_, clock_);
    account_->setWindowReady(true);
    rig_ = std::make_unique<PanelRig>();
    panel_ = new UpdatePanel(*rig_->context, *account_);
    panel_->setFolder(folder_.path());
    panel_->setQuitter([this] { ++quits_; });
    panel_->setAddressBox([this](const QString &text) { addressBoxes_ << text; });
    notices_ = std::make_unique<QSignalSpy>(panel_, &UpdatePanel::titleNotice);
}

// The spy goes before the rig and account it watches through. Downloaded files are removed from
// folder_, so the next row's listing starts empty.
void TestUpdatePanel::cleanup()
{
    notices_.reset();
    rig_.reset();
    account_.reset();
    BaseAPI::setManagerFactory({});
    settings() = Settings();
    onlineValues() = OnlineValues();
    for (const QString &name : QDir(folder_.path()).entryList(QDir::Files))
        QFile::remove(folder_.filePath(name));
}

void TestUpdatePanel::serve(QJsonObject info, const QString &path, const QByteArray &file,
                            const QByteArray &announced)
{
    // The announced size and SHA-256 come from announced, not from file, so serving other bytes
    // must fail the check.
    const QByteArray hash = QCryptographicHash::hash(announced, QCryptographicHash::Sha256).toHex();
    info.insert(QStringLiteral("downloads"),
                QJsonObject{{path, QJsonObject{{"size", announced.size()}, {"sha256", QString(hash)}}}});
    // The base answer carries error 0 and the info as a compact JSON string in msg.
    const QByteArray base =
        QJsonDocument(
            QJsonObject{{"error", 0},
                        {"msg", QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact))}})
            .toJson(QJsonDocument::Compact);
    // The base information address gets base, the exact decoded path gets file, and every other
    // request is refused.
    exchange_.responder = [base, path, file](const FakeHttpExchange::Request &r) -> FakeHttpExchange::Answer {
        if (r.url.path().endsWith(QLatin1String("/Api/System/getBaseInfo")))
            return {200, base, QNetworkReply::NoError};
        if (r.url.path(QUrl::FullyDecoded) == path)
            return {200, file, QNetworkReply::NoError};
        return {0, QByteArray(), QNetworkReply::ConnectionRefusedError};
    };
}

void TestUpdatePanel::loadBaseInfo()
{
    QSignalSpy applied(account_.get(), &AccountService::baseInfoApplied);
    account_->getBaseInfo();
    QVERIFY(applied.wait(2000));
}

void TestUpdatePanel::entries()
{
    QHash<QString, std::function<void(const QString &)>> commands;
    panel_->registerCommands([&](const QString &name, std::function<void(const QString &)> handler) {
        commands.insert(name, std::move(handler));
    });
    QVERIFY(commands.contains("updateSlot"));
    // The download-address command puts one text in an address box.
    commands.value("xzSlot")(QString());
    QCOMPARE(addressBoxes_.size(), 1);
    // Counts days from 2014-12-01 to today the same way the text is expected to.
    const QString days = QString::number(QDate(2014, 12, 1).daysTo(QDate::currentDate()));
    QVERIFY(addressBoxes_.first().startsWith("<a href='http://h/mz.7z'>墨竹跟打器</a>"));
    QVERIFY(addressBoxes_.first().contains("<b>" + days + "</b>"));
    commands.value("iosurlSlot")(QString());
    QCOMPARE(rig_->opened, QList<QUrl>{QUrl("http://h/index.php/Home/Post/index/tid/218")});
}

void TestUpdatePanel::helpPagesOpenTheirAddresses_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("url");
    QTest::newRow("forum") << "tbSlot"
                           << "关注贴吧"
                           << "http://h/index.php/Help/forum";
    QTest::newRow("tutorial") << "tutorialSlot"
                              << "使用教程"
                              << "http://h/index.php/Help/tutorial";
}

void TestUpdatePanel::helpPagesOpenTheirAddresses()
{
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(QString, url);
    // Chosen from the 帮助 menu as the main window builds it.
    MenuBuilder menus;
    QMenuBar bar;
    // The real 帮助 menu is built from the menu tree, and choosing an entry runs the handler
    // registered under its command name.
    menus.fill(&bar, MenuTree::menuBar(settings(), 0));
    QHash<QString, std::function<void(const QString &)>> commands;
    panel_->registerCommands([&](const QString &name, std::function<void(const QString &)> handler) {
        commands.insert(name, std::move(handler));
    });
    connect(&menus, &MenuBuilder::commandChosen, this,
            [&commands](const QString &name, const QString &text) { commands.value(name)(text); });
    QAction *entry = nullptr;
    for (QAction *action : menus.menu(QStringLiteral("帮助"))->actions()) {
        if (action->text() == caption)
            entry = action;
    }
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());
    QVERIFY(commands.contains(command));
    entry->trigger();
    QCOMPARE(rig_->opened, QList<QUrl>{QUrl(url)});
    // Another address in the settings is followed at once.
    settings().ForumUrl = settings().TutorialUrl = QStringLiteral("https://elsewhere.test/p");
    // Once ForumUrl and TutorialUrl change, the next trigger opens the new address without
    // re-registering.
    entry->trigger();
    QCOMPARE(rig_->opened.last(), QUrl(QStringLiteral("https://elsewhere.test/p")));
}

void TestUpdatePanel::officialGroupCopiesItsNumber()
{
    rig_->session.clipboard.setText(QStringLiteral("earlier"));
    settings().GroupNumber = QStringLiteral("12345678");
    panel_->registerCommands(rig_->context->commands);
    rig_->run(QStringLiteral("qqSlot"));
    // The group number replaces the earlier clipboard text and is announced in one info box; no
    // page opens.
    QCOMPARE(rig_->session.clipboard.text(), QStringLiteral("12345678"));
    QCOMPARE(rig_->session.boxes.infos, QStringList{QStringLiteral("QQ群号已复制到剪切板！")});
    QVERIFY(rig_->opened.isEmpty());
}

void TestUpdatePanel::alreadyLatest()
{
    // With no base information loaded, the panel reports the current version as latest, with 1000
    // as the notice's number. It sends no request and starts no download.
    panel_->updateSlot();
    QCOMPARE(notices_->size(), 1);
    QCOMPARE(notices_->first().at(0).toString(), QStringLiteral("当前已是最新版本，无需更新！"));
    QCOMPARE(notices_->first().at(1).toInt(), 1000);
    QVERIFY(exchange_.requests.isEmpty());
    QVERIFY(!panel_->download());
}

void TestUpdatePanel::notice_data()
{
    QTest::addColumn<QString>("newest");
    QTest::addColumn<bool>("shown");
    // The rows fix the version order: v1.7 counts as newer, while v1.100 and v1.68 post no update
    // notice.
    QTest::newRow("v1.7") << "v1.7" << true;
    QTest::newRow("v1.100") << "v1.100" << false;
    QTest::newRow("same") << "v1.68" << false;
}

void TestUpdatePanel::notice()
{
    QFETCH(QString, newest);
    QFETCH(bool, shown);
    serve({{"isLogin", 0}, {"newVersion", newest}}, "/mz.7z", "x", "x");
    loadBaseInfo();
    QStringList updateNotices;
    // Only update notices are kept, since loading may post other title notices.
    for (const auto &n : *notices_)
        if (n.at(0).toString().startsWith(QStringLiteral("版本更新啦")))
            updateNotices << n.at(0).toString();
    if (shown)
        QCOMPARE(updateNotices, QStringList{"版本更新啦，下载完整版 <a href='http://h/mz.7z'>墨竹跟打器" +
                                            newest + "</a> 或点击 帮助→更新软件墨竹升级"});
    else
        QCOMPARE(updateNotices, QStringList());
}

void TestUpdatePanel::download_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("good");
    // The corrupted row has the same length as the announced text but one byte differs; the
    // truncated row keeps only its first four bytes.
    const QByteArray program = "the new program file";
    QTest::newRow("program file") << 1 << program << "墨竹跟打器v1.69.exe" << true;
    QTest::newRow("package") << 0 << program << "mz.7z" << true;
    QTest::newRow("corrupted program file")
        << 1 << QByteArray("the new program filE") << "墨竹跟打器v1.69.exe" << false;
    QTest::newRow("truncated package") << 0 << program.left(4) << "mz.7z" << false;
}

void TestUpdatePanel::download()
{
    QFETCH(int, status);
    QFETCH(QByteArray, served);
    QFETCH(QString, file);
    QFETCH(bool, good);
    // The success question is answered No.
    rig_->session.boxes.questionAnswer = false;
    serve({{"isLogin", 0}, {"newVersion", "v1.69"}, {"newVersionUpdateStatus", status}}, "/" + file, served,
          "the new program file");
    loadBaseInfo();
    panel_->updateSlot();
    QVERIFY(panel_->download());
    QSignalSpy done(panel_->download(), &UpdateDownload::finished);
    QVERIFY(done.wait(2000));
    // The file is fetched from the path named in the downloads table.
    QCOMPARE(exchange_.requests.last().url.path(QUrl::FullyDecoded), "/" + file);
    const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
    // A good download leaves exactly that file and asks one question naming it. A failed one
    // leaves no file and gives one info starting with 下载失败.
    if (good) {
        QCOMPARE(files, QStringList{file});
        QCOMPARE(rig_->session.boxes.questions,
                 QStringList{status == 1 ? "下载成功，请重启软件目录下墨竹跟打器v1.69.exe"
                                         : "下载成功，请解压软件目录下mz.7z文件"});
        QVERIFY(rig_->session.boxes.infos.isEmpty());
        QCOMPARE(notices_->last().at(0).toString(), QStringLiteral("下载完成"));
    } else {
        QCOMPARE(files, QStringList());
        QVERIFY(rig_->session.boxes.questions.isEmpty());
        QCOMPARE(rig_->session.boxes.infos.size(), 1);
        QVERIFY(rig_->session.boxes.infos.first().startsWith(QStringLiteral("下载失败")));
    }
    QVERIFY(rig_->opened.isEmpty());
}

void TestUpdatePanel::progressStays()
{
    serve({{"isLogin", 0}, {"newVersion", "v1.69"}}, "/mz.7z", "x", "x");
    loadBaseInfo();
    panel_->updateSlot();
    QVERIFY(panel_->download());
    notices_->clear();
    // 1 of 8 gives 12.50%.
    emit panel_->download()->progress(1, 8);
    emit panel_->download()->progress(3, -1); // total unknown: the last percentage stays
    QCOMPARE(notices_->size(), 1);
    QCOMPARE(notices_->first().at(0).toString(), QStringLiteral("下载进度：12.50%"));
    // -1 as the notice's number, where "already latest" used 1000.
    QCOMPARE(notices_->first().at(1).toInt(), -1);
}

void TestUpdatePanel::forcedUpdate_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("infos");
    QTest::newRow("是") << true << QStringList();
    QTest::newRow("否") << false << QStringList{QStringLiteral("旧版本已不再推荐使用，请下载最新版本")};
}

void TestUpdatePanel::forcedUpdate()
{
    QFETCH(bool, answer);
    QFETCH(QStringList, infos);
    rig_->session.boxes.questionAnswer = answer;
    // currentVersionStatus 1 makes loading the base information itself ask the question.
    serve({{"isLogin", 0}, {"newVersion", "v1.69"}, {"currentVersionStatus", 1}}, "/mz.7z", "x", "x");
    loadBaseInfo();
    QCOMPARE(rig_->session.boxes.questions, QStringList{QStringLiteral("版本更新啦！是否下载最新版本？")});
    QCOMPARE(rig_->session.boxes.infos, infos);
    // Either answer opens the package address and quits once; No also shows the warning info.
    QCOMPARE(rig_->opened, QList<QUrl>{QUrl("http://h/mz.7z")});
    QCOMPARE(quits_, 1);
}

void TestUpdatePanel::mainWindowEntries()
{
    // The stand-in service refuses everything, so the newest version stays the program's own.
    std::unique_ptr<Platform> platform = Platform::createNull();
    QSettings store(dir_.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
    TypingRecords records(store);
    frmMain main(*platform, records);
    QAction *update = main.menus()->actions(QStringLiteral("updateSlot")).value(0);
    QVERIFY(update);
    QCOMPARE(update->text(), QStringLiteral("更新软件"));
    // Without base information from the service, triggering the entry shows the already-latest
    // notice in red in the title label.
    update->trigger();
    QCOMPARE(main.findChild<QLabel *>(QStringLiteral("lab_Title"))->text(),
             QStringLiteral("墨竹跟打器[<font color='red';>当前已是最新版本，无需更新！</font>]"));
    // No request may go to a package or program file.
    for (const QString &request : exchange_.paths())
        QVERIFY2(!request.endsWith(QLatin1String(".7z")) && !request.endsWith(QLatin1String(".exe")),
                 qPrintable(request));
}

void TestUpdatePanel::sessionResetShowsTheNotice()
{
    // Served before the window is built, so the window's own base-information request finds v1.7.
    serve({{"isLogin", 0}, {"newVersion", "v1.7"}}, "/mz.7z", "x", "x");
    std::unique_ptr<Platform> platform = Platform::createNull();
    QSettings store(dir_.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
    TypingRecords records(store);
    frmMain main(*platform, records);
    auto *title = main.findChild<QLabel *>(QStringLiteral("lab_Title"));
    QTRY_VERIFY(title->text().contains(QStringLiteral("版本更新啦")));
    main.showTitleNotice(QStringLiteral("别的提示"), -1);
    // After another notice replaced it, a reset brings the update notice and its link back.
    main.runCommand(QStringLiteral("doResetSlot"));
    QVERIFY2(title->text().contains(QStringLiteral("<a href='http://h/mz.7z'>墨竹跟打器v1.7</a>")),
             qPrintable(title->text()));
}

QTEST_MAIN(TestUpdatePanel)
#include "tst_updatepanel.moc"
