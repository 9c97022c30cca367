// The main window's 成绩统计 command and the window it opens.
#pragma once

#include "gui/main/mainwindowcontext.h"

#include <QObject>
#include <QPointer>

class HistoryRecorder;
class PracticeHistory;
class StatisticsWindow;

/// Carries `statisticsSlot` (功能 › 成绩统计), which opens the statistics window or brings the open
/// one to the front, and refreshes that window whenever a session has been recorded.
class StatisticsPanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = MainWindowContext::CommandRegistrar;

    /// The context's services, history and recorder must outlive the panel.
    StatisticsPanel(const MainWindowContext &context, const PracticeHistory &history,
                    HistoryRecorder &recorder);

    void registerCommands(const CommandRegistrar &add);

    /// The open window, or null.
    StatisticsWindow *openWindow() const;

public slots:
    void statisticsSlot();

private:
    QWidget *parent_;
    MessageBoxes &boxes_;
    const PracticeHistory &history_;
    QPointer<StatisticsWindow> window_;
};
