/*
 * Connects the account and upload services to the main window. The constructor creates both
 * services as children of the panel and passes on their notices, login changes and base
 * information as the panel's own signals. addAccountEntries puts three actions on the menu bar,
 * and the account service drives their texts and visibility. registerCommands maps menu commands
 * to web pages and uploads. The session hooks mostly update the shared onlineValues() before
 * handing over to UploadService. Random and web-group texts do nothing until connectTexts has run.
 */
#include "gui/main/onlinepanel.h"

#include "core/app/typingrecords.h"
#include "core/online/accountservice.h"
#include "core/online/onlinetexts.h"
#include "core/online/onlinevalues.h"
#include "core/online/uploadservice.h"
#include "core/online/webpages.h"
#include "core/session/clipboard.h"
#include "core/session/keymonitor.h"
#include "core/session/typingsession.h"
#include "gui/main/mainwindow.h"
#include "gui/main/mainwindowcontext.h"
#include "gui/online/frmlogin.h"
#include "gui/shell/messageboxes.h"
#include "gui/shell/pageopener.h"

#include <QAction>
#include <QMenuBar>

// The panel is parented to the window widget, so it is destroyed together with the window.
OnlinePanel::OnlinePanel(const MainWindowContext &context)
    : QObject(context.window.widget())
    , window_(context.window.widget())
    , pages_(context.pages)
    , account_(new AccountService(context.records, context.clock, this))
    , uploads_(new UploadService(context.records, this))
{
    connect(account_, &AccountService::titleNotice, this, &OnlinePanel::titleNotice);
    // Queued: the reply that ran the day check may still log out before the refresh decides.
    connect(&context.records, &TypingRecords::accountRefreshRequested, account_,
            &AccountService::refreshAccount, Qt::QueuedConnection);
    connect(uploads_, &UploadService::titleNotice, this, &OnlinePanel::titleNotice);
    connect(uploads_, &UploadService::errorBox, this, [](const QString &text) { showErrorBox(text); });
    connect(account_, &AccountService::openUrlRequested, this, [this](const QUrl &url) { pages_.open(url); });
    // The user name is read from onlineValues() when the change arrives, not stored by the panel.
    connect(account_, &AccountService::loggedInChanged, this,
            [this](bool loggedIn) { emit loggedInChanged(loggedIn, onlineValues().userName); });
    connect(account_, &AccountService::baseInfoApplied, this,
            [this] { emit versionSuffixChanged(account_->baseInfo().versionSuffix); });
}

void OnlinePanel::addAccountEntries(QMenuBar *bar)
{
    // These actions sit directly on the bar, not inside a menu. The sign-in entry stays hidden
    // until the account service reports it.
    loginAction_ = bar->addAction(QStringLiteral("登录"));
    regAction_ = bar->addAction(QStringLiteral("注册"));
    signAction_ = bar->addAction(QStringLiteral("签到"));
    signAction_->setVisible(false);
    connect(loginAction_, &QAction::triggered, this, &OnlinePanel::loginSlot);
    connect(regAction_, &QAction::triggered, account_, &AccountService::regAction);
    connect(signAction_, &QAction::triggered, account_, &AccountService::signIn);
    connect(account_, &AccountService::loginActionTextChanged, loginAction_, &QAction::setText);
    connect(account_, &AccountService::regActionTextChanged, regAction_, &QAction::setText);
    // A single signal sets both visibility and caption, so the entry never shows a stale text.
    connect(account_, &AccountService::signActionChanged, this, [this](bool visible, const QString &text) {
        signAction_->setVisible(visible);
        signAction_->setText(text);
    });
}

