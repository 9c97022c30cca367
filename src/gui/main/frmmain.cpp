/*
 * Builds and runs the program's frameless main window. The constructor creates the session and its
 * services, lays out the widgets, builds the menus, gathers everything into a shared context, then
 * creates the feature panels, each of which registers named commands into one table. Menu picks,
 * shortcuts and Enter shortcuts all reach their handlers through `runCommand`, which looks the
 * name up in that table. The typing area's keys, input method commits and focus changes are
 * filtered here and handed to the session. Closing only hides the window and quits after a short
 * grace period.
 */
#include "gui/main/frmmain.h"

#include "core/app/appinfo.h"
#include "core/app/datafolder.h"
#include "core/app/loghandler.h"
#include "core/app/menutree.h"
#include "core/app/settingsstore.h"
#include "core/app/shortcuttable.h"
#include "core/app/stretchratio.h"
#include "core/app/typingrecords.h"
#include "core/codetable/codetablecache.h"
#include "core/codetable/codetableservice.h"
#include "core/codetable/timerscheduler.h"
#include "core/history/historyrecorder.h"
#include "core/history/practicehistory.h"
#include "core/online/accountservice.h"
#include "core/online/competitionservice.h"
#include "core/session/systemclock.h"
#include "core/session/systemrandom.h"
#include "core/session/typingsession.h"
#include "core/text/eventloopwaiter.h"
#include "core/text/textloader.h"
#include "gui/input/imecommitevent.h"
#include "gui/input/inputpanel.h"
#include "gui/main/appearancedialogs.h"
#include "gui/main/appearancepanel.h"
#include "gui/main/chartpanel.h"
#include "gui/main/chatgrouppanel.h"
#include "gui/main/codetablepanel.h"
#include "gui/main/commandregistrar.h"
#include "gui/main/competitionpanel.h"
#include "gui/main/diagnosispanel.h"
#include "gui/main/dialogmessageboxes.h"
#include "gui/main/drillpanel.h"
#include "gui/main/mainwindowcontext.h"
#include "gui/main/mainwindowevents.h"
#include "gui/main/menubuilder.h"
#include "gui/main/menushortcuts.h"
#include "gui/main/onlinepanel.h"
#include "gui/main/publishingpanel.h"
#include "gui/main/referenceareaview.h"
#include "gui/main/resulttableview.h"
#include "gui/main/settingspanel.h"
#include "gui/main/statisticspanel.h"
#include "gui/main/systemclipboard.h"
#include "gui/main/textedittypingarea.h"
#include "gui/main/textloaderpanel.h"
#include "gui/main/updatepanel.h"
#include "gui/main/voicepanel.h"
#include "gui/main/wholelinescroll.h"
#include "gui/main/windowsessionhooks.h"
#include "gui/main/windowtextsink.h"
#include "gui/shell/frminputbox.h"
#include "gui/shell/frmmessagebox2.h"
#include "gui/shell/iconhelper.h"
#include "gui/shell/messageboxes.h"
#include "gui/shell/pageopener.h"
#include "platform/myglobalshortcut.h"
#include "platform/platform.h"
#include "ui_frmmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace
{

// Time the hidden window stays alive after a close, so that uploads can finish.
constexpr int kExitGraceMs = 3000;

// Used for the maximised geometry, the size limit and the resize check in the event filter.
QRect availableDesktop()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed 1280 by 1024 area at the origin is used.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

} // namespace

frmMain::frmMain(Platform &platform, TypingRecords &records, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmMain>())
    , platform_(platform)
    , records_(records)
{
    // The steps below depend on their order: createSession makes the services the rest borrow,
    // layoutInit makes the menu bar that buildMenus fills, createContext needs the menus, and each
    // later panel uses parts made by the steps before it.
    ui->setupUi(this);
    createSession();
    // This may maximise the window at once, which needs `events_` and the settings store that
    // createSession has already set up.
    setupFrameless();
    registerCommands();
    layoutInit();
    buildMenus();
    // The context holds references to everything made so far, so it can only be built once the
    // session, code tables and menus exist.
    createContext();
    shortcutSlot();
    // Runs after setupFrameless, so a window maximised from the saved flag is neither resized nor
    // moved here.
    placeWindow();
    fadeIn();
    connect(ui->btnMenu_Close, &QPushButton::clicked, this, &QWidget::close);
    setupTray();
    createChatGroups();
    showMetricStrip();
    connectSession();
    createAppearance();
    connectCodeTable();
    connectOnline();
    // Needs the online panel for its texts and the chat groups for the sink, so it follows both.
    createTextLoader();
    createPublishing();
    createCharts();
    (new InputPanel(*context_, ui->textEdit2))->registerCommands(context_->commands);
    (new DiagnosisPanel(*context_, *statusBar_))->registerCommands(context_->commands);
    createVoice();
    // Last of the wiring steps, since it links the online, publishing, chat group, competition and
    // voice parts together.
    connectParts();
    // The saved pattern picks the starting mode: Free and Blind have their own slots, and any
    // other value starts in the default mode.
    switch (settings().Pattern) {
    case TypingSession::Free:
        session_->zySlot();
        break;
    case TypingSession::Blind:
        session_->mdSlot();
        break;
    default:
        session_->gdSlot();
    }
    // The shortcut introduction is both the startup text and the text shown first.
    const QString introduction = ShortcutTable::introduction(settings());
    session_->setStartupText(QStringLiteral("快捷键介绍"), introduction);
    session_->setCurrentText(introduction);
    startHook();
    appearance_->applyAppearance();
    // The trailing space is trimmed again in `aboutSlot`.
    setWindowTitle(AppInfo::programTitle() + QLatin1Char(' '));
    session_->markWindowReady();
    online_->windowReady();
    // Set last, once every part has been built and told the window is ready.
    windowReady_ = true;
}

