/*
 * Publisher dialog for choosing and preparing an article: the list holds the fixed sources plus
 * web titles fetched at opening, and choosing a row loads its text into the preview and
 * context_.article. The buttons reshape that article, and the option controls write through
 * PublisherOptions to the settings, which are saved on every change. Send either emits
 * challengeSend for a challenge or runs PublishAction and emits infoSend, and closes only on
 * success. updatePreview raises settingPreview_ so count() can tell the program's own preview
 * updates from the user's edits of a collection.
 */
#include "gui/text/form.h"

#include "core/app/settingsstore.h"
#include "core/online/httpapi.h"
#include "core/online/onlinevalues.h"
#include "core/online/servicereply.h"
#include "core/session/systemrandom.h"
#include "core/text/articlemenu.h"
#include "core/text/publishaction.h"
#include "core/text/symbolreplacement.h"
#include "core/text/textfilereader.h"
#include "core/text/textshuffle.h"
#include "gui/shell/frminputbox.h"
#include "gui/shell/frmmessagebox2.h"
#include "gui/shell/messageboxes.h"

#include "ui_form.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace
{

using Kind = PublisherSources::Kind;

// error, info and input run modally and block; notice is modeless, parented to the dialog and
// deleted on close, so the caller carries on loading while it shows.
Form::Boxes programBoxes(QWidget *parent)
{
    Form::Boxes boxes;
    boxes.error = [](const QString &text) { showErrorBox(text); };
    boxes.info = [](const QString &text) { showInfoBox(text); };
    boxes.notice = [parent](const QString &text) {
        auto *box = new frmMessageBox2(parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setMessage(text, 4);
        box->show();
    };
    boxes.input = [](const QString &prompt, QString *value) {
        frmInputBox box;
        box.setMessage(prompt);
        // Only OK gives result 1; cancel and close give 0 and leave *value untouched.
        if (box.exec() != 1)
            return false;
        *value = box.value();
        return true;
    };
    return boxes;
}

// Plain function handed to PublisherOptions as its save callback.
void save()
{
    saveSettings();
}

} // namespace

Form::Form(PublisherContext &context, QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::Form>())
    , context_(context)
    , sources_(context.mode, ArticleMenu::names(ArticleMenu::defaultFolder))
    , options_(settings(), save)
    , random_(std::make_unique<SystemRandom>())
    , boxes_(programBoxes(this))
{
    ui->setupUi(this);
    // Application-modal: the rest of the program takes no input while the publisher is open.
    setWindowModality(Qt::ApplicationModal);
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close);

    ui->listWidget->addItems(sources_.rows());
    ui->comboProgress->addItems(progress_.names());
    // findText gives -1 when the stored progress name is no longer in the list, which leaves the
    // combo with no selection.
    ui->comboProgress->setCurrentIndex(ui->comboProgress->findText(settings().Zdname));
    // Filled before connectControls, so these settings-driven changes run none of the slots that
    // would write them back.
    fillControls();
    ui->labCount->setText(QStringLiteral("总字数: ") + QString::number(context_.article.size()));
    updateOptionVisibility();
    // Auto-change options shown and progress hidden until a progress row is chosen.
    showAutoChange(true);

    // The collections as they are now, so the files match what the preview will show.
    if (context_.collections)
        context_.collections->save(QStringLiteral("."));

    ui->btnSend->setText(context_.mode);
    // A challenge hides the segment size box and asks for a text in the title; otherwise the title
    // is the mode.
    if (sources_.challenge()) {
        ui->spinFwzs->hide();
        setTitle(QStringLiteral("挑战") + QStringLiteral(" （请选择一篇文本，点击挑战开始挑战之旅！）"));
    } else {
        ui->spinFwzs->show();
        setTitle(context_.mode);
    }
    // Connected only after every control holds its stored value.
    connectControls();
    // Nothing is chosen yet: the preview waits read-only, and holds the focus so that activating
    // the window does not pick the first entry and replace the article kept from the last opening.
    ui->textEdit->setReadOnly(true);
    ui->textEdit->setFocus();
    // Web titles arrive asynchronously and are appended below the local rows.
    getTextNameList();
}

