// The program's main window: title bar, metric strip, reference and typing areas, result table.
#pragma once

#include "gui/main/mainwindow.h"
#include "gui/shell/windowdrag.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSystemTrayIcon>

#include "gui/main/commandregistrar.h"

#include <QHash>

#include <array>
#include <functional>
#include <memory>

class AppearanceDialogs;
class AppearancePanel;
class ChartPanel;
class ChatGroupPanel;
class CompetitionPanel;
class OnlinePanel;
class PublishingPanel;
class VoicePanel;
class CodeTableCache;
class CodeTableService;
class DialogMessageBoxes;
class TimerScheduler;
class EventLoopWaiter;
class TextLoader;
class HistoryRecorder;
class PracticeHistory;
class WindowSessionHooks;
class WindowTextSink;
class MainWindowEvents;
class MenuBuilder;
class PageOpener;
class Platform;
struct MainWindowContext;
class SystemClipboard;
class SystemClock;
class SystemRandom;
class TextEditTypingArea;
class TypingRecords;
class TypingSession;
class QLabel;
class QMenuBar;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QTableView;
class ReferenceAreaView;

namespace Ui
{
class frmMain;
}

/// Composes the window: builds the shared services and the context, then each part from it, and
/// ties the parts together with signals. The parts see the window only as a MainWindow.
class frmMain : public QDialog, public MainWindow
{
    Q_OBJECT

public:
    /// The platform gives the window its global keys, the other windows and the boss key; the
    /// records are the user's typing records, loaded. Both must outlive the window.
    frmMain(Platform &platform, TypingRecords &records, QWidget *parent = nullptr);
    ~frmMain() override;

    /// True once construction has finished; text changes before that are ignored.
    bool isWindowReady() const { return windowReady_; }

    /// Runs a command of the menus by name; `text` is the chosen entry's caption. A command without
    /// a handler only writes a debug line.
    void runCommand(const QString &command, const QString &text = QString());
    /// True when runCommand has a handler for command.
    bool hasCommand(const QString &command) const;

    /// The menus built from the menu tree.
    MenuBuilder *menus() const { return menus_; }
    /// The typing session shown in the window.
    TypingSession *session() const { return session_; }
    HistoryRecorder *historyRecorder() const { return historyRecorder_; }
    /// The code table services: hints, phrase marks, theoretical code length.
    CodeTableService *codeTable() const { return codeTable_; }
    /// Skins and the look of the work areas.
    AppearancePanel *appearance() const { return appearance_; }
    /// The shared services the window's parts are built from.
    const MainWindowContext &context() const { return *context_; }

    // MainWindow
    QWidget *widget() override { return this; }
    bool isMaximised() const override { return maximised_; }
    void focusTypingArea() override;
    void closeWindow() override { close(); }

signals:
    /// The window was dragged to a new stored position.
    void zbgb(const int &x, const int &y);

public slots:
    /// Ends the event loop; the shutdown calls it after its grace period.
    void closeQApplication();
    void normalSlot();
    void hideSlot();
    void slotExitActionTrigger();
    /// Hides the program or shows it again (the boss key).
    void bossSlot();
    /// The boss key was pressed.
    void activated();
    /// (Re)applies the shortcut table to the menu entries and registers the boss key.
    void shortcutSlot();
    /// Rewrites the group, segment, title and code-hint labels of the status bar.
    void refreshStatusBar() override;
    /// "复位": back to the first-start size.
    void fuwSlot();
    /// "界面比例设置": asks for the stretch factors of the three work areas.
    void stretchFactorSlot();
    void aboutSlot();
    /// Shows a notice in the title label for a time (-1: until replaced).
    void showTitleNotice(const QString &text, int durationMs) override;
    /// The tool tip of the status bar's segment label ("比赛认证段" on competition segments).
    void setSegmentToolTip(const QString &toolTip) override;
    /// The settings dialog saved: apply what the window shows of the settings.
    void settingRecv(bool &codeTableChanged);

private slots:
    void on_btnMenu_Max_clicked();
    void on_btnMenu_Min_clicked();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupFrameless();
    void layoutInit();
    void createSession();
    void connectSession();
    /// Adds a command to the window's own table.
    CommandRegistrar commandRegistrar();
    void createContext();
    void createTextLoader();
    void connectCodeTable();
    void connectOnline();
    void createPublishing();
    void createChatGroups();
    void createCharts();
    void createAppearance();
    /// The media player and listen-and-type, on the competitions and the publisher.
    void createVoice();
    /// The parts built last reach the ones built first through signals and attached objects.
    void connectParts();
    void startHook();
    void showCaptions();
    void showProgress();
    void showMode(int mode, const QString &menuTitle);
    void showRecords();
    /// The six metric buttons follow `Showcj`.
    void showMetricStrip();
    void placeWindow();
    /// A drag move: the window follows unless maximised, stores its place and reports it.
    void dragTo(const QMouseEvent *event);
    void setupTray();
    void buildMenus();
    void registerCommands();
    void fadeIn();

    std::unique_ptr<Ui::frmMain> ui;
    Platform &platform_;
    TypingRecords &records_;
    std::unique_ptr<SystemClock> clock_;
    std::unique_ptr<SystemRandom> random_;
    std::unique_ptr<TextEditTypingArea> typingArea_;
    std::unique_ptr<SystemClipboard> clipboard_;
    std::unique_ptr<DialogMessageBoxes> boxes_;
    std::unique_ptr<PageOpener> pages_;
    MainWindowEvents *events_ = nullptr;
    std::unique_ptr<MainWindowContext> context_;
    TypingSession *session_ = nullptr;
    std::unique_ptr<PracticeHistory> history_;
    HistoryRecorder *historyRecorder_ = nullptr;
    std::unique_ptr<WindowSessionHooks> hooks_;
    std::unique_ptr<CodeTableCache> tableCache_;
    std::unique_ptr<TimerScheduler> scheduler_;
    CodeTableService *codeTable_ = nullptr;
    std::unique_ptr<EventLoopWaiter> waiter_;
    std::unique_ptr<WindowTextSink> textSink_;
    std::unique_ptr<TextLoader> textLoader_;
    OnlinePanel *online_ = nullptr;
    PublishingPanel *publishing_ = nullptr;
    ChatGroupPanel *chatGroups_ = nullptr;
    ChartPanel *charts_ = nullptr;
    std::unique_ptr<AppearanceDialogs> appearanceDialogs_;
    AppearancePanel *appearance_ = nullptr;
    CompetitionPanel *competitions_ = nullptr;
    VoicePanel *voice_ = nullptr;
    QMenuBar *menuBar_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QSplitter *splitter_ = nullptr;
    QTableView *resultTable_ = nullptr;
    ReferenceAreaView *referenceView_ = nullptr;
    QStatusBar *statusBar_ = nullptr;
    /// Group, segment, title, count, progress, code hint and record labels, left to right.
    std::array<QLabel *, 7> statusLabels_{};
    QSystemTrayIcon *trayIcon_ = nullptr;
    MenuBuilder *menus_ = nullptr;
    QMenu *contextMenu_ = nullptr;
    QHash<QString, std::function<void(const QString &)>> commands_;
    int titleNoticeSerial_ = 0;

    bool windowReady_ = false;
    bool visible_ = true;
    WindowDrag drag_;
    bool maximised_ = false;
    QRect normalGeometry_;
    QRect availableArea_;
    bool closing_ = false;
};