frmMain::~frmMain() = default;

void frmMain::setupFrameless()
{
    // Without a system frame, the title label and mouse handlers below take over moving and
    // maximising.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // Saved before a possible maximise, so restoring has a size to return to.
    normalGeometry_ = geometry();
    ui->lab_Title->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    // The filter lets the title label drag and maximise the window while still taking clicks on
    // its links.
    ui->lab_Title->installEventFilter(this);
    // The links of the title notices open through the page opener, which helps when no browser does.
    ui->lab_Title->setOpenExternalLinks(false);
    connect(ui->lab_Title, &QLabel::linkActivated, this,
            [this](const QString &link) { pages_->open(QUrl(link)); });
    IconHelper *icons = IconHelper::instance();
    icons->setGlyph(ui->btnMenu_Close, QChar(0xF00D), 10);
    icons->setGlyph(ui->btnMenu_Max, QChar(0xF096), 10);
    icons->setGlyph(ui->btnMenu_Min, QChar(0xF068), 10);
    icons->setGlyph(ui->btnMenu, QChar(0xF0C9), 10);
    icons->setGlyph(ui->lab_Ico, QChar(0xF00A), 12);
    ui->btnMenu->setVisible(false);
    // A window that was maximised when the program last ran starts maximised again.
    if (settings().FullScreenFlag)
        on_btnMenu_Max_clicked();
}

void frmMain::createSession()
{
    clock_ = std::make_unique<SystemClock>();
    random_ = std::make_unique<SystemRandom>();
    // The typing area wraps the lower text edit, which is the edit the session reads and writes.
    typingArea_ = std::make_unique<TextEditTypingArea>(ui->textEdit2);
    clipboard_ = std::make_unique<SystemClipboard>();
    boxes_ = std::make_unique<DialogMessageBoxes>();
    // Made after the clipboard and message boxes it takes.
    pages_ = std::make_unique<PageOpener>(*clipboard_, *boxes_);
    events_ = new MainWindowEvents(this);
    // Every window move reported by `dragTo` reaches the events object as `moved`.
    connect(this, &frmMain::zbgb, events_, &MainWindowEvents::moved);
    session_ =
        new TypingSession(settings(), records_, *clock_, *random_, *typingArea_, *clipboard_, *boxes_, this);
    // Every finished session goes into the typist's history; without it typing works the same.
    history_ = std::make_unique<PracticeHistory>();
    QString historyError;
    // A failed open is only logged; the session is created either way.
    if (!history_->open(DataFolder::filePath(QStringLiteral("CONFIG/history.sqlite")), &historyError))
        qWarning("成绩历史无法打开：%s", qUtf8Printable(historyError));
    historyRecorder_ = new HistoryRecorder(*session_, *history_, {}, this);
    waiter_ = std::make_unique<EventLoopWaiter>();
    tableCache_ = std::make_unique<CodeTableCache>();
    scheduler_ = std::make_unique<TimerScheduler>();
    codeTable_ = new CodeTableService(settings(), *tableCache_, *scheduler_, *waiter_, this);
    // The code table is loaded here, before any panel can ask for it.
    codeTable_->loadCodeTable();
    hooks_ = std::make_unique<WindowSessionHooks>(*session_, *codeTable_, *this);
    session_->collections().load(QStringLiteral("."));
    // Collections are loaded before the hooks are set, so the hooks start with them in place.
    session_->setHooks(hooks_.get());
}

CommandRegistrar frmMain::commandRegistrar()
{
    // Every panel registers through a copy of this function, so all commands end up in one table;
    // a second registration of a name replaces the first.
    return [this](const QString &name, std::function<void(const QString &)> handler) {
        commands_.insert(name, std::move(handler));
    };
}

