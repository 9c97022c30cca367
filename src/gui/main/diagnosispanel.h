// The main window's 打法诊断: the window from the 功能 menu and the line in the status bar.
#pragma once

#include "gui/main/mainwindowcontext.h"

#include <QObject>
#include <QPointer>

class DiagnosisService;
class DiagnosisWindow;
class QLabel;
class QStatusBar;

/// Owns the diagnosis service of the context's session and code tables, registers `diagnosisSlot`
/// and writes each finished session's short line into its own label of statusBar.
class DiagnosisPanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = MainWindowContext::CommandRegistrar;

    /// The context's services and statusBar must outlive the panel.
    DiagnosisPanel(const MainWindowContext &context, QStatusBar &statusBar);

    void registerCommands(const CommandRegistrar &add);

    DiagnosisService &service() { return *service_; }
    /// The open diagnosis window, or null.
    DiagnosisWindow *window() const;

public slots:
    /// Opens the diagnosis window, or raises the open one.
    void diagnosisSlot();

private:
    MainWindowContext context_;
    DiagnosisService *service_;
    QLabel *line_;
    QPointer<DiagnosisWindow> window_;
};