Form::~Form() = default;

void Form::fillControls()
{
    const Settings &values = settings();
    ui->checkDl->setChecked(values.Dl);
    ui->comboFw->setCurrentText(values.Fw);
    ui->spinFwtime->setValue(values.Fwtime);
    ui->spinFwzs->setValue(values.Fwzs);
    ui->checkZdhd->setChecked(values.Zdhd);
    ui->comboZdhd2->setCurrentText(options_.currentMetric().name);
    ui->comboZdhd5->setCurrentText(values.Zdhd5);
    // The threshold shown must belong to the metric just selected.
    showThreshold();
}

void Form::connectControls()
{
    connect(ui->listWidget, &QListWidget::currentRowChanged, this, &Form::itemSlot);
    connect(ui->textEdit, &QPlainTextEdit::textChanged, this, &Form::count);
    connect(ui->btnCopy, &QPushButton::clicked, this, &Form::copySlot);
    connect(ui->btnQc, &QPushButton::clicked, this, &Form::qcSlot);
    connect(ui->btnFh, &QPushButton::clicked, this, &Form::fhSlot);
    connect(ui->btnRandom, &QPushButton::clicked, this, &Form::random);
    connect(ui->btnQw, &QPushButton::clicked, this, &Form::qw);
    connect(ui->btnSearch, &QPushButton::clicked, this, &Form::searchSlot);
    connect(ui->btnUpload, &QPushButton::clicked, this, &Form::uploadSlot);
    connect(ui->btnSend, &QPushButton::clicked, this, &Form::emit_signal_infosend);
    connect(ui->checkDl, &QCheckBox::toggled, this, &Form::dlSlot);
    connect(ui->comboFw, &QComboBox::currentTextChanged, this, qOverload<const QString &>(&Form::fwSlot));
    connect(ui->spinFwtime, qOverload<int>(&QSpinBox::valueChanged), this, qOverload<int>(&Form::fwSlot));
    connect(ui->spinFwzs, qOverload<int>(&QSpinBox::valueChanged), this, &Form::wordNumberChangeSlot);
    connect(ui->checkZdhd, &QCheckBox::toggled, this, &Form::checkSlot);
    connect(ui->comboZdhd2, &QComboBox::currentTextChanged, this, &Form::autoSlot);
    connect(ui->spinThreshold, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &Form::autoSlot2);
    connect(ui->comboZdhd5, &QComboBox::currentTextChanged, this, &Form::autoSlot3);
    connect(ui->comboProgress, &QComboBox::currentTextChanged, this, &Form::zdSlot);
}

void Form::setTitle(const QString &text)
{
    ui->lab_Title->setText(text);
    syncWindowTitle();
}

void Form::updateOptionVisibility()
{
    const bool seconds = options_.secondsVisible();
    ui->spinFwtime->setVisible(seconds);
    ui->labFwtime->setVisible(seconds);
    const bool enabled = options_.modeEnabled();
    ui->comboFw->setEnabled(enabled);
    ui->spinFwtime->setEnabled(enabled);
    ui->labFwtime->setEnabled(enabled);
    showThreshold();
}

void Form::showThreshold()
{
    const PublisherOptions::Metric metric = options_.currentMetric();
    ui->labCompare->setText(metric.comparison);
    // Showing a stored value is no change of it.
    const QSignalBlocker blocker(ui->spinThreshold);
    ui->spinThreshold->setValue(options_.threshold(metric.name));
}

void Form::showAutoChange(bool autoChange)
{
    // The two panels exclude each other: exactly one of them is visible.
    ui->widgetAuto->setVisible(autoChange);
    ui->widgetProgress->setVisible(!autoChange);
}