void frmMain::createContext()
{
    // The context keeps references, so every object named here must outlive the panels that copy
    // it.
    context_ = std::unique_ptr<MainWindowContext>(new MainWindowContext{
        settings(), records_, *session_, *codeTable_, *tableCache_, *clock_, *random_, *clipboard_, *boxes_,
        *waiter_, platform_, *menus_, commandRegistrar(), *pages_, *this, *events_});
}

void frmMain::connectOnline()
{
    online_ = new OnlinePanel(*context_);
    online_->addAccountEntries(menuBar_);
    online_->registerCommands(context_->commands);
    connect(online_, &OnlinePanel::titleNotice, this, &frmMain::showTitleNotice);
    // Uploading the result needs the session, so this command is added here rather than by the
    // online panel.
    commands_.insert(QStringLiteral("uploadcjSlot"),
                     [this](const QString &) { online_->uploadResult(*session_, true); });
    connect(online_, &OnlinePanel::loggedInChanged, this, [this](bool loggedIn, const QString &name) {
        // Logging out passes an empty name to the session.
        session_->setLoggedInUser(loggedIn ? name : QString());
    });
    connect(online_, &OnlinePanel::versionSuffixChanged, session_, &TypingSession::setVersionSuffix);
    auto *updates = new UpdatePanel(*context_, online_->account());
    connect(updates, &UpdatePanel::titleNotice, this, &frmMain::showTitleNotice);
    updates->registerCommands(context_->commands);
    // Started only after the update panel is connected and its commands registered.
    online_->start();
    // The settings dialog tells the service the names when logged in.
    auto *settingsPanel = new SettingsPanel(*context_, *online_);
    settingsPanel->registerCommands(context_->commands);
    connect(settingsPanel, &SettingsPanel::settingsSaved, this, &frmMain::settingRecv);
}

void frmMain::createPublishing()
{
    publishing_ = new PublishingPanel(*context_, *textLoader_);
    publishing_->registerCommands(context_->commands);
    competitions_ =
        new CompetitionPanel(*context_, *textLoader_, *textSink_, online_->account(), online_->uploads());
    competitions_->registerCommands(context_->commands);
}

void frmMain::createCharts()
{
    // The chart panel takes the window, session, boxes and menus directly instead of the context.
    charts_ = new ChartPanel(*this, *session_, *boxes_, *menus_);
    charts_->registerCommands(context_->commands);
    // The speed button in the metric strip opens the same chart as the menu command.
    connect(ui->speedBtn, &QPushButton::clicked, charts_, &ChartPanel::showChartSlot);
    (new StatisticsPanel(*context_, *history_, *historyRecorder_))->registerCommands(context_->commands);
}

void frmMain::createAppearance()
{
    appearanceDialogs_ = std::make_unique<AppearanceDialogs>();
    // Hands over the window and its main widgets, so the panel can style them together.
    appearance_ = new AppearancePanel(
        *context_, {this, ui->widget_title, ui->textEdit, ui->textEdit2, resultTable_, ui->lab_Title},
        *appearanceDialogs_);
    appearance_->registerCommands(context_->commands);
    // The session's title text is shown through the appearance panel rather than set on the label
    // directly.
    connect(session_, &TypingSession::titleTextChanged, appearance_, &AppearancePanel::showTitle);
}

void frmMain::createChatGroups()
{
    // The first status bar label is given to the chat group panel.
    chatGroups_ = new ChatGroupPanel(*context_, statusLabels_.front());
    chatGroups_->registerCommands(context_->commands);
    // Run once at start, before any menu command has fired.
    chatGroups_->sxSlot();
}

void frmMain::createVoice()
{
    // The voice panel uses the account's base info, the competition service and the data folder's
    // Sound path, so it follows the online and publishing steps.
    voice_ = new VoicePanel(*context_, online_->account().baseInfo(), competitions_->service(),
                            DataFolder::filePath(QStringLiteral("Sound")));
    voice_->registerCommands(context_->commands);
    voice_->connectPublishing(*publishing_);
}

void frmMain::connectParts()
{
    CompetitionService &competitions = competitions_->service();
    // The session hooks reach these five parts when the session calls into its hooks.
    hooks_->attach({online_, publishing_, &chatGroups_->driver(), &competitions, &voice_->voice()});
    textSink_->attach(publishing_->cycle(), competitions);
    // Requests from the chat groups for a cloud group text are served by the competition service.
    connect(chatGroups_, &ChatGroupPanel::cloudGroupTextRequested, &competitions,
            &CompetitionService::loadQQGroupText);
    // Changing the cloud group makes the chat group panel leave its chat window.
    connect(&competitions, &CompetitionService::cloudGroupChanged, chatGroups_,
            &ChatGroupPanel::leaveChatWindow);
    connect(&competitions, &CompetitionService::publisherChallengeRequested, publishing_,
            &PublishingPanel::challengeSlot);
    connect(publishing_, &PublishingPanel::challengeRequested, &competitions,
            &CompetitionService::textChallenge);
}