void OnlinePanel::registerCommands(const CommandRegistrar &add)
{
    // Each pair maps a menu command to a page path. The path is captured by value, so each command
    // keeps its own page.
    const QList<QPair<QString, QString>> pages = {
        {QStringLiteral("mzChatSlot"), WebPages::mzChat()},
        {QStringLiteral("battleSlot"), WebPages::battle()},
        {QStringLiteral("lwSlot"), WebPages::tasks()},
        {QStringLiteral("rankSlot"), WebPages::rank()},
        {QStringLiteral("swrankSlot"), WebPages::swRank()},
        {QStringLiteral("voiceCompetitionRankSlot"), WebPages::voiceCompetitionRank()},
        {QStringLiteral("jbswrankSlot"), WebPages::jbswRank()},
        {QStringLiteral("keyStarRankSlot"), WebPages::keyStarRank()},
        {QStringLiteral("webSlot"), WebPages::web()},
    };
    for (const auto &page : pages) {
        const QString path = page.second;
        // The command argument is ignored. These pages open without needing a login.
        add(page.first, [this, path](const QString &) { openPage(path, false); });
    }
    // Passing true lets WebPages::open refuse these pages with an error text when the user is not
    // logged in.
    add(QStringLiteral("myrecordSlot"), [this](const QString &) { openPage(WebPages::myRecord(), true); });
    add(QStringLiteral("excelSlot"), [this](const QString &) { openPage(WebPages::excel(), true); });
    add(QStringLiteral("androidurlSlot"),
        [this](const QString &) { pages_.open(WebPages::androidPackage()); });
    // Both upload commands share one handler that only shows the fixed not-open text.
    const auto notOpen = [](const QString &) { showInfoBox(WebPages::notOpenText()); };
    add(QStringLiteral("uploadtxtSlot"), notOpen);
    add(QStringLiteral("uploadctxtSlot"), notOpen);
    add(QStringLiteral("uploadjlSlot"), [this](const QString &) { uploads_->uploadjl(); });
    // Before connectTexts has run, texts_ is null and the command does nothing.
    add(QStringLiteral("getRandomTextSlot"), [this](const QString &) {
        if (texts_)
            texts_->getRandomText();
    });
}

void OnlinePanel::connectTexts(TextLoader &loader, TextSink &sink, Clipboard &clipboard)
{
    texts_ = new OnlineTexts(loader, sink, clipboard, this);
    clipboard_ = &clipboard;
    connect(texts_, &OnlineTexts::titleNotice, this, &OnlinePanel::titleNotice);
}

void OnlinePanel::loadTextFromWebGroup()
{
    if (texts_)
        texts_->loadTextFromWebGroup();
}

void OnlinePanel::sendToWebGroup()
{
    // The clipboard comes from connectTexts; without it nothing is sent.
    if (clipboard_)
        uploads_->sendToWebGroup(clipboard_->text());
}

void OnlinePanel::start()
{
    account_->loadAccount();
    account_->getBaseInfo();
}

void OnlinePanel::windowReady()
{
    account_->setWindowReady(true);
}

void OnlinePanel::closing(const QString &logPath)
{
    uploads_->closing(logPath);
}

bool OnlinePanel::isLoggedIn() const
{
    return onlineValues().loggedIn();
}

void OnlinePanel::loginSlot()
{
    // When loginAction() returns true, no dialog opens. Otherwise a modal frmLogin runs on the
    // stack until it closes, and its loginSend goes to the account service.
    if (account_->loginAction())
        return;
    frmLogin login(*account_, window_);
    connect(&login, &frmLogin::loginSend, account_, &AccountService::loginRecv);
    login.exec();
}

void OnlinePanel::openPage(const QString &path, bool loggedInOnly)
{
    // A non-empty error text takes the place of opening the page.
    const WebPages::Target target = WebPages::open(path, loggedInOnly);
    if (!target.error.isEmpty())
        showErrorBox(target.error);
    else
        pages_.open(target.url);
}

void OnlinePanel::noteCurrentText(const CurrentText &text)
{
    UploadService::noteCurrentText(text);
}

void OnlinePanel::sessionReset()
{
    // The first submission mark is stored as the text "1", not as a bool.
    onlineValues().firstSubmit = QStringLiteral("1");
    onlineValues().skillHitNum = 0;
    account_->requestUpdateNoticeCheck();
}

void OnlinePanel::uploadRecord(const TypingSession &session, bool systemText)
{
    uploads_->uploadRecord(session, systemText);
}

void OnlinePanel::allowResultUpload()
{
    onlineValues().uploadAllowed = true;
}

void OnlinePanel::uploadResult(const TypingSession &session, bool manual)
{
    // The skill hit count is copied into onlineValues() before the upload, so the upload sees this
    // session's figure.
    onlineValues().skillHitNum = session.keyMonitor().counters().skillHits;
    uploads_->uploadResult(session, manual);
}
