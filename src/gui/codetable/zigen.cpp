/*
 * Displays a RadicalDrill and feeds it the learner's input. The drill holds the edition, the set,
 * the current radical, the hint switch and the progress; the window only rereads them in showDrill
 * after each change. Key presses and input-method commits on lineEdit are caught by the event
 * filter and judged at once, so the edit itself never receives text. Changing the edition refills
 * the set list and makes the drill take the newly selected set before redrawing.
 */
#include "gui/codetable/zigen.h"

#include "core/app/datafolder.h"
#include "gui/shell/iconhelper.h"

#include "ui_zigen.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <QTimer>

zigen::zigen(RadicalDrill::Services services, QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::zigen>())
    , drill_(std::move(services))
{
    ui->setupUi(this);
    setFixedSize(795, 335);
    setWindowModality(Qt::ApplicationModal);
    IconHelper::instance()->setGlyph(ui->btnMenu_Min, QChar(0xF068), 10);
    IconHelper::instance()->setGlyph(ui->btnMenu_Max, QChar(0xF096), 10);
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close);
    // The filter must be in place before focus reaches lineEdit, or early keys would reach the
    // edit unjudged.
    ui->lineEdit->installEventFilter(this);

    // Both boxes are filled from the drill before load, so the loaded set matches what the boxes
    // show.
    ui->comboBox_2->addItems(drill_.editions());
    ui->comboBox_2->setCurrentText(drill_.edition());
    fillContents();
    drill_.load();
    ui->checkBox->setChecked(drill_.hintOn());
    showDrill();
    ui->lineEdit->setFocus();
}

zigen::~zigen() = default;

zigen *zigen::showNew(Settings &settings, std::function<bool()> save, RandomSource &random, QWidget *parent)
{
    auto *window =
        new zigen({settings, std::move(save), random, DataFolder::filePath(QStringLiteral("字根"))}, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void zigen::fillContents()
{
    ui->comboBox->clear();
    ui->comboBox->addItems(drill_.contents());
    ui->comboBox->setCurrentText(drill_.content());
}

void zigen::showDrill()
{
    const QString picture = drill_.picturePath();
    // There are three outcomes: no path clears the label, an unreadable file shows the expected
    // key, and a readable file shows the picture.
    const QPixmap pixmap = picture.isEmpty() ? QPixmap() : QPixmap(picture);
    if (picture.isEmpty())
        ui->label->clear();
    else if (pixmap.isNull())
        // A picture that cannot be read still tells the learner which radical this is: its key.
        ui->label->setText(drill_.expectedKey());
    else
        ui->label->setPixmap(pixmap);
    ui->bmlabel->setText(drill_.hintHtml());
    ui->zglabel->setText(drill_.countText());
    ui->dqlabel->setText(drill_.currentText());
    ui->jdlabel->setText(drill_.progressText());
    ui->pushButton_2->setEnabled(drill_.shuffleEnabled());
}

bool zigen::eventFilter(QObject *watched, QEvent *event)
{
    // Events for any other watched object go to the base filter unchanged.
    if (watched != ui->lineEdit)
        return FramelessDialog::eventFilter(watched, event);
    QString text;
    if (event->type() == QEvent::KeyPress)
        text = static_cast<QKeyEvent *>(event)->text();
    else if (event->type() == QEvent::InputMethod)
        text = static_cast<QInputMethodEvent *>(event)->commitString();
    else
        return FramelessDialog::eventFilter(watched, event);
    // Only a right answer redraws; a wrong one leaves the display as it is.
    if (drill_.judge(text) == RadicalDrill::Judgement::Right)
        showDrill();
    // Every key press and input-method event on lineEdit is consumed, including editing keys, so
    // the field stays empty.
    return true;
}

void zigen::on_comboBox_2_activated(int index)
{
    drill_.chooseEdition(ui->comboBox_2->itemText(index));
    // After an edition change the set box holds that edition's sets, and its current text must be
    // passed to the drill, or the drill keeps a set from the old edition.
    fillContents();
    drill_.chooseContent(ui->comboBox->currentText());
    showDrill();
    ui->lineEdit->setFocus();
}

void zigen::on_comboBox_activated(int index)
{
    drill_.chooseContent(ui->comboBox->itemText(index));
    showDrill();
    ui->lineEdit->setFocus();
}

void zigen::on_checkBox_clicked(bool checked)
{
    drill_.setHint(checked);
    showDrill();
}

void zigen::on_pushButton_clicked()
{
    drill_.showNext();
    showDrill();
}

void zigen::on_pushButton_2_clicked()
{
    drill_.shuffleAndRestart();
    showDrill();
}

void zigen::on_pushButton_3_clicked()
{
    drill_.saveProgress();
    ui->pushButton_3->setText(QStringLiteral("保存成功"));
    // The timer uses this as its context, so the caption reset is dropped if the window is deleted
    // before it fires.
    QTimer::singleShot(kSavedCaptionMs, this,
                       [this] { ui->pushButton_3->setText(QStringLiteral("保存进度")); });
}

void zigen::on_btnMenu_Min_clicked()
{
    showMinimized();
}

void zigen::on_btnMenu_Max_clicked()
{
    toggleMaximized(ui->btnMenu_Max);
}