void frmMain::focusTypingArea()
{
    ui->textEdit2->setFocus();
}

void frmMain::connectCodeTable()
{
    // The code table service calls this whenever it needs a view, so it always reads the current
    // text of both edits and the session.
    codeTable_->setViewSource([this] {
        CodeTableService::View view;
        view.displayed = ui->textEdit->toPlainText();
        view.typed = ui->textEdit2->toPlainText();
        const CurrentText &text = session_->currentText();
        view.whole = text.fullText;
        view.freeMode = session_->mode() == TypingSession::Free;
        // Only a certified text in the tournament segment counts as a tournament text.
        view.tournament = text.segment == TypingSession::kTournamentSegment && text.certified;
        return view;
    });
    connect(codeTable_, &CodeTableService::referenceRichText, referenceView_,
            &ReferenceAreaView::showRichText);
    // The code hint goes to the sixth status label, which refreshStatusBar also resets.
    connect(codeTable_, &CodeTableService::codeHintChanged, statusLabels_[5], &QLabel::setText);
    connect(codeTable_, &CodeTableService::codeLengthCaptionChanged, ui->theoreticalCodeLengthBtn,
            &QPushButton::setText);
    connect(codeTable_, &CodeTableService::codeLengthButtonEnabled, ui->theoreticalCodeLengthBtn,
            &QPushButton::setEnabled);
    connect(codeTable_, &CodeTableService::repaintRequested, session_, &TypingSession::richSlot);
    connect(ui->theoreticalCodeLengthBtn, &QPushButton::clicked, codeTable_,
            &CodeTableService::on_theoreticalCodeLengthBtn_clicked);
    auto *codeTablePanel = new CodeTablePanel(*context_);
    codeTablePanel->registerCommands(context_->commands);
}

void frmMain::createTextLoader()
{
    textSink_ = std::make_unique<WindowTextSink>(*context_, *chatGroups_);
    textLoader_ = std::make_unique<TextLoader>(*textSink_, *clipboard_, *waiter_, *random_);
    online_->connectTexts(*textLoader_, *textSink_, *clipboard_);
    chatGroups_->connectTexts(*textLoader_, *online_);
    auto *loaderPanel = new TextLoaderPanel(*context_, *textLoader_);
    loaderPanel->registerCommands(context_->commands);
    (new DrillPanel(*context_, *textLoader_, *history_, *historyRecorder_))
        ->registerCommands(context_->commands);
}

void frmMain::connectSession()
{
    TypingSession *s = session_;
    // Each edit of the typing area goes to the session's start slot.
    connect(ui->textEdit2, &QTextEdit::textChanged, s, &TypingSession::startSlot);
    connect(s, &TypingSession::titleNotice, this, &frmMain::showTitleNotice);
    connect(s, &TypingSession::referenceTextSet, ui->textEdit, &QTextEdit::setPlainText);
    connect(s, &TypingSession::referenceMarkupChanged, referenceView_, &ReferenceAreaView::showMarkup);
    connect(s, &TypingSession::scrollSyncRequested, referenceView_, &ReferenceAreaView::followTyping);
    connect(s, &TypingSession::statusChanged, this, &frmMain::refreshStatusBar);
    connect(s, &TypingSession::progressChanged, this, &frmMain::showProgress);
    connect(s, &TypingSession::captionsChanged, this, &frmMain::showCaptions);
    connect(&records_, &TypingRecords::changed, this, &frmMain::showRecords);
    showRecords();
    connect(s, &TypingSession::modeChanged, this, &frmMain::showMode);
    // The layout signal decides whether the reference edit and the fifth status label are shown.
    connect(s, &TypingSession::layoutChanged, this, [this] {
        ui->textEdit->setVisible(session_->referenceVisible());
        statusLabels_[4]->setVisible(session_->progressVisible());
    });
    connect(s, &TypingSession::referenceFocusRequested, ui->textEdit, [this] { ui->textEdit->setFocus(); });
    connect(s, &TypingSession::resultTableScrollToEnd, resultTable_, &QTableView::scrollToBottom);
    // An Enter shortcut is looked up by its setting key and run through the same command table as
    // the menus; unknown keys do nothing.
    connect(s, &TypingSession::enterShortcut, this, [this](const QString &settingKey) {
        if (const ShortcutRow *row = ShortcutTable::row(settingKey))
            runCommand(row->command);
    });
    // Registers session methods that take no argument; the caption of the chosen entry is dropped.
    addMethodCommands<TypingSession>(commandRegistrar(), s,
                                     {
                                         {"gdSlot", &TypingSession::gdSlot},
                                         {"zySlot", &TypingSession::zySlot},
                                         {"mdSlot", &TypingSession::mdSlot},
                                         {"doResetSlot", &TypingSession::doResetSlot},
                                         {"doStopSlot", &TypingSession::doStopSlot},
                                         {"pauseSlot", &TypingSession::pauseSlot},
                                         {"qkSlot", &TypingSession::qkSlot},
                                         {"checkSlot", &TypingSession::checkSlot},
                                     });
}

