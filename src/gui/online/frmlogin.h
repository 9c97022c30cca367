// The login window with its on-screen keyboard.
#pragma once

#include "gui/shell/framelessdialog.h"

#include <functional>
#include <memory>

class AccountService;

namespace Ui
{
class frmLogin;
}

/// Frameless, application-modal login dialog. The account service sends the login; on success the
/// window closes and emits loginSend("1").
class frmLogin : public FramelessDialog
{
    Q_OBJECT
public:
    /// account must outlive the window.
    explicit frmLogin(AccountService &account, QWidget *parent = nullptr);
    ~frmLogin() override;

    /// How errors are shown; the program's error box unless a test replaces it.
    void setErrorBox(std::function<void(const QString &)> show) { errorBox_ = std::move(show); }

signals:
    void loginSend(const QString &state);

public slots:
    void login();
    void buttonClick();
    void on_btnKey_clicked();
    void on_btnCaps_clicked();

private slots:
    void loginReplied(int outcome, const QString &message);

private:
    std::unique_ptr<Ui::frmLogin> ui;
    AccountService &account_;
    std::function<void(const QString &)> errorBox_;
    bool waiting_ = false;
};
