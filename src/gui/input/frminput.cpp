/*
 * Floating input-method panel. The constructor builds the candidate labels, the on-screen keys,
 * the tray icon and the menu, then installs the panel as an event filter on the whole application.
 * focusChanged picks the target: only a widget named "textEdit2" becomes it, which shows the
 * panel, and any other focus hides it. While the panel is shown, eventFilter passes the target's
 * key presses to engine_ and refresh redraws the panel from the engine. The engine calls back
 * through commitText and deleteBeforeCursor. Tables are read by ImeTableLoader, so engine_ has no
 * table until its loaded signal arrives after init.
 */
#include "gui/input/frminput.h"
#include "ui_frminput.h"

#include "core/app/settingsstore.h"
#include "core/ime/imekeyboard.h"
#include "core/ime/imetableloader.h"
#include "gui/input/imecommitevent.h"
#include "gui/input/inputsetting.h"
#include "gui/shell/skinloader.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

namespace
{

// The panel's default size. The constructor and every commitText resize to it, so a panel that
// place widened for "bottom" returns to 610 by 210 after a commit.
constexpr int kWidth = 610;
constexpr int kHeight = 210;

// setColorStyle compares `name`, read as UTF-8, with the requested name and copies `colours` into
// colors_ in the same order. applyStyle passes that order to changeStyle as top, bottom, border
// and text.
struct ColourStyle {
    const char *name;
    const char *colours[4];
};

// Top, bottom, border and text colour of each style.
const ColourStyle kStyles[] = {
    {"淡蓝色", {"#DEF0FE", "#C0DEF6", "#C0DCF2", "#386487"}},
    {"蓝色", {"#C0D3EB", "#BCCFE7", "#B4C2D7", "#324C6C"}},
    {"灰色", {"#E4E4E4", "#A2A2A2", "#DCDCDC", "#000000"}},
    {"黑色", {"#4D4D4D", "#292929", "#C2CCD8", "#F0F0F0"}},
    {"灰黑色", {"#667481", "#566373", "#C2CCD8", "#E7ECF0"}},
    {"白色", {"#EEEEEE", "#E5E5E5", "#DCDCDC;", "#000000"}},
    {"银白色", {"#E1E4E6", "#CCD3D9", "#B2B6B9;", "#000000"}},
};

// Returns false for a null widget and true for the panel or any widget inside it. focusChanged
// uses it so that a click on the panel's own widgets does not count as leaving the typing area.
bool isInside(const QWidget *widget, const QWidget *panel)
{
    return widget && (widget == panel || panel->isAncestorOf(widget));
}

} // namespace

frmInput::frmInput(const QString &tableFolder, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmInput>())
    , tableFolder_(tableFolder)
    , engine_(*this)
{
    // setupUi must run first: the findChild and findChildren calls below rely on the form's
    // widgets, and the form must contain labels labCh1 to labCh10.
    ui->setupUi(this);
    // Tool together with WindowDoesNotAcceptFocus keeps the panel from taking focus, so key
    // presses keep going to the typing area, where eventFilter catches them.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    // The typing area keeps the focus while the panel shows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("Form", true);
    resize(kWidth, kHeight);
    // The position in candidateLabels_ is the candidate index: refresh fills label i from
    // pageLabels()[i], and a click on label i calls selectCandidate(i).
    for (int i = 1; i <= 10; ++i) {
        candidateLabels_ << findChild<QLabel *>(QStringLiteral("labCh%1").arg(i));
        candidateLabels_.last()->installEventFilter(this);
    }
    // The keyboard buttons are created before the loop below, so they also get NoFocus and are
    // connected to btn_clicked.
    buildKeys();
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, &frmInput::btn_clicked);
    }
    // The panel starts with the 黑色 colours. Nothing is painted with them until applyStyle.
    const ColourStyle &black = kStyles[3];
    for (int i = 0; i < 4; ++i)
        colors_[i] = QString::fromUtf8(black.colours[i]);
    loader_ = new ImeTableLoader(this);
    connect(loader_, &ImeTableLoader::loaded, this,
            [this](std::shared_ptr<const ImeTable> table, const QString &path) {
                // A null table is still passed on, so a failed load also clears any table loaded
                // earlier. refresh runs before the signals, so the panel already shows the new
                // state when listeners react.
                engine_.setTable(table);
                refresh();
                if (!table) {
                    qDebug().noquote() << QStringLiteral("can't open this bm.txt!!");
                    emit tableMissing(path);
                    return;
                }
                emit tableLoaded(path, table->size());
            });
    // The menu is built before the tray icon because the tray uses the same menu_ as the panel's
    // right-click menu.
    buildMenu();
    trayIcon_ = new QSystemTrayIcon(QIcon(QStringLiteral(":/image/input.ico")), this);
    trayIcon_->setToolTip(QStringLiteral("墨竹输入法"));
    trayIcon_->setContextMenu(menu_);
    connect(trayIcon_, &QSystemTrayIcon::activated, this, &frmInput::iconActivated);
    trayIcon_->show();
    // focusChanged decides which widget is the target. The filter installed on qApp sees events
    // for every object, including the target's key presses.
    connect(qApp, &QApplication::focusChanged, this, &frmInput::focusChanged);
    qApp->installEventFilter(this);
    refresh();
}