void frmMain::startHook()
{
    KeyMonitor &keys = session_->keyMonitor();
    // Key lists are rebuilt from the settings before the key source starts, so the first keys are
    // matched against them.
    keys.rebuildKeyLists(settings());
    const int code = platform_.keySource().start([&keys](int vk) { keys.onGlobalKeyDown(vk); });
    // A non-zero start code is only logged.
    if (code != 0)
        qDebug().noquote() << QStringLiteral("初始化startHook失败，返回码：") + QString::number(code);
}

void frmMain::showMetricStrip()
{
    // The six metric buttons are shown or hidden together by one setting.
    for (QPushButton *button : {ui->speedBtn, ui->keystrokesBtn, ui->codeLengthBtn, ui->avgKeystrokesBtn,
                                ui->avgCodeLengthBtn, ui->theoreticalCodeLengthBtn})
        button->setVisible(settings().Showcj);
}

// Runs once at connection time and then on every change of the records.
void frmMain::showRecords()
{
    statusLabels_[6]->setText(records_.labelText());
    statusLabels_[6]->setToolTip(records_.labelToolTip());
    ui->avgKeystrokesBtn->setText(records_.averageKeystrokesCaption());
    ui->avgCodeLengthBtn->setText(records_.averageCodeLengthCaption());
    ui->avgKeystrokesBtn->setToolTip(records_.averagesToolTip());
    ui->avgCodeLengthBtn->setToolTip(records_.averagesToolTip());
}

void frmMain::showCaptions()
{
    ui->speedBtn->setText(session_->speedCaption());
    ui->keystrokesBtn->setText(session_->keystrokesCaption());
    ui->codeLengthBtn->setText(session_->codeLengthCaption());
    ui->theoreticalCodeLengthBtn->setText(session_->theoreticalCaption());
}

void frmMain::showProgress()
{
    // Sets the progress bar and the third, fourth and fifth status labels from the session.
    progressBar_->setValue(session_->progressValue());
    // Free mode has no text to name: the title label is emptied there, and named again elsewhere.
    statusLabels_[2]->setText(session_->statusTitleText());
    statusLabels_[3]->setText(session_->countText());
    statusLabels_[4]->setText(session_->progressText());
}

void frmMain::showMode(int mode, const QString &menuTitle)
{
    // Skipped when the menus are not built yet or there is no "模式" menu.
    if (QMenu *modes = menus_ ? menus_->menu(QStringLiteral("模式")) : nullptr) {
        modes->setTitle(menuTitle);
        const QList<QAction *> entries = modes->actions();
        // The mode value is used as an index into the menu's actions; a value outside the list
        // only changes the title.
        if (mode >= 0 && mode < entries.size())
            entries.at(mode)->setChecked(true);
    }
}

void frmMain::layoutInit()
{
    // The result table view shows the session's own table model.
    resultTable_ = new ResultTableView(session_->resultTable(), ui->mywidget);
    referenceView_ = new ReferenceAreaView(ui->textEdit, ui->textEdit2, this);

    progressBar_ = new QProgressBar(ui->mywidget);
    progressBar_->setFixedHeight(8);
    progressBar_->setTextVisible(false);

    statusBar_ = new QStatusBar(ui->mywidget);
    statusBar_->setSizeGripEnabled(false);
    // Every status label is created here with the same stretch of 1, so the labels share the bar
    // evenly.
    for (QLabel *&label : statusLabels_) {
        label = new QLabel(statusBar_);
        statusBar_->addWidget(label, 1);
    }
    statusLabels_.back()->setText(QStringLiteral("打字记录: "));

    splitter_ = new QSplitter(Qt::Vertical, ui->mywidget);
    splitter_->addWidget(ui->textEdit);
    splitter_->addWidget(ui->textEdit2);
    splitter_->addWidget(resultTable_);
    // The three stretch factors come from the settings that stretchFactorSlot stores.
    splitter_->setStretchFactor(0, settings().Dheight);
    splitter_->setStretchFactor(1, settings().Gheight);
    splitter_->setStretchFactor(2, settings().Theight);

    ui->textEdit->setReadOnly(true);
    ui->textEdit->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    ui->textEdit->setAccessibleName(QStringLiteral("对照区"));
    ui->textEdit2->setAccessibleName(QStringLiteral("跟打区"));
    ui->textEdit->setContextMenuPolicy(Qt::NoContextMenu);
    ui->textEdit2->setContextMenuPolicy(Qt::NoContextMenu);
    // The filter lets eventFilter hand this edit's keys, commits and focus changes to the session
    // first.
    ui->textEdit2->installEventFilter(this);
    new WholeLineScroll(ui->textEdit);
    new WholeLineScroll(ui->textEdit2);

    menuBar_ = new QMenuBar(ui->mywidget);

    // Rows from top to bottom: menu bar, metric strip, progress bar, splitter and status bar.
    auto *grid = new QGridLayout(ui->mywidget);
    grid->setContentsMargins(2, 0, 2, 0);
    grid->setSpacing(2);
    grid->addWidget(menuBar_, 0, 0);
    grid->addWidget(ui->widget_strip, 1, 0);
    grid->addWidget(progressBar_, 2, 0);
    grid->addWidget(splitter_, 3, 0);
    grid->addWidget(statusBar_, 4, 0);
}

