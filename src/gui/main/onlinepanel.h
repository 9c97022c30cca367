// The main window's account entries and web pages.
#pragma once

#include "gui/main/commandregistrar.h"

#include <QObject>
#include <QString>

#include <functional>

class AccountService;
class Clipboard;
class OnlineTexts;
class TextLoader;
class TextSink;
class TypingSession;
struct CurrentText;
class QAction;
class QMenuBar;
class PageOpener;
class UploadService;
struct MainWindowContext;

/// Owns the account and upload services for the main window: the three account entries at the
/// right end of the menu bar, the login window and the commands that open the service's pages.
class OnlinePanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = ::CommandRegistrar;

    /// The context's records, clock and page opener must outlive the panel.
    explicit OnlinePanel(const MainWindowContext &context);

    /// Adds the login, register/logout and sign-in entries to the right end of the bar.
    void addAccountEntries(QMenuBar *bar);
    /// Registers the account and page commands of the menus.
    void registerCommands(const CommandRegistrar &add);
    /// Loads the stored account and asks the service for the base information.
    void start();
    /// End of the window's construction.
    void windowReady();
    /// The window is closing: the day's record and the log go to the service.
    void closing(const QString &logPath);

    bool isLoggedIn() const;

    /// The service's texts install through the window's text loaders (random text, web group).
    void connectTexts(TextLoader &loader, TextSink &sink, Clipboard &clipboard);
    /// `loadTextFromWebGroup`: the web chat group's text, fetched from the service.
    void loadTextFromWebGroup();
    /// `sendToWebGroup`: the clipboard text goes to the web chat group.
    void sendToWebGroup();

    /// The current text as the uploads see it, after every installed text.
    void noteCurrentText(const CurrentText &text);
    /// A new session: its first accepted result is a first submission, and no skill key was hit yet.
    void sessionReset();
    /// Completion: the typing record of the finished session goes to the service.
    void uploadRecord(const TypingSession &session, bool systemText);
    /// Completion of a certified text: its result may be uploaded.
    void allowResultUpload();
    /// The result upload of the finished session: the automatic check or the manual upload.
    void uploadResult(const TypingSession &session, bool manual);
    AccountService &account() { return *account_; }
    UploadService &uploads() { return *uploads_; }

signals:
    void titleNotice(const QString &text, int durationMs);
    void loggedInChanged(bool loggedIn, const QString &userName);
    /// The base information names the text appended to every result line.
    void versionSuffixChanged(const QString &suffix);

private:
    void loginSlot();
    void openPage(const QString &path, bool loggedInOnly);

    QWidget *window_;
    PageOpener &pages_;
    AccountService *account_;
    UploadService *uploads_;
    OnlineTexts *texts_ = nullptr;
    Clipboard *clipboard_ = nullptr;
    QAction *loginAction_ = nullptr;
    QAction *regAction_ = nullptr;
    QAction *signAction_ = nullptr;
};