void Form::setSegmentSizeBox(int size)
{
    // setValue reaches wordNumberChangeSlot through valueChanged, so the size is stored as well,
    // unless options_ was told to skip the next one.
    ui->spinFwzs->setValue(size);
}

PublisherSources::Kind Form::currentKind() const
{
    return sources_.kind(ui->listWidget->currentRow());
}

void Form::updatePreview(const QString &text)
{
    // The article is set before the preview, so count(), which textChanged runs inside
    // setPlainText, reports the new length.
    context_.article = text;
    // Held across setPlainText so count() treats the change as the program's and writes no
    // collection file.
    settingPreview_ = true;
    ui->textEdit->setPlainText(PublishAction::preview(text, PublisherSources::isEditable(currentKind())));
    settingPreview_ = false;
}

void Form::count()
{
    const Kind kind = currentKind();
    // Only editable entries take the preview back as the article; for the others the preview is a
    // display form and context_.article stays as loaded.
    if (PublisherSources::isEditable(kind))
        context_.article = ui->textEdit->toPlainText();
    ui->labCount->setText(QStringLiteral("总字数: ") + QString::number(context_.article.size()));
    // Only the user's edits change a collection; what the program shows there came from it.
    if (settingPreview_ || !context_.collections)
        return;
    // For example, typing in the wrong-character collection stores the text with setWrong and
    // saves all collections to the current folder; other kinds save nothing.
    if (kind == Kind::WrongCollection)
        context_.collections->setWrong(context_.article);
    else if (kind == Kind::SlowCollection)
        context_.collections->setSlow(context_.article);
    else
        return;
    context_.collections->save(QStringLiteral("."));
}

void Form::showProgress()
{
    const int total = progress_.total(settings().Zdname, context_.article.size());
    const QString percentage = ProgressStore::percentage(total, context_.article.size());
    ui->labProgress->setText(QStringLiteral("跟打进度:") + percentage);
}

void Form::itemSlot()
{
    const int row = ui->listWidget->currentRow();
    const Kind kind = sources_.kind(row);
    if (kind == Kind::None)
        return;
    context_.sourceName = ui->listWidget->item(row)->text();
    // A new choice withdraws upload permission; only a web text that arrives grants it again.
    onlineValues().uploadAllowed = false;
    ui->btnUpload->hide();
    // The notice belongs to the previous web text and must not travel with another source.
    notice_.clear();
    const bool editable = PublisherSources::isEditable(kind);
    ui->textEdit->setReadOnly(!editable);
    // Editable entries take the plain mode title, Article sets its own below, and the other kinds
    // keep the title last set.
    if (editable)
        setTitle(context_.mode);
    showAutoChange(kind != Kind::Progress);

    switch (kind) {
    case Kind::Clipboard:
        updatePreview(context_.clipboard ? context_.clipboard->text() : QString());
        break;
    case Kind::WrongCollection:
    case Kind::SlowCollection: {
        const bool wrong = kind == Kind::WrongCollection;
        bool ok = false;
        const QString text = CharacterCollections::readFile(
            wrong ? CharacterCollections::wrongFileName : CharacterCollections::slowFileName, &ok);
        updatePreview(text);
        // A failed read still shows whatever text came back, but skips the segment size reset.
        if (!ok)
            return;
        break;
    }
    case Kind::LocalEnd:
        updatePreview(QStringLiteral("本地文本"));
        break;
    case Kind::Article: {
        const QString path = ArticleMenu(ArticleMenu::defaultFolder).pathOf(context_.sourceName);
        const TextFileReader::Result file = TextFileReader::read(path);
        // An unreadable file leaves the previous article and preview in place and skips the
        // segment size reset.
        if (file.status != TextFileReader::Status::Ok)
            return;
        updatePreview(file.text);
        setTitle(context_.mode + QStringLiteral(" （本地文本）"));
        break;
    }
    case Kind::Progress: {
        const QString name = settings().Zdname;
        // With no progress file chosen the preview empties and a modeless hint says where to put
        // the files; the percentage is still shown.
        if (name.isEmpty()) {
            updatePreview(QString());
            boxes_.notice(QStringLiteral("请把计划跟打的文章放入软件同目录“跟打进度”文件夹中。"
                                         "在功能菜单中可保存跟打进度！"));
        } else {
            const TextFileReader::Result file = progress_.readText(name);
            if (file.status != TextFileReader::Status::Ok)
                return;
            updatePreview(file.text);
        }
        showProgress();
        break;
    }
    case Kind::Web:
        // The web text comes later: the preview is cleared now and getTextContent below fetches
        // it.
        updatePreview(QString());
        break;
    case Kind::None:
        return;
    }
    // Every source that loaded resets the segment size box to the stored size.
    setSegmentSizeBox(settings().Fwzs);
    if (kind == Kind::Web)
        getTextContent();
}