frmInput::~frmInput()
{
    // The filter is removed so that qApp does not call eventFilter on a panel that is being
    // destroyed.
    qApp->removeEventFilter(this);
}

// Each key's name becomes the button's object name. btn_clicked passes that name to pressButton,
// and refresh uses it to find the button in keys_.
void frmInput::buildKeys()
{
    for (const ImeKey &key : ImeKeyboard::keys()) {
        auto *button = new QPushButton(ui->widgetMain);
        button->setObjectName(key.name);
        const char *property = ImeKeyboard::propertyName(key.kind);
        // A key whose kind has an empty property name gets no property.
        if (*property)
            button->setProperty(property, true);
        // The Ignored policies let the grid size each button no matter how long its caption is.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        ui->gridKeys->addWidget(button, key.row, key.column, 1, key.columnSpan);
        keys_.insert(key.name, button);
    }
}

void frmInput::buildMenu()
{
    menu_ = new QMenu(this);
    menu_->addAction(QStringLiteral("输入法设置"), this, &frmInput::inputsetting);
    tableMenu_ = menu_->addMenu(QStringLiteral("输入法"));
    // Exclusive, so at most one table is checked in the menu.
    tableGroup_ = new QActionGroup(this);
    tableGroup_->setExclusive(true);
    connect(tableMenu_, &QMenu::triggered, this, &frmInput::menu1ActionClick);
    menu_->addAction(QStringLiteral("退出"), this, &frmInput::slotExitActionTrigger);
    fillTableMenu();
}

// Rebuilt on every init. Clearing the menu does not take the actions out of the group, so they are
// removed from it by hand.
void frmInput::fillTableMenu()
{
    tableMenu_->clear();
    for (QAction *action : tableGroup_->actions())
        tableGroup_->removeAction(action);
    // Only the folder's "*.txt" files, sorted by name. completeBaseName drops only the last
    // suffix, so "a.b.txt" is listed as "a.b".
    const QStringList files =
        QDir(tableFolder_).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString name = QFileInfo(file).completeBaseName();
        // The leading tab is part of the action text, and menu1ActionClick strips it again with
        // mid(1).
        QAction *action = tableMenu_->addAction(QLatin1Char('\t') + name);
        action->setCheckable(true);
        action->setChecked(name == settings().Mabiao);
        tableGroup_->addAction(action);
    }
}

QString frmInput::tablePath() const
{
    // The path of the table named by Mabiao. For example, folder "mb" and Mabiao "x" give
    // "mb/x.txt".
    return tableFolder_ + QLatin1Char('/') + settings().Mabiao + QStringLiteral(".txt");
}

bool frmInput::isLoading() const
{
    return loader_->isLoading();
}

void frmInput::init()
{
    // The options are set before the load starts. The table itself arrives later through the
    // loaded signal, and the refresh below shows the engine as it is until then.
    engine_.setOptions(ImeOptions::fromSettings(settings()));
    loader_->load(tablePath());
    fillTableMenu();
    refresh();
}

void frmInput::setColorStyle(const QString &name)
{
    // Only colors_ changes here; applyStyle must be called afterwards to paint it. A name that
    // matches no style leaves the colours as they were.
    for (const ColourStyle &style : kStyles) {
        if (name == QString::fromUtf8(style.name)) {
            for (int i = 0; i < 4; ++i)
                colors_[i] = QString::fromUtf8(style.colours[i]);
            return;
        }
    }
}

void frmInput::applyStyle()
{
    changeStyle(colors_[0], colors_[1], colors_[2], colors_[3]);
}

