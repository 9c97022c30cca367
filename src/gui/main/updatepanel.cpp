/*
 * Handles the main window's update side. It turns the account's notice checks into title notices
 * and carries out a forced update by opening the full package page and quitting. It downloads a
 * newer version into a folder, showing progress in the title, and registers the update and help
 * commands. The quit action, the address box and the folder are members given defaults here.
 */
#include "gui/main/updatepanel.h"

#include "core/app/appinfo.h"
#include "core/app/datafolder.h"
#include "core/app/settingsstore.h"
#include "core/online/accountservice.h"
#include "core/online/updatedownload.h"
#include "core/online/updaterules.h"
#include "core/online/webpages.h"
#include "core/session/clipboard.h"
#include "core/session/messageboxes.h"
#include "gui/main/mainwindow.h"
#include "gui/main/mainwindowcontext.h"
#include "gui/shell/frmmessagebox2.h"
#include "gui/shell/pageopener.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

UpdatePanel::UpdatePanel(const MainWindowContext &context, AccountService &account)
    : QObject(context.window.widget())
    , window_(context.window)
    , account_(account)
    , boxes_(context.boxes)
    , pages_(context.pages)
    , clipboard_(context.clipboard)
    , folder_(DataFolder::path())
    , quit_([] { QCoreApplication::quit(); })
    , addressBox_([](const QString &text) {
        frmMessageBox2 box;
        box.setMessage(text, 2);
        box.exec();
    })
{
    // The account's forced-update and notice-check requests drive the two slots below.
    connect(&account_, &AccountService::forcedUpdateRequested, this, &UpdatePanel::forcedUpdate);
    connect(&account_, &AccountService::updateNoticeCheckRequested, this, &UpdatePanel::checkNotice);
}

UpdatePanel::~UpdatePanel() = default;

void UpdatePanel::registerCommands(const CommandRegistrar &add)
{
    add(QStringLiteral("updateSlot"), [this](const QString &) { updateSlot(); });
    add(QStringLiteral("xzSlot"), [this](const QString &) { xzSlot(); });
    add(QStringLiteral("iosurlSlot"),
        [this](const QString &) { pages_.open(WebPages::bare(WebPages::iosPost())); });
    // The help pages of the 帮助 menu, at the addresses of the settings.
    add(QStringLiteral("qqSlot"), [this](const QString &) {
        clipboard_.setText(settings().GroupNumber);
        boxes_.showInfoBox(QStringLiteral("QQ群号已复制到剪切板！"));
    });
    add(QStringLiteral("tbSlot"), [this](const QString &) { pages_.open(WebPages::forum()); });
    add(QStringLiteral("tutorialSlot"), [this](const QString &) { pages_.open(WebPages::tutorial()); });
}

QString UpdatePanel::newestTitle() const
{
    return AppInfo::productName() + account_.newestVersion();
}

void UpdatePanel::checkNotice()
{
    // An empty text means there is nothing to announce, and -1 keeps the notice on.
    const QString text = UpdateRules::noticeText(AppInfo::release(), account_.newestVersion(), newestTitle());
    if (!text.isEmpty())
        emit titleNotice(text, -1);
}

void UpdatePanel::forcedUpdate()
{
    // The info box appears only when the question is declined. Either way, the full package page
    // opens and the program quits.
    if (!boxes_.showQuestionBox(UpdateRules::forcedQuestion()))
        boxes_.showInfoBox(UpdateRules::forcedInfo());
    pages_.open(WebPages::fullPackage());
    quit_();
}

void UpdatePanel::updateSlot()
{
    // Both sides are compared as product name plus version, the same form newestTitle builds.
    if (UpdateRules::isLatest(AppInfo::productName() + AppInfo::release(), newestTitle())) {
        emit titleNotice(UpdateRules::latestText(), 1000);
        return;
    }
    // A new request replaces a running one; its part file goes with it.
    delete download_;
    // The status is kept so that the success question later uses the status the URL was chosen
    // from.
    downloadStatus_ = account_.baseInfo().newVersionUpdateStatus;
    const QUrl url = UpdateRules::downloadUrl(downloadStatus_, account_.newestVersion());
    const BaseInfo::FileCheck expected = account_.baseInfo().downloads.value(UpdateRules::manifestKey(url));
    auto *download = new UpdateDownload(this);
    // On a failed start, download_ was already deleted above, so the QPointer is null and
    // download() reports none.
    if (!download->start(url, folder_, expected)) {
        delete download;
        return;
    }
    download_ = download;
    connect(download, &UpdateDownload::progress, this, [this](qint64 received, qint64 total) {
        const QString text = UpdateRules::progressText(received, total);
        if (!text.isEmpty())
            emit titleNotice(text, -1);
    });
    connect(download, &UpdateDownload::finished, this, &UpdatePanel::downloadFinished);
}

void UpdatePanel::downloadFinished(bool ok)
{
    // deleteLater, not delete, because this runs inside the download's own finished signal.
    if (download_)
        download_->deleteLater();
    if (!ok) {
        emit titleNotice(UpdateRules::failureText(), 1000);
        boxes_.showInfoBox(UpdateRules::failureText());
        return;
    }
    emit titleNotice(UpdateRules::completeText(), 1000);
    // Only when the user accepts is the window closed and the download folder opened.
    if (boxes_.showQuestionBox(UpdateRules::successText(downloadStatus_, newestTitle()))) {
        window_.closeWindow();
        pages_.open(QUrl::fromLocalFile(folder_));
    }
}

void UpdatePanel::xzSlot()
{
    // The address text is built for today's date.
    addressBox_(UpdateRules::downloadAddressText(QDate::currentDate()));
}
