// The main window's 练习 › 薄弱字词练习: a text of the weak characters and words due today.
#pragma once

#include "gui/main/mainwindowcontext.h"

#include <QObject>

class DrillTrainer;
class HistoryRecorder;
class PracticeHistory;
class TextLoader;

/// Owns the trainer that keeps the schedule from every finished session, and carries `weakDrillSlot`:
/// it loads the drill text like any other text, or says that nothing is due and when the next is.
class DrillPanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = MainWindowContext::CommandRegistrar;

    /// The context's services, the loader, the history and its recorder must outlive the panel.
    DrillPanel(const MainWindowContext &context, TextLoader &loader, PracticeHistory &history,
               HistoryRecorder &recorder);

    void registerCommands(const CommandRegistrar &add);

    /// Loads today's drill, or shows why there is none.
    void startDrill();

    DrillTrainer &trainer() const { return *trainer_; }

    /// The message when nothing is due today; next is the next due day (invalid: empty schedule).
    static QString nothingDueMessage(const QDate &next, int countThen);

private:
    MainWindowContext context_;
    TextLoader &loader_;
    DrillTrainer *trainer_;
};