void frmMain::placeWindow()
{
    const Settings &values = settings();
    availableArea_ = availableDesktop();
    // A maximised window keeps its geometry; only a normal one takes the saved size and position.
    if (!maximised_)
        resize(values.Width, values.Height);
    setMinimumSize(584, 335);
    // The window cannot be resized beyond the available desktop area.
    setMaximumSize(availableArea_.size());
    if (maximised_)
        return;
    // A saved position of 0,0 counts as unset: the window then goes to the left edge of the
    // available area, at y 0.
    if (values.X != 0 || values.Y != 0)
        move(values.X, values.Y);
    else
        move(availableArea_.left(), 0);
}

void frmMain::fadeIn()
{
    // Opacity goes from 0 to 1 over 500 ms, and the animation deletes itself when done.
    auto *animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(500);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void frmMain::setupTray()
{
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("还原"), this, &frmMain::normalSlot);
    menu->addAction(QStringLiteral("最小化"), this, &frmMain::hideSlot);
    menu->addAction(QStringLiteral("退出"), this, &frmMain::slotExitActionTrigger);
    trayIcon_ = new QSystemTrayIcon(QIcon(QStringLiteral(":/image/tb.ico")), this);
    trayIcon_->setToolTip(AppInfo::productName());
    trayIcon_->setContextMenu(menu);
    // The icon is only shown when the system has a tray, but its menu and signal are set up either
    // way.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        trayIcon_->show();
    connect(trayIcon_, &QSystemTrayIcon::activated, this, &frmMain::iconActivated);
    visible_ = true;
}

void frmMain::on_btnMenu_Max_clicked()
{
    Settings &values = settings();
    // Toggles between the saved normal geometry and the full available desktop area.
    if (maximised_) {
        values.FullScreenFlag = false;
        setGeometry(normalGeometry_);
        IconHelper::instance()->setGlyph(ui->btnMenu_Max, QChar(0xF096), 10);
        ui->btnMenu_Max->setToolTip(QStringLiteral("最大化"));
    } else {
        values.FullScreenFlag = true;
        // Saved before the geometry change, so restoring returns to the size just left.
        normalGeometry_ = geometry();
        setGeometry(availableDesktop());
        IconHelper::instance()->setGlyph(ui->btnMenu_Max, QChar(0xF079), 10);
        ui->btnMenu_Max->setToolTip(QStringLiteral("还原"));
    }
    maximised_ = !maximised_;
    // The flag is stored, so setupFrameless restores the same state on the next start.
    saveSettings();
    emit events_->maximisedChanged(maximised_);
}

void frmMain::on_btnMenu_Min_clicked()
{
    showMinimized();
}

void frmMain::normalSlot()
{
    showNormal();
    activateWindow();
    visible_ = true;
}

void frmMain::hideSlot()
{
    hide();
    visible_ = false;
}

void frmMain::slotExitActionTrigger()
{
    // Leaves at once: the close steps and their grace period are skipped on this path.
    QCoreApplication::exit(0);
}

// The boss key and its command share this toggle; visible_ tracks the state, since hide and show
// go through here.
void frmMain::bossSlot()
{
    if (visible_) {
        hide();
        visible_ = false;
    } else {
        showNormal();
        visible_ = true;
    }
    emit events_->visibilityToggled(visible_);
}

void frmMain::activated()
{
    bossSlot();
}