// Builds the whole style sheet. fontSize_ is read at call time, so setFontSize must come before
// it.
void frmInput::changeStyle(const QString &top, const QString &bottom, const QString &border,
                           const QString &text)
{
    QStringList rules;
    rules << QStringLiteral(
                 "QWidget#frmInput{background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 "
                 "%1,stop:1 %2);}")
                 .arg(top, bottom);
    rules << QStringLiteral("QPushButton{padding:5px;border-radius:3px;}");
    rules << QStringLiteral(
                 "QPushButton:hover{background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 "
                 "%1,stop:1 %2);}")
                 .arg(top, bottom);
    rules << QStringLiteral("QLabel,QPushButton{font-size:%1pt;color:%2;}").arg(fontSize_).arg(text);
    rules << QStringLiteral("QMenu{color:%1;background-color:%2;}").arg(text, top);
    rules << QStringLiteral("QMenu::item{padding:3px 10px 3px 10px;}");
    rules << QStringLiteral("QMenu::item:selected{background-color:%1;}").arg(bottom);
    rules << QStringLiteral("QPushButton#btnPre,QPushButton#btnNext,QPushButton#btnClose{padding:5px;}");
    rules << QStringLiteral("QPushButton{border:1px solid %1;}").arg(border);
    rules << QStringLiteral("QLineEdit{border:1px solid %1;border-radius:5px;padding:2px;background:none;"
                            "selection-background-color:%2;selection-color:%3;}")
                 .arg(border, bottom, top);
    // Each rule is a complete block, so they are joined with no separator.
    setStyleSheet(rules.join(QString()));
}

void frmInput::setSwitchedOff(bool off)
{
    // The signal is sent only on a real change. InputPanel uses it to switch the key monitor
    // between counting and not counting.
    if (switchedOff_ == off)
        return;
    switchedOff_ = off;
    emit switchedOffChanged(off);
}

void frmInput::refresh()
{
    const ImeMode mode = engine_.mode();
    ui->labInfo->setText(engine_.infoText());
    ui->labPY->setText(engine_.code());
    const QStringList labels = engine_.pageLabels();
    // labels.value(i) gives an empty string past the end of the page, so labels that have no
    // candidate are cleared.
    for (int i = 0; i < candidateLabels_.size(); ++i)
        candidateLabels_.at(i)->setText(labels.value(i));
    // "&" would be taken as a mnemonic mark and vanish.
    for (const ImeKey &key : ImeKeyboard::keys())
        keys_.value(key.name)->setText(
            ImeKeyboard::caption(key, mode).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void frmInput::commitText(const QString &text)
{
    // target_ is a QPointer, so it becomes null once the target is destroyed, and then nothing is
    // sent.
    if (QWidget *target = target_) {
        // Three ways to deliver text. A widget that accepts input methods gets an ImeCommitEvent,
        // a QLineEdit gets insert, and any other widget gets a synthetic key press that carries
        // the text with key code 0.
        if (target->testAttribute(Qt::WA_InputMethodEnabled)) {
            ImeCommitEvent event(text);
            QCoreApplication::sendEvent(target, &event);
        } else if (auto *line = qobject_cast<QLineEdit *>(target)) {
            line->insert(text);
        } else {
            QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, text);
            QCoreApplication::sendEvent(target, &event);
        }
    }
    resize(kWidth, kHeight);
}

// Removes the selection if there is one, otherwise one character. Each kind of editor is handled
// separately, and any other widget gets a synthetic Backspace.
void frmInput::deleteBeforeCursor()
{
    QWidget *target = target_;
    if (!target)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(target)) {
        line->backspace();
    } else if (auto *edit = qobject_cast<QTextEdit *>(target)) {
        QTextCursor cursor = edit->textCursor();
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        else
            cursor.deletePreviousChar();
        // The edited cursor is set back on the editor so its visible cursor follows the deletion.
        edit->setTextCursor(cursor);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(target)) {
        QTextCursor cursor = plain->textCursor();
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        else
            cursor.deletePreviousChar();
        plain->setTextCursor(cursor);
    } else {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
}

void frmInput::focusChanged(QWidget *, QWidget *nowWidget)
{
    // Focus moving to nothing, to the panel itself, or any focus change while switched off, leaves
    // the panel as it is.
    if (!nowWidget || isInside(nowWidget, this) || switchedOff_)
        return;
    if (nowWidget->objectName() == QLatin1String("textEdit2")) {
        target_ = nowWidget;
        show();
        raise();
        // Said again whenever typing starts, so the user knows why no candidates come.
        if (!engine_.table() && !isLoading())
            emit tableMissing(tablePath());
    } else {
        // Focus left the typing area. The target is dropped, the engine goes back to Chinese mode
        // and the panel hides.
        target_ = nullptr;
        engine_.switchMode(ImeMode::Chinese);
        refresh();
        hide();
    }
    // This runs in both branches, so with "跟随光标" the panel is moved even when it has just been
    // hidden.
    if (settings().Position == QStringLiteral("跟随光标"))
        place(nowWidget);
}

void frmInput::place(QWidget *focused)
{
    // Uses the focused widget's screen, then the primary screen, and a fixed 1280 by 1024 area if
    // there is no screen at all. A positionStyle_ other than the three known ones leaves the panel
    // where it is.
    const QScreen *screen = focused->screen() ? focused->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
    if (positionStyle_ == QLatin1String("center")) {
        move(area.center() - rect().center());
    } else if (positionStyle_ == QLatin1String("bottom")) {
        resize(area.width(), height());
        // QRect::bottom() is the last pixel row, hence the +1. For a screen of rows 0 to 1079 and
        // a height of 210, y is 870, so the panel fills rows 870 to 1079.
        move(area.left(), area.bottom() - height() + 1);
    } else if (positionStyle_ == QLatin1String("control")) {
        // Puts the panel's top-left corner one pixel below the bottom-left of the focused widget.
        move(focused->mapToGlobal(QPoint(0, focused->height() + 1)));
    }
}

bool frmInput::eventFilter(QObject *watched, QEvent *event)
{
    // Keys go to the target first; the same event travelling on to its parents is not typed twice.
    if (event->type() == QEvent::KeyPress && isVisible() && target_ && watched == target_) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        const auto result = engine_.keyPress(key->key(), key->text(), shift, key->isAutoRepeat());
        refresh();
        // Returning true stops delivery only when the engine consumed the key. Otherwise the
        // typing area receives the key as usual.
        return result == ImeEngine::KeyResult::Consumed;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // indexOf gives -1 when the watched object is not a candidate label, or is not a label at
        // all.
        const int index = candidateLabels_.indexOf(qobject_cast<QLabel *>(watched));
        if (index >= 0) {
            engine_.selectCandidate(index);
            refresh();
            return true;
        }
        // A press anywhere shows the panel again while a target is kept, the panel is switched on
        // and it is hidden, for example after a tray click hid it. A press on btnClose does not
        // show it.
        if (target_ && !switchedOff_ && !isVisible() && watched != ui->btnClose &&
            qobject_cast<QWidget *>(watched))
            show();
    }
    return QWidget::eventFilter(watched, event);
}

