// Keeps the weak-item schedule up to date from every finished session.
#pragma once

#include "core/history/committimeline.h"
#include "core/history/drillschedule.h"
#include "core/history/drillstore.h"
#include "core/history/sessionrecord.h"

#include <QObject>

class HistoryRecorder;
class PracticeHistory;
class SessionClock;
class TypingSession;

/// Times the commits of the session (one comparison per change of the typing area) and, when the
/// history has stored a finished session, judges it: what was typed wrong or slowly enters box 1,
/// what was due and typed right and fast moves up. Free sessions teach nothing; listening sessions
/// only their misses (the typist could not see the text, so speed says nothing there).
class DrillTrainer : public QObject
{
    Q_OBJECT

public:
    /// All references must outlive the trainer. The stored schedule is read now.
    DrillTrainer(TypingSession &session, HistoryRecorder &recorder, PracticeHistory &history,
                 const SessionClock &clock, QObject *parent = nullptr);

    const DrillSchedule &schedule() const { return schedule_; }
    /// The items due today, most urgent first.
    QVector<DrillItem> dueToday() const;
    QDate today() const;
    const CommitTimeline &timeline() const { return timeline_; }

signals:
    /// The schedule changed after a session and was stored.
    void scheduleChanged();

private:
    void observe();
    void judge(const SessionRecord &record);

    TypingSession &session_;
    const SessionClock &clock_;
    DrillStore store_;
    DrillSchedule schedule_;
    CommitTimeline timeline_;
};
