// 输入法: the floating panel of the built-in input method, its tray icon and its key interception.
#pragma once

#include "core/ime/imeengine.h"
#include "core/ime/imehost.h"
#include "gui/shell/windowdrag.h"

#include <QHash>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

class ImeTableLoader;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;

namespace Ui
{
class frmInput;
}

/// The panel shows the code, a page of candidates and an on-screen keyboard. Installed on the whole
/// application, it takes the keys meant for the typing area while it is shown and hands them to the
/// candidate engine; commits reach the typing area as input-method events. Counter changes leave as
/// signals for the session.
class frmInput : public QWidget, private ImeHost
{
    Q_OBJECT

public:
    /// tableFolder: the folder of the tables ("mb" in the program's data folder).
    explicit frmInput(const QString &tableFolder = QStringLiteral("mb"), QWidget *parent = nullptr);
    ~frmInput() override;

    /// Opens the table of `Mabiao` (on a worker thread) and reads the engine's options.
    void init();
    /// "center", "bottom" or "control": where the panel goes when the typing area takes the focus.
    void setPositionStyle(const QString &style) { positionStyle_ = style; }
    /// A colour style name of the table (淡蓝色 … 银白色); other names keep the colours.
    void setColorStyle(const QString &name);
    void setFontSize(int size) { fontSize_ = size; }
    /// Applies the colours and the font size.
    void applyStyle();
    /// Rebuilds the style sheet from four colours.
    void changeStyle(const QString &topColor, const QString &bottomColor, const QString &borderColor,
                     const QString &textColor);

    /// "退出" switched the input method off: focus changes no longer show the panel.
    bool isSwitchedOff() const { return switchedOff_; }
    void setSwitchedOff(bool off);

    ImeEngine &engine() { return engine_; }
    /// The widget that receives commits, or null.
    QWidget *target() const { return target_; }
    QMenu *menu() const { return menu_; }
    QSystemTrayIcon *trayIcon() const { return trayIcon_; }
    /// True while a table is being read.
    bool isLoading() const;
    /// The table file init opens for `Mabiao`.
    QString tablePath() const;

signals:
    void selectionsAdded(int count);
    void backspacesAdded(int count);
    void revisionsAdded(int count);
    /// The table could not be opened: no candidates until another one is chosen.
    void tableMissing(const QString &path);
    /// A table is loaded and answers.
    void tableLoaded(const QString &path, int candidates);
    void switchedOffChanged(bool off);

public slots:
    void focusChanged(QWidget *oldWidget, QWidget *nowWidget);
    /// Every push button of the panel; the sender's object name says which.
    void btn_clicked();
    /// A table of the context menu becomes `Mabiao`.
    void menu1ActionClick(QAction *action);
    /// Opens the settings dialog.
    void inputsetting();
    /// The settings dialog saved: skin again, table and options again.
    void inputRecv();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    /// "退出": closes the panel and switches the input method off.
    void slotExitActionTrigger();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // ImeHost
    void commitText(const QString &text) override;
    void deleteBeforeCursor() override;
    void hidePanel() override { hide(); }
    void addSelections(int count) override { emit selectionsAdded(count); }
    void addBackspaces(int count) override { emit backspacesAdded(count); }
    void addRevisions(int count) override { emit revisionsAdded(count); }

    void buildKeys();
    void buildMenu();
    void fillTableMenu();
    /// Shows the engine's mode, code and page.
    void refresh();
    void place(QWidget *focused);

    std::unique_ptr<Ui::frmInput> ui;
    QString tableFolder_;
    ImeEngine engine_;
    ImeTableLoader *loader_ = nullptr;
    QList<QLabel *> candidateLabels_;
    QHash<QString, QPushButton *> keys_;
    QPointer<QWidget> target_;
    QMenu *menu_ = nullptr;
    QMenu *tableMenu_ = nullptr;
    QActionGroup *tableGroup_ = nullptr;
    QSystemTrayIcon *trayIcon_ = nullptr;
    WindowDrag drag_;
    QString positionStyle_ = QStringLiteral("control");
    QString colors_[4];
    int fontSize_ = 10;
    bool switchedOff_ = false;
};
