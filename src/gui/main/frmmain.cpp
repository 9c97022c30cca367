#include "gui/main/frmmain.h"

#include "core/app/appinfo.h"
#include "core/app/settingsstore.h"
#include "gui/shell/iconhelper.h"
#include "ui_frmmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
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

QRect availableDesktop()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

} // namespace

frmMain::frmMain(Platform &platform, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmMain>())
    , platform_(platform)
{
    ui->setupUi(this);
    setupFrameless();
    layoutInit();
    placeWindow();
    fadeIn();
    connect(ui->btnMenu_Close, &QPushButton::clicked, this, &QWidget::close);
    setupTray();
    for (QPushButton *button : {ui->speedBtn, ui->keystrokesBtn, ui->codeLengthBtn, ui->avgKeystrokesBtn,
                                ui->avgCodeLengthBtn, ui->theoreticalCodeLengthBtn})
        button->setVisible(settings().Showcj);
    setWindowTitle(AppInfo::programTitle() + QLatin1Char(' '));
    windowReady_ = true;
}

frmMain::~frmMain() = default;

void frmMain::setupFrameless()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    normalGeometry_ = geometry();
    ui->lab_Title->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    ui->lab_Title->installEventFilter(this);
    IconHelper *icons = IconHelper::instance();
    icons->setGlyph(ui->btnMenu_Close, QChar(0xF00D), 10);
    icons->setGlyph(ui->btnMenu_Max, QChar(0xF096), 10);
    icons->setGlyph(ui->btnMenu_Min, QChar(0xF068), 10);
    icons->setGlyph(ui->btnMenu, QChar(0xF0C9), 10);
    icons->setGlyph(ui->lab_Ico, QChar(0xF00A), 12);
    ui->btnMenu->setVisible(false);
    if (settings().FullScreenFlag)
        on_btnMenu_Max_clicked();
}

void frmMain::layoutInit()
{
    resultTable_ = new QTableView(ui->mywidget);
    resultTable_->setObjectName(QStringLiteral("tableView"));
    resultTable_->verticalHeader()->setVisible(false);
    resultTable_->setAccessibleName(QStringLiteral("成绩栏"));

    progressBar_ = new QProgressBar(ui->mywidget);
    progressBar_->setFixedHeight(8);
    progressBar_->setTextVisible(false);

    statusBar_ = new QStatusBar(ui->mywidget);
    statusBar_->setSizeGripEnabled(false);
    for (QLabel *&label : statusLabels_) {
        label = new QLabel(statusBar_);
        statusBar_->addWidget(label, 1);
    }
    statusLabels_.front()->setText(QStringLiteral("QQ群: "));
    statusLabels_.back()->setText(QStringLiteral("打字记录: "));

    splitter_ = new QSplitter(Qt::Vertical, ui->mywidget);
    splitter_->addWidget(ui->textEdit);
    splitter_->addWidget(ui->textEdit2);
    splitter_->addWidget(resultTable_);
    splitter_->setStretchFactor(0, settings().Dheight);
    splitter_->setStretchFactor(1, settings().Gheight);
    splitter_->setStretchFactor(2, settings().Theight);

    ui->textEdit->setReadOnly(true);
    ui->textEdit->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    ui->textEdit->setAccessibleName(QStringLiteral("对照区"));
    ui->textEdit2->setAccessibleName(QStringLiteral("跟打区"));
    ui->textEdit->setContextMenuPolicy(Qt::NoContextMenu);
    ui->textEdit2->setContextMenuPolicy(Qt::NoContextMenu);
    ui->textEdit2->installEventFilter(this);

    menuBar_ = new QMenuBar(ui->mywidget);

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
    if (!maximised_)
        resize(values.Width, values.Height);
    setMinimumSize(584, 335);
    setMaximumSize(availableArea_.size());
    if (maximised_)
        return;
    if (values.X != 0 || values.Y != 0)
        move(values.X, values.Y);
    else
        move(availableArea_.left(), 0);
}

void frmMain::fadeIn()
{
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
    if (QSystemTrayIcon::isSystemTrayAvailable())
        trayIcon_->show();
    connect(trayIcon_, &QSystemTrayIcon::activated, this, &frmMain::iconActivated);
    visible_ = true;
}

void frmMain::on_btnMenu_Max_clicked()
{
    Settings &values = settings();
    if (maximised_) {
        values.FullScreenFlag = false;
        setGeometry(normalGeometry_);
        IconHelper::instance()->setGlyph(ui->btnMenu_Max, QChar(0xF096), 10);
        ui->btnMenu_Max->setToolTip(QStringLiteral("最大化"));
    } else {
        values.FullScreenFlag = true;
        normalGeometry_ = geometry();
        setGeometry(availableDesktop());
        IconHelper::instance()->setGlyph(ui->btnMenu_Max, QChar(0xF079), 10);
        ui->btnMenu_Max->setToolTip(QStringLiteral("还原"));
    }
    maximised_ = !maximised_;
    saveSettings();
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

void frmMain::bossSlot()
{
    if (visible_) {
        hide();
        visible_ = false;
    } else {
        showNormal();
        visible_ = true;
    }
}

void frmMain::activated()
{
    bossSlot();
}

void frmMain::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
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
    if (closing_)
        return;
    closing_ = true;
    hide();
    if (trayIcon_)
        trayIcon_->hide();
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
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragOffset_ = event->globalPos() - pos();
    }
    event->accept();
}

void frmMain::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging_ && event->buttons() != Qt::NoButton && !maximised_) {
        move(event->globalPos() - dragOffset_);
        Settings &values = settings();
        values.X = x();
        values.Y = y();
        saveSettings();
        emit zbgb(values.X, values.Y);
    }
    event->accept();
}

void frmMain::mouseReleaseEvent(QMouseEvent *event)
{
    dragging_ = false;
    event->accept();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == ui->lab_Title || watched == ui->textEdit2)) {
        on_btnMenu_Max_clicked();
        return true;
    }
    if (event->type() == QEvent::Resize && width() < availableDesktop().width()) {
        Settings &values = settings();
        values.Width = width();
        values.Height = height();
        saveSettings();
    }
    return QDialog::eventFilter(watched, event);
}