void frmMain::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A single click toggles like the boss key; a middle click shows the title and release date in
    // a tray message for 10 seconds.
    if (reason == QSystemTrayIcon::Trigger) {
        if (visible_)
            hideSlot();
        else
            normalSlot();
    } else if (reason == QSystemTrayIcon::MiddleClick) {
        trayIcon_->showMessage(
            AppInfo::productName(),
            QStringLiteral("%1 更新时间:%2").arg(AppInfo::programTitle(), AppInfo::releaseDate()),
            QSystemTrayIcon::Information, 10000);
    }
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The window only hides; the process ends after the grace period.
    event->ignore();
    // A second close during the grace period does nothing more.
    if (closing_)
        return;
    closing_ = true;
    // The online panel is told about the closing with the log file path, and the collections are
    // saved, before the window hides.
    online_->closing(LogHandler::path());
    session_->collections().save(QStringLiteral("."));
    hide();
    emit events_->closing();
    if (trayIcon_)
        trayIcon_->hide();
    // After kExitGraceMs (3000 ms) the application quits.
    QTimer::singleShot(kExitGraceMs, this, &frmMain::closeQApplication);
}

void frmMain::closeQApplication()
{
    QCoreApplication::quit();
}

void frmMain::keyPressEvent(QKeyEvent *event)
{
    // The dialog must not close on Escape.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void frmMain::mousePressEvent(QMouseEvent *event)
{
    // A press on the window itself can start a drag, as a press on the title label can in the
    // event filter.
    drag_.press(*this, event);
    event->accept();
}

void frmMain::mouseMoveEvent(QMouseEvent *event)
{
    dragTo(event);
    event->accept();
}

void frmMain::mouseReleaseEvent(QMouseEvent *event)
{
    drag_.release();
    event->accept();
}

void frmMain::dragTo(const QMouseEvent *event)
{
    // Drags only while a press is being tracked, the left button is held and the window is not
    // maximised.
    if (!drag_.isDragging() || !(event->buttons() & Qt::LeftButton) || maximised_)
        return;
    drag_.move(*this, event);
    Settings &values = settings();
    // The new position is stored and saved on every move, then reported through `zbgb`.
    values.X = x();
    values.Y = y();
    saveSettings();
    emit zbgb(values.X, values.Y);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->textEdit2) {
        switch (event->type()) {
        // A key press becomes a TypingInput, with the cut shortcut marked; the session returns
        // true when it has used the key, and the edit then never sees it.
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            TypingInput input = TypingInput::keyPress(key->key(), key->text(), key->isAutoRepeat());
            input.cut = key->matches(QKeySequence::Cut);
            if (session_->handleTypingInput(input))
                return true;
            break;
        }
        case QEvent::InputMethod: {
            const auto *im = static_cast<QInputMethodEvent *>(event);
            TypingInput input = TypingInput::commit(im->commitString(), im->preeditString());
            // Commits the program sends itself are told apart from those of the system input
            // method by their type.
            input.builtIn = dynamic_cast<const ImeCommitEvent *>(im) != nullptr;
            if (session_->handleTypingInput(input))
                return true;
            break;
        }
        // Focus changes are passed to the session but still reach the edit.
        case QEvent::FocusIn:
            session_->focusIn();
            break;
        case QEvent::FocusOut:
            session_->focusOut();
            break;
        default:
            break;
        }
    }
    // A double click on the title or the typing area toggles maximise; the drag is released first
    // so the click's press does not start one.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == ui->lab_Title || watched == ui->textEdit2)) {
        drag_.release();
        on_btnMenu_Max_clicked();
        return true;
    }
    // The title label takes the mouse for its links; pressed and moved, it drags the window.
    if (watched == ui->lab_Title) {
        if (event->type() == QEvent::MouseButtonPress) {
            drag_.press(*this, static_cast<QMouseEvent *>(event));
        } else if (event->type() == QEvent::MouseMove && drag_.isDragging()) {
            // Consumed: the label would pass it on to the window, which would drag once more.
            dragTo(static_cast<QMouseEvent *>(event));
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            drag_.release();
        }
    }
    // A resize of a watched widget stores the window's size, but only while it is narrower than
    // the desktop; a maximised window spanning the full width is not stored.
    if (event->type() == QEvent::Resize && width() < availableDesktop().width()) {
        Settings &values = settings();
        values.Width = width();
        values.Height = height();
        saveSettings();
    }
    return QDialog::eventFilter(watched, event);
}

void frmMain::registerCommands()
{
    addMethodCommands<frmMain>(commandRegistrar(), this,
                               {
                                   {"bossSlot", &frmMain::bossSlot},
                                   {"fuwSlot", &frmMain::fuwSlot},
                                   {"stretchFactorSlot", &frmMain::stretchFactorSlot},
                                   {"aboutSlot", &frmMain::aboutSlot},
                               });
}

void frmMain::runCommand(const QString &command, const QString &text)
{
    // Looks the name up in the table every panel filled through `commandRegistrar`.
    const auto handler = commands_.constFind(command);
    if (handler == commands_.constEnd()) {
        // The boss key's entry only shows its key and has no command.
        if (!command.isEmpty())
            qDebug().noquote() << QStringLiteral("没有处理的菜单命令：") + command;
        return;
    }
    (*handler)(text);
}