void Form::zdSlot(const QString &name)
{
    // Stored and saved even when the file then fails to read.
    settings().Zdname = name;
    saveSettings();
    const TextFileReader::Result file = progress_.readText(name);
    if (file.status != TextFileReader::Status::Ok)
        return;
    updatePreview(file.text);
    showProgress();
}

void Form::getTextNameList()
{
    // Parented to the dialog, so the request goes with it; once answered, the callback frees it
    // with deleteLater.
    auto *api = new HttpAPI(this);
    api->getTxt(
        [this, api](bool ok, const ReplyList &replies) {
            api->deleteLater();
            const ServiceReply reply = ServiceReply::from(ok, replies);
            // Failed or unparsable replies are dropped silently and the list keeps only the local
            // rows.
            if (reply.kind != ServiceReply::Success)
                return;
            bool parsed = false;
            const QStringList titles = PublisherSources::parseTitles(reply.msg, &parsed);
            if (!parsed)
                return;
            // Titles go into sources_ and the list in the same order, so the row searchSlot gets
            // from webRowOf selects the matching list entry.
            sources_.appendWebTitles(titles);
            ui->listWidget->addItems(titles);
        },
        context_.mode);
}

void Form::getTextContent()
{
    auto *api = new HttpAPI(this);
    // The text is requested by the chosen row's title.
    api->getContentByOptions(
        [this, api](bool ok, const ReplyList &replies) {
            api->deleteLater();
            const ServiceReply reply = ServiceReply::from(ok, replies);
            if (reply.kind == ServiceReply::Success)
                webTextArrived(reply.msg);
        },
        context_.sourceName);
}

void Form::webTextArrived(const QString &msg)
{
    const QJsonObject object = QJsonDocument::fromJson(msg.toUtf8()).object();
    const QJsonValue content = object.value(QStringLiteral("content"));
    // A reply without a string "content" changes nothing, leaving the empty preview itemSlot set.
    if (!content.isString())
        return;
    const QString tips = object.value(QStringLiteral("tips")).toString();
    updatePreview(content.toString());
    notice_ = tips;
    // The tips become both the title and the notice sent with the text.
    setTitle(tips);
    setSegmentSizeBox(settings().Fwzs);
    OnlineValues &online = onlineValues();
    online.uploadAllowed = true;
    ui->btnUpload->hide();
    if (sources_.challenge()) {
        online.challengeWinner = object.value(QStringLiteral("winner_username")).toString();
        // In a challenge the notice names the text's tips and the user's name.
        notice_ = QStringLiteral("%1 %2挑战中……本轮只有一次机会哦").arg(tips, online.userName);
    }
}

void Form::copySlot()
{
    if (context_.clipboard)
        context_.clipboard->setText(context_.article);
}

void Form::qcSlot()
{
    // Each text tool goes through updatePreview, so article, preview and count stay in step.
    updatePreview(TextShuffle::removeWhiteSpace(context_.article));
}

void Form::fhSlot()
{
    updatePreview(SymbolReplacement::replaced(context_.article));
}

