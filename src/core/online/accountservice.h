// The account: login, logout, sign-in, the base information and the synchronisation step.
#pragma once

#include "core/online/baseinfo.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class HttpAPI;
class SessionClock;
class TypingRecords;

/// The main window's account logic without widgets. The window shows what the signals report:
/// title notices, the texts of its three account actions, error boxes, the cloud group menu.
class AccountService : public QObject
{
    Q_OBJECT
public:
    /// records and clock must outlive the service.
    AccountService(TypingRecords &records, const SessionClock &clock, QObject *parent = nullptr);

    /// Runs fn after ms milliseconds; a QTimer single shot unless a test replaces it.
    using Scheduler = std::function<void(int ms, std::function<void()> fn)>;
    void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }

    /// Start-up: the stored account (id, name, token) becomes the online session's; the password is
    /// never stored. Emits the action texts for the stored state.
    void loadAccount();
    /// The stored account values are written with the records.
    void saveAccount();

    /// End of the main window's construction: the synchronisation step no longer waits.
    void setWindowReady(bool ready) { windowReady_ = ready; }

    /// `loginSlot`: logged in, the next base-information reply shows the status line; returns false
    /// when logged out (the window then opens its login window).
    bool loginAction();
    /// `regSlot`: logged out, the registration page opens; logged in, logout.
    void regAction();
    /// `signSlot`.
    void signIn();
    /// `getBaseInfo`.
    void getBaseInfo();
    /// The day check asks for the account again (TypingRecords::accountRefreshRequested). Only a
    /// logged-in account on a later day than the last request is asked, and never while a request is
    /// under way: an unreachable service must not make the check and the request call each other
    /// without end.
    void refreshAccount();
    /// Logout: account emptied and saved, "退出成功！".
    void logout();
    /// `loginRecv`: reacts to "1" only.
    void loginRecv(const QString &state);

    /// `frmLogin::login` after the local empty check: sends the login and reports loginReplied.
    void login(const QString &userName, const QString &password);

    /// The synchronisation step (also run after each base-information reply).
    void synchronise();
    /// A new typing session asks again whether a newer version is known (updateNoticeCheckRequested).
    void requestUpdateNoticeCheck() { emit updateNoticeCheckRequested(); }

    const BaseInfo &baseInfo() const { return info_; }
    /// The newest program version known: the own version until a reply names one.
    QString newestVersion() const { return newestVersion_; }
    /// "欢迎您，" + user name once the service confirmed the token; empty before.
    QString greeting() const { return greeting_; }
    QStringList cloudGroupNames() const;
    /// The number text of a cloud group of the menu, empty when unknown.
    QString cloudGroupNumber(const QString &name) const;

    enum LoginOutcome { LoginAccepted, LoginRefused, LoginFailed };

signals:
    /// A title notice in rich text (service words escaped, links and the service's competition tips
    /// as they are); durationMs -1 stays.
    void titleNotice(const QString &text, int durationMs);
    void loginActionTextChanged(const QString &text);
    void regActionTextChanged(const QString &text);
    void signActionChanged(bool visible, const QString &text);
    void loggedInChanged(bool loggedIn);
    void openUrlRequested(const QUrl &url);
    void cloudGroupsChanged(const QStringList &names);
    /// The base information was applied (version suffix, speech and competition values changed).
    void baseInfoApplied();
    /// `currentVersionStatus` 1: the forced update runs.
    void forcedUpdateRequested();
    /// The end of the synchronisation step: the update notice is checked.
    void updateNoticeCheckRequested();
    /// Answer of login(): accepted (account stored), refused ("用户名或密码错误！") or failed ("网络错误！").
    void loginReplied(int outcome, const QString &message);

private:
    void applyBaseInfo(bool ok, const QList<QPair<int, QString>> &replies);

    TypingRecords &records_;
    const SessionClock &clock_;
    Scheduler scheduler_;
    BaseInfo info_;
    QString newestVersion_;
    QString greeting_;
    bool windowReady_ = false;
    bool statusRequested_ = false;
    bool lastReplyWasData_ = false;
    bool baseInfoPending_ = false;
    QDate baseInfoAskedOn_;
    QPointer<HttpAPI> baseInfoApi_;
    QPointer<HttpAPI> signApi_;
    QPointer<HttpAPI> loginApi_;
};
