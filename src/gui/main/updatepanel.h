// The main window's update commands (the update notice, the forced update, 更新软件, 下载地址) and the
// help pages of the 帮助 menu.
#pragma once

#include "core/online/updatedownload.h"
#include "gui/main/commandregistrar.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class AccountService;
class Clipboard;
class MainWindow;
class MessageBoxes;
class PageOpener;
struct MainWindowContext;

/// Carries `updateSlot`, `xzSlot`, `iosurlSlot` and the help pages `qqSlot`, `tbSlot`, `tutorialSlot`
/// for the main window and reacts to the account's
/// update requests. Nothing downloaded is kept unless it matches the size and SHA-256 the service
/// announced, and nothing downloaded is ever run.
class UpdatePanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = ::CommandRegistrar;

    /// The context's services and account must outlive the panel; the window is closed after a
    /// download the user accepts.
    UpdatePanel(const MainWindowContext &context, AccountService &account);
    ~UpdatePanel() override;

    void registerCommands(const CommandRegistrar &add);

    /// Where downloads are written: the data folder unless a test sets another.
    void setFolder(const QString &folder) { folder_ = folder; }
    /// How the program ends after a forced update: QCoreApplication::quit unless replaced.
    void setQuitter(std::function<void()> quit) { quit_ = std::move(quit); }
    /// The 下载地址 box (frmMessageBox2 style 2) unless a test replaces it.
    void setAddressBox(std::function<void(const QString &)> box) { addressBox_ = std::move(box); }

    /// The running download, null when none.
    UpdateDownload *download() const { return download_; }

public slots:
    /// The update notice check: a stay-on title notice when a newer version is known.
    void checkNotice();
    /// The service declared this version obsolete: ask, open the full package address, quit.
    void forcedUpdate();
    void updateSlot();
    void xzSlot();

signals:
    void titleNotice(const QString &text, int durationMs);

private:
    void downloadFinished(bool ok);
    QString newestTitle() const;

    MainWindow &window_;
    AccountService &account_;
    MessageBoxes &boxes_;
    PageOpener &pages_;
    Clipboard &clipboard_;
    QString folder_;
    std::function<void()> quit_;
    std::function<void(const QString &)> addressBox_;
    QPointer<UpdateDownload> download_;
    int downloadStatus_ = 0;
};
