/*
 * Second message box, used for the result dialog and a few fixed texts. Its check box is bound to
 * the Uploadcj setting, which is written and saved on every click.
 */
#include "gui/shell/frmmessagebox2.h"

#include "core/app/settingsstore.h"
#include "ui_frmmessagebox2.h"

frmMessageBox2::frmMessageBox2(QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::frmMessageBox2>())
{
    ui->setupUi(this);
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close, ui->btnCancel);
}

frmMessageBox2::~frmMessageBox2() = default;

void frmMessageBox2::setMessage(const QString &msg, int style)
{
    // Hidden for every style but 0, and ticked from the stored setting before the switch, so the
    // result dialog opens with the user's last choice.
    ui->checkBox->setVisible(false);
    ui->checkBox->setChecked(settings().Uploadcj);
    switch (style) {
    case 0:
        ui->lab_Title->setText(QStringLiteral("成绩（是否发送成绩？）"));
        ui->btnOk->setText(QStringLiteral("是(&Y)"));
        ui->btnCancel->setText(QStringLiteral("否(&N)"));
        ui->checkBox->setVisible(true);
        resize(500, 200);
        break;
    case 2:
        ui->lab_Title->setText(QStringLiteral("下载地址"));
        ui->btnCancel->setVisible(false);
        break;
    case 3:
        ui->lab_Title->setText(QStringLiteral("关于墨竹跟打器"));
        ui->btnCancel->setVisible(false);
        break;
    case 4:
        ui->lab_Title->setText(QStringLiteral("提示"));
        ui->btnCancel->setVisible(false);
        break;
    default:
        break;
    }
    ui->labInfo->setOpenExternalLinks(true);
    ui->labInfo->setText(msg);
    syncWindowTitle();
}

void frmMessageBox2::on_btnOk_clicked()
{
    acceptWithOne();
}

void frmMessageBox2::on_checkBox_clicked(bool checked)
{
    // Saved at once, so the choice holds even when the box is then closed with 否 or the close
    // glyph.
    settings().Uploadcj = checked;
    saveSettings();
}
