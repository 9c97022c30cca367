// The program's main window: title bar, metric strip, reference and typing areas, result table.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSystemTrayIcon>

#include <array>
#include <memory>

class Platform;
class QLabel;
class QMenuBar;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QTableView;

namespace Ui
{
class frmMain;
}

class frmMain : public QDialog
{
    Q_OBJECT

public:
    /// The platform gives the window its global keys, the other windows and the boss key;
    /// it must outlive the window.
    explicit frmMain(Platform &platform, QWidget *parent = nullptr);
    ~frmMain() override;

    /// True once construction has finished; text changes before that are ignored.
    bool isWindowReady() const { return windowReady_; }
    bool isMaximised() const { return maximised_; }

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

private slots:
    void on_btnMenu_Max_clicked();
    void on_btnMenu_Min_clicked();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupFrameless();
    void layoutInit();
    void placeWindow();
    void setupTray();
    void fadeIn();

    std::unique_ptr<Ui::frmMain> ui;
    Platform &platform_;
    QMenuBar *menuBar_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QSplitter *splitter_ = nullptr;
    QTableView *resultTable_ = nullptr;
    QStatusBar *statusBar_ = nullptr;
    /// Group, segment, title, count, progress, code hint and record labels, left to right.
    std::array<QLabel *, 7> statusLabels_{};
    QSystemTrayIcon *trayIcon_ = nullptr;

    bool windowReady_ = false;
    bool visible_ = true;
    bool dragging_ = false;
    QPoint dragOffset_;
    bool maximised_ = false;
    QRect normalGeometry_;
    QRect availableArea_;
    bool closing_ = false;
};
