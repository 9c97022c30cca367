// The main window's speed chart commands and its register of open child windows.
#pragma once

#include "gui/main/commandregistrar.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class MenuBuilder;
class MessageBoxes;
class TypingSession;
class chart;
class QWidget;

/// Carries `openChartSlot` (the 启用曲线图/关闭曲线图 switch) and `showChartSlot` (打开曲线图, which
/// opens the chart or closes the open one) for the main window, and keeps the window's register of
/// open child windows, where the chart stands under "child".
class ChartPanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = ::CommandRegistrar;

    /// session, boxes and menus must outlive the panel; charts open as top-level windows beside
    /// window.
    ChartPanel(QWidget &window, TypingSession &session, MessageBoxes &boxes, MenuBuilder &menus);

    /// Registers openChartSlot and showChartSlot and makes the switch entry checkable.
    void registerCommands(const CommandRegistrar &add);

    /// The registered child window of that name, or null.
    QWidget *child(const QString &name) const { return children_.value(name); }
    /// The open chart window, or null.
    chart *openChart() const;

public slots:
    /// Flips `OpenChartFlag` unless a session is under way; saves the settings.
    void openChartSlot();
    /// Opens a chart window and fills it from a finished session, or closes the open one.
    void showChartSlot();
    /// A child window closed: forgets it.
    void recvQuit(const QString &name);

private:
    /// Caption and check mark of the switch entry follow `OpenChartFlag`.
    void syncSwitchEntry();

    QWidget &window_;
    TypingSession &session_;
    MessageBoxes &boxes_;
    MenuBuilder &menus_;
    QHash<QString, QPointer<QWidget>> children_;
};
