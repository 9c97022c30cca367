/*
 * Settings dialog of the input method. The constructor fills the table box from the folder's
 * "*.txt" files, shows the stored settings and opens the first page. Editing the three code-length
 * fields keeps a warning line up to date. 确定 copies every field into the settings, saves them,
 * emits input and closes; 恢复默认 only shows a default Settings and keeps the current table.
 */
#include "gui/input/inputsetting.h"
#include "ui_inputsetting.h"

#include "core/app/settingsstore.h"
#include "core/ime/imeoptions.h"

#include <QDir>
#include <QFileInfo>

Inputsetting::Inputsetting(const QString &tableFolder, QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::Inputsetting>())
{
    ui->setupUi(this);
    setProperty("Form", true);
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close, ui->btnClose);
    // The same listing the panel's table menu uses: base names of the "*.txt" files, sorted by
    // name.
    for (const QString &file :
         QDir(tableFolder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        ui->mabiao->addItem(QFileInfo(file).completeBaseName());
    connect(ui->btnJiben, &QPushButton::clicked, this, &Inputsetting::changeStatus);
    connect(ui->btnGaoji, &QPushButton::clicked, this, &Inputsetting::changeStatus);
    // Every change to one of the three code-length fields re-checks all three.
    for (QLineEdit *edit : {ui->zdmc, ui->dpmc, ui->qpmc})
        connect(edit, &QLineEdit::textChanged, this, &Inputsetting::checkLengths);
    // showValues sets the fields' text, which can emit textChanged, so the warning line already
    // reflects the stored values when the dialog opens.
    showValues(settings());
    showPage(0);
}

Inputsetting::~Inputsetting() = default;

void Inputsetting::showValues(const Settings &values)
{
    ui->zdmc->setText(values.Zdmc);
    ui->dpmc->setText(values.Dpmc);
    ui->qpmc->setText(values.Qpmc);
    ui->fyxc->ChangeOnOff(values.Fyxc);
    ui->opensrf->ChangeOnOff(values.Opensrf);
    ui->zchongfu->ChangeOnOff(values.Zchongfu);
    ui->tishi->ChangeOnOff(values.Tishi);
    ui->onlye->setChecked(values.Onlye);
    ui->dingzi->ChangeOnOff(values.Dingzi);
    ui->hxnum->setCurrentText(values.Hxnum);
    ui->position->setCurrentText(values.Position);
    ui->kgaction->setCurrentText(values.Kgaction);
    ui->hcaction->setCurrentText(values.Hcaction);
    ui->mabiao->setCurrentText(settings().Mabiao);
}

void Inputsetting::showPage(int index)
{
    // Both buttons first get their plain captions back, then only the button of the shown page
    // gets the bracketed caption.
    changeText();
    ui->stackedWidget->setCurrentIndex(index);
    if (index == 0)
        ui->btnJiben->setText(QStringLiteral("【基本设置】→"));
    else
        ui->btnGaoji->setText(QStringLiteral("【高级设置】→"));
}

void Inputsetting::changeStatus()
{
    // Page 1 for the 高级设置 button and page 0 for any other sender.
    showPage(sender() == ui->btnGaoji ? 1 : 0);
}

void Inputsetting::changeText()
{
    ui->btnJiben->setText(QStringLiteral("基本设置"));
    ui->btnGaoji->setText(QStringLiteral("高级设置"));
}

// Collects the names of fields that are not whole numbers. If zdmc and qpmc fail, for example, the
// message reads "候选唯一自动上屏码长、空码清屏码长不是整数，输入法将按默认值4使用". No failures clear the message.
void Inputsetting::checkLengths()
{
    QStringList wrong;
    const QList<QPair<QLineEdit *, QString>> fields = {{ui->zdmc, QStringLiteral("候选唯一自动上屏码长")},
                                                       {ui->dpmc, QStringLiteral("空码顶屏码长")},
                                                       {ui->qpmc, QStringLiteral("空码清屏码长")}};
    for (const auto &field : fields) {
        if (!ImeOptions::isWholeNumber(field.first->text()))
            wrong << field.second;
    }
    ui->labMessage->setText(wrong.isEmpty() ? QString()
                                            : wrong.join(QStringLiteral("、")) +
                                                  QStringLiteral("不是整数，输入法将按默认值4使用"));
}

void Inputsetting::on_btnMoren_clicked()
{
    // A default-constructed Settings that keeps the current table. It is only shown; nothing is
    // stored until 确定.
    Settings defaults;
    defaults.Mabiao = settings().Mabiao;
    showValues(defaults);
    ui->mabiao->setCurrentText(settings().Mabiao);
}

void Inputsetting::on_btnOk_clicked()
{
    Settings &s = settings();
    s.Zdmc = ui->zdmc->text();
    s.Dpmc = ui->dpmc->text();
    s.Qpmc = ui->qpmc->text();
    s.Fyxc = ui->fyxc->isOn();
    s.Opensrf = ui->opensrf->isOn();
    s.Zchongfu = ui->zchongfu->isOn();
    s.Tishi = ui->tishi->isOn();
    s.Onlye = ui->onlye->isChecked();
    s.Dingzi = ui->dingzi->isOn();
    s.Hxnum = ui->hxnum->currentText();
    s.Position = ui->position->currentText();
    // An empty table box, which happens when the folder has no tables, keeps the stored Mabiao.
    if (!ui->mabiao->currentText().isEmpty())
        s.Mabiao = ui->mabiao->currentText();
    s.Kgaction = ui->kgaction->currentText();
    s.Hcaction = ui->hcaction->currentText();
    // The values are saved before input is emitted, so the panel reinitialises from the new
    // settings. close comes last.
    saveSettings();
    emit input();
    close();
}
