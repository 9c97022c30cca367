/*
 * Opens the statistics window on the recorded history, creating it only when none is open. It also
 * refreshes the open window each time the recorder reports a recorded session.
 */
#include "gui/main/statisticspanel.h"

#include "core/history/historyrecorder.h"
#include "gui/history/statisticswindow.h"
#include "gui/main/mainwindow.h"

StatisticsPanel::StatisticsPanel(const MainWindowContext &context, const PracticeHistory &history,
                                 HistoryRecorder &recorder)
    : QObject(context.window.widget())
    , parent_(context.window.widget())
    , boxes_(context.boxes)
    , history_(history)
{
    // The QPointer is null when no window exists, so a recording made with no window open does
    // nothing here.
    connect(&recorder, &HistoryRecorder::recorded, this, [this] {
        if (window_)
            window_->refresh();
    });
}

void StatisticsPanel::registerCommands(const CommandRegistrar &add)
{
    add(QStringLiteral("statisticsSlot"), [this](const QString &) { statisticsSlot(); });
}

void StatisticsPanel::statisticsSlot()
{
    if (!window_)
        window_ = new StatisticsWindow(history_, boxes_, parent_);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

StatisticsWindow *StatisticsPanel::openWindow() const
{
    return window_;
}
