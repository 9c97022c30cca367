/*
 * Message box whose look comes from setMessage's style, which sets the icon picture, the title and
 * the button texts, then shows the message as rich text whose links open externally. Each title
 * change is mirrored into the window title, so setCaption called after setMessage replaces the
 * style's title. OK ends the box with 1.
 */
#include "gui/shell/frmmessagebox.h"

#include "ui_frmmessagebox.h"

frmMessageBox::frmMessageBox(QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::frmMessageBox>())
{
    ui->setupUi(this);
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close, ui->btnCancel);
}

frmMessageBox::~frmMessageBox() = default;

void frmMessageBox::setMessage(const QString &msg, int style)
{
    switch (style) {
    case 0:
        ui->labIcoMain->setStyleSheet(QStringLiteral("border-image: url(:/image/info.png);"));
        // Information and error boxes offer OK only, so their result is 1 from OK or 0 from the
        // close glyph.
        ui->btnCancel->setVisible(false);
        ui->lab_Title->setText(QStringLiteral("提示"));
        break;
    case 1:
        ui->labIcoMain->setStyleSheet(QStringLiteral("border-image: url(:/image/question.png);"));
        ui->lab_Title->setText(QStringLiteral("询问"));
        ui->btnOk->setText(QStringLiteral("是(&Y)"));
        ui->btnCancel->setText(QStringLiteral("否(&N)"));
        break;
    case 2:
        ui->labIcoMain->setStyleSheet(QStringLiteral("border-image: url(:/image/error.png);"));
        ui->btnCancel->setVisible(false);
        ui->lab_Title->setText(QStringLiteral("错误"));
        break;
    default:
        break;
    }
    ui->labInfo->setOpenExternalLinks(true);
    ui->labInfo->setText(msg);
    syncWindowTitle();
}

void frmMessageBox::setCaption(const QString &caption)
{
    ui->lab_Title->setText(caption);
    syncWindowTitle();
}

void frmMessageBox::on_btnOk_clicked()
{
    acceptWithOne();
}
