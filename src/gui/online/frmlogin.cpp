/*
 * Login dialog that sends the typed user name and password through the account service and reacts
 * only to the reply of its own attempt. login copies both fields into the shared onlineValues and
 * sets waiting_. loginReplied clears that flag, then either closes and emits loginSend on
 * acceptance or shows the service's message. An optional on-screen keyboard types into the
 * password field, and its caps key switches the case of the letter captions.
 */
#include "gui/online/frmlogin.h"

#include "core/online/accountservice.h"
#include "core/online/onlinevalues.h"
#include "gui/shell/messageboxes.h"

#include "ui_frmlogin.h"

#include <QLayout>
#include <QPushButton>

frmLogin::frmLogin(AccountService &account, QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::frmLogin>())
    , account_(account)
    , errorBox_([](const QString &text) { showErrorBox(text); })
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close);
    ui->gboxSoftKey->hide();
    // The window takes the two fixed heights of the keyboard toggle, not a minimum the layout remembers.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // Only the user name is kept between runs; the password is typed each time.
    ui->lineEdit->setText(onlineValues().userName);
    ui->txtUserPwd->setText(onlineValues().password);
    connect(ui->btnLogin, &QPushButton::clicked, this, &frmLogin::login);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::close);
    // Every other push button in the keyboard box, btnDelete included, ends in buttonClick.
    const QList<QPushButton *> keys = ui->gboxSoftKey->findChildren<QPushButton *>();
    for (QPushButton *key : keys) {
        // 大/小 switches the letters only; its caption is no password character.
        if (key != ui->btnCaps)
            connect(key, &QPushButton::clicked, this, &frmLogin::buttonClick);
    }
    connect(&account_, &AccountService::loginReplied, this, &frmLogin::loginReplied);
}

frmLogin::~frmLogin() = default;

void frmLogin::login()
{
    OnlineValues &o = onlineValues();
    o.userName = ui->lineEdit->text();
    o.password = ui->txtUserPwd->text();
    // Both values are written to onlineValues before this check, so an empty field clears both
    // shared values rather than leaving the earlier ones.
    if (o.userName.isEmpty() || o.password.isEmpty()) {
        o.userName.clear();
        o.password.clear();
        errorBox_(QStringLiteral("用户名或密码不能为空,请重新输入!"));
        return;
    }
    waiting_ = true;
    account_.login(o.userName, o.password);
}

void frmLogin::loginReplied(int outcome, const QString &message)
{
    // A reply that arrives while this window has no attempt pending is ignored.
    if (!waiting_)
        return;
    waiting_ = false;
    if (outcome == AccountService::LoginAccepted) {
        ui->txtUserPwd->clear();
        close();
        emit loginSend(QStringLiteral("1"));
        return;
    }
    // Only a refusal empties the password field; any other failed outcome keeps it.
    if (outcome == AccountService::LoginRefused)
        ui->txtUserPwd->clear();
    errorBox_(message);
}

void frmLogin::buttonClick()
{
    const auto *key = qobject_cast<QPushButton *>(sender());
    if (!key)
        return;
    QString password = ui->txtUserPwd->text();
    if (key->objectName() == QLatin1String("btnDelete"))
        password.chop(1);
    else
        password += key->text();
    ui->txtUserPwd->setText(password);
}

void frmLogin::on_btnCaps_clicked()
{
    // The caption names the case the letters will take: "大" turns them upper and then becomes "小".
    const bool toUpper = ui->btnCaps->text() == QStringLiteral("大");
    ui->btnCaps->setText(toUpper ? QStringLiteral("小") : QStringLiteral("大"));
    const QList<QPushButton *> keys = ui->gboxSoftKey->findChildren<QPushButton *>();
    for (QPushButton *key : keys) {
        if (key->property("btnLetter").toBool())
            key->setText(toUpper ? key->text().toUpper() : key->text().toLower());
    }
}

void frmLogin::on_btnKey_clicked()
{
    const bool show = ui->gboxSoftKey->isHidden();
    const QPoint topLeft = pos();
    ui->gboxSoftKey->setVisible(show);
    resize(431, show ? 293 : 211);
    move(topLeft);
    ui->lineEdit->setFocus();
}
