/*
 * Input box on the frameless base: OK stores the field's text and ends with result 1, while close
 * and cancel end with 0, so value() stays empty unless OK was clicked.
 */
#include "gui/shell/frminputbox.h"

#include "ui_frminputbox.h"

frmInputBox::frmInputBox(QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::frmInputBox>())
{
    ui->setupUi(this);
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close, ui->btnCancel);
}

frmInputBox::~frmInputBox() = default;

void frmInputBox::setMessage(const QString &text)
{
    ui->labInfo->setText(text);
    ui->btnOk->setText(QStringLiteral("是(&Y)"));
    ui->btnCancel->setText(QStringLiteral("否(&N)"));
}

void frmInputBox::on_btnOk_clicked()
{
    value_ = ui->txtValue->text();
    acceptWithOne();
}