void frmInput::btn_clicked()
{
    // With no sender the name is empty.
    const QString name = sender() ? sender()->objectName() : QString();
    engine_.pressButton(name);
    refresh();
}

void frmInput::menu1ActionClick(QAction *action)
{
    // Strips the tab that fillTableMenu put in front of the name. The settings are saved, then
    // init loads the new table and rebuilds the menu.
    settings().Mabiao = action->text().mid(1);
    saveSettings();
    init();
}

void frmInput::inputsetting()
{
    // The dialog has no parent and deletes itself on close. Its input signal leads to inputRecv,
    // and the panel stays hidden while the dialog is open.
    auto *dialog = new Inputsetting(tableFolder_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &Inputsetting::input, this, &frmInput::inputRecv);
    hide();
    dialog->show();
}

void frmInput::inputRecv()
{
    // The skin is applied again first, then init reads the new options and reloads the table.
    SkinLoader::apply(settings().Style);
    init();
}

void frmInput::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A single click toggles the panel. A middle click shows the current table's name in a tray
    // message for 10000 ms.
    if (reason == QSystemTrayIcon::Trigger) {
        setVisible(!isVisible());
    } else if (reason == QSystemTrayIcon::MiddleClick) {
        trayIcon_->showMessage(QStringLiteral("墨竹输入法"),
                               QStringLiteral("墨竹输入法：") + settings().Mabiao + QStringLiteral("码表"),
                               QSystemTrayIcon::Information, 10000);
    }
}

void frmInput::slotExitActionTrigger()
{
    // After this, focusChanged and mouse presses no longer show the panel until
    // setSwitchedOff(false).
    close();
    setSwitchedOff(true);
}

void frmInput::mousePressEvent(QMouseEvent *event)
{
    // WindowDrag carries the drag from press through move to release.
    drag_.press(*this, event);
}

void frmInput::mouseMoveEvent(QMouseEvent *event)
{
    drag_.move(*this, event);
}

void frmInput::mouseReleaseEvent(QMouseEvent *)
{
    drag_.release();
}

void frmInput::contextMenuEvent(QContextMenuEvent *event)
{
    // The same menu_ that the tray icon uses.
    menu_->exec(event->globalPos());
}