bool frmMain::hasCommand(const QString &command) const
{
    return commands_.contains(command);
}

void frmMain::buildMenus()
{
    menus_ = new MenuBuilder(this);
    // Every menu pick reaches runCommand with its command name and caption.
    connect(menus_, &MenuBuilder::commandChosen, this, &frmMain::runCommand);
    menus_->fill(menuBar_, MenuTree::menuBar(settings(), settings().Pattern));
    contextMenu_ = new QMenu(this);
    // The context menu reuses the menu bar's own "模式" menu rather than building a second one.
    menus_->addEntries(contextMenu_, MenuTree::contextMenu(),
                       {{QStringLiteral("模式"), menus_->menu(QStringLiteral("模式"))}});
}

void frmMain::shortcutSlot()
{
    // Earlier boss keys stay registered until the program ends.
    auto *bossKey = new MyGlobalShortCut(settings().Kjlb, &platform_.globalHotkey(), this);
    connect(bossKey, &MyGlobalShortCut::activated, this, &frmMain::activated);
    MenuShortcuts::apply(*menus_, settings());
}

void frmMain::refreshStatusBar()
{
    // Sets the segment and title labels from the current text, then resets the code hint label to
    // its caption and tooltip.
    statusLabels_[1]->setText(QStringLiteral("段号: ") + session_->currentText().segmentLabel());
    statusLabels_[2]->setToolTip(session_->currentText().title);
    statusLabels_[2]->setText(QStringLiteral("标题: ") + session_->currentText().title);
    chatGroups_->refreshLabel();
    statusLabels_[5]->setText(QStringLiteral("编码提示: "));
    statusLabels_[5]->setToolTip(QStringLiteral("单字词库格式为多多格式，即字+制表符(Tab键)+编码"));
}

void frmMain::fuwSlot()
{
    // A maximised window leaves that state first, so the next start is not maximised either.
    if (maximised_)
        on_btnMenu_Max_clicked();
    Settings &values = settings();
    // The default size is stored in the settings as well as applied to the window.
    values.Width = 685;
    values.Height = 475;
    resize(685, 475);
}

void frmMain::stretchFactorSlot()
{
    Settings &values = settings();
    frmInputBox box;
    box.setMessage(StretchRatio::prompt(values.Dheight, values.Gheight, values.Theight));
    // A cancelled box leaves the ratio unchanged.
    if (box.exec() != 1)
        return;
    const StretchRatio ratio = StretchRatio::parse(box.value());
    // Text that does not parse shows the parser's error and changes nothing.
    if (!ratio.isValid()) {
        showErrorBox(ratio.error);
        return;
    }
    // The new factors are only stored; layoutInit reads them when the window is built.
    values.Dheight = ratio.reference;
    values.Gheight = ratio.typing;
    values.Theight = ratio.table;
    saveSettings();
}

void frmMain::aboutSlot()
{
    frmMessageBox2 box;
    // The window title is trimmed to drop the space that the constructor appends.
    box.setMessage(QStringLiteral("%1 更新时间:%2").arg(windowTitle().trimmed(), AppInfo::releaseDate()) +
                       QStringLiteral("<br>墨竹中文网出品<br>感谢每一位跟打的朋友"),
                   3);
    box.exec();
}

// The flag tells whether the code table itself changed, so the table is only reloaded then.
void frmMain::settingRecv(bool &codeTableChanged)
{
    shortcutSlot();
    showMetricStrip();
    if (codeTableChanged)
        codeTable_->settingsChanged();
    chatGroups_->settingsChanged();
    // Key lists and result table columns are rebuilt from the new settings.
    session_->keyMonitor().rebuildKeyLists(settings());
    session_->resultTable().applyColumnSwitches(settings());
}

void frmMain::showTitleNotice(const QString &text, int durationMs)
{
    // Each notice gets a new serial: with notice A at serial 1 and a 3000 ms timer, a later notice
    // B takes serial 2, so A's timer finds 2 and leaves B in place.
    const int serial = ++titleNoticeSerial_;
    appearance_->showTitle(AppInfo::productName() +
                           QStringLiteral("[<font color='red';>%1</font>]").arg(text));
    // A negative duration keeps the notice until another notice or title replaces it.
    if (durationMs < 0)
        return;
    // A later notice replaces this one and its timer.
    QTimer::singleShot(durationMs, this, [this, serial] {
        // Only the latest notice's timer restores the plain product name.
        if (serial == titleNoticeSerial_)
            appearance_->showTitle(AppInfo::productName());
    });
}

void frmMain::setSegmentToolTip(const QString &toolTip)
{
    statusLabels_[1]->setToolTip(toolTip);
}

void frmMain::contextMenuEvent(QContextMenuEvent *event)
{
    // The context menu opens at the pointer's position on the screen.
    contextMenu_->exec(event->globalPos());
}
