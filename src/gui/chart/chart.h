// The speed chart: speed, keystroke rate and code length of the last session, one curve per tab.
#pragma once

#include "gui/shell/windowdrag.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QCustomPlot;

namespace Ui
{
class chart;
}

/// Frameless window, 766 × 581, that plots the three sample series of a finished session. It
/// deletes itself when closed and says so first with sendQuit("child").
class chart : public QWidget
{
    Q_OBJECT

public:
    /// The name the main window keeps the chart under.
    static QString registryKey() { return QStringLiteral("child"); }

    explicit chart(QWidget *parent = nullptr);
    ~chart() override;

    /// The plots of the tabs 速度, 击键, 码长 (index 0 to 2).
    QCustomPlot *plot(int index) const;

public slots:
    /// Takes the information line and the three series, shows the line in the title bar and draws
    /// the speed series.
    void recvChartInfoSlot(const QString &info, const QString &speeds, const QString &keystrokes,
                           const QString &codeLengths);

signals:
    /// The window is closing; name is the registry key "child".
    void sendQuit(const QString &name);

private slots:
    void on_tabWidget_currentChanged(int index);
    void on_ckMove_stateChanged(int state);
    void on_ckBackground_stateChanged(int state);
    void on_ckText_stateChanged(int state);
    void on_ckXGrid_stateChanged(int state);
    void on_ckYGrid_stateChanged(int state);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setupPlots();
    /// Shows the item count of series and draws it on the plot of index.
    void loadPlot(int index, const QString &series);
    void LoadPlot1();
    void LoadPlot2();
    void LoadPlot3();

    std::unique_ptr<Ui::chart> ui;
    QString info_;
    QString speeds_;
    QString keystrokes_;
    QString codeLengths_;
    WindowDrag drag_;
};