void Form::random()
{
    updatePreview(TextShuffle::shuffleCharacters(context_.article, *random_));
}

void Form::qw()
{
    // A box already showing the length changes nothing, and a flag left set would swallow the
    // user's next size.
    if (ui->spinFwzs->value() == context_.article.size())
        return;
    // Tells options_ not to store the size the next setValue reports; for a 300-character article
    // the box shows 300 while the saved segment size stays.
    options_.suppressNextSize();
    setSegmentSizeBox(context_.article.size());
}

void Form::searchSlot()
{
    // Search matches web titles only, so it waits for getTextNameList's reply.
    if (!sources_.webTitlesLoaded()) {
        boxes_.error(QStringLiteral("数据未加载完毕，请稍后重试！"));
        return;
    }
    QString title;
    if (!boxes_.input(QStringLiteral("文本标题"), &title))
        return;
    // -1 when no web title equals the input.
    const int row = sources_.webRowOf(title);
    if (row < 0) {
        boxes_.error(QStringLiteral("暂无此文本！"));
        return;
    }
    ui->listWidget->setCurrentRow(row);
}

void Form::uploadSlot()
{
    boxes_.error(QStringLiteral("该功能暂未开放哦！"));
}

void Form::emit_signal_infosend()
{
    // Cleared on every send attempt, before any check.
    onlineValues().challengeFlag = QStringLiteral("0");
    const Kind kind = currentKind();
    if (sources_.challenge()) {
        if (!onlineValues().loggedIn()) {
            boxes_.error(QStringLiteral("请先登录！"));
        } else if (kind == Kind::Clipboard || kind == Kind::None) {
            boxes_.error(QStringLiteral("请先选择一篇文本进行挑战！"));
        } else {
            emit challengeSend(ui->listWidget->currentItem()->text());
            close();
        }
        return;
    }
    PublishAction::Input input;
    input.size = ui->spinFwzs->value();
    input.editableEntry = PublisherSources::isEditable(kind);
    input.progressEntry = kind == Kind::Progress;
    input.entryText = context_.sourceName;
    input.previewText = ui->textEdit->toPlainText();
    input.article = context_.article;
    input.progressName = settings().Zdname;
    input.removeWhiteSpace = settings().Quchu;
    input.replaceSymbols = settings().Tihuan;
    // PublishAction works from a snapshot of the controls and settings; a non-empty error aborts
    // and keeps the dialog open.
    const PublishAction::Result result = PublishAction::run(input);
    if (!result.error.isEmpty()) {
        boxes_.error(result.error);
        return;
    }
    // notice_ is empty unless a web text supplied tips.
    emit infoSend(result.size, result.title, result.article, result.firstSegment, notice_);
    close();
}

void Form::dlSlot(bool on)
{
    // Solo mode changes which mode controls are active, so visibility is refreshed.
    options_.setSolo(on);
    updateOptionVisibility();
}

void Form::fwSlot(const QString &mode)
{
    // A non-empty warning is shown as information only; the controls are refreshed either way.
    const QString warning = options_.setMode(mode);
    if (!warning.isEmpty())
        boxes_.info(warning);
    updateOptionVisibility();
}

void Form::fwSlot(int seconds)
{
    options_.setSeconds(seconds);
}

void Form::wordNumberChangeSlot(int size)
{
    options_.setSegmentSize(size);
}

void Form::checkSlot(bool on)
{
    const QString warning = options_.setAutoChange(on);
    if (!warning.isEmpty())
        boxes_.info(warning);
}

void Form::autoSlot(const QString &metric)
{
    options_.setMetric(metric);
    // Each metric keeps its own threshold, so switching metric redisplays it without writing it
    // back.
    showThreshold();
}

void Form::autoSlot2(double value)
{
    options_.setThreshold(value);
}

void Form::autoSlot3(const QString &choice)
{
    options_.setOtherwise(choice);
}
