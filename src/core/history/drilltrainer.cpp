/*
 * Connects the typing session and the history recorder to the drill schedule. Progress reports
 * feed timeline_ with positions and times. Each stored session record triggers judge, which grades
 * the session through WeakItems, updates schedule_ and writes it back through store_. The schedule
 * is read from the store once, at construction, so a history that is still closed then gives an
 * empty schedule.
 */
#include "core/history/drilltrainer.h"

#include "core/history/historyrecorder.h"
#include "core/history/weakitems.h"
#include "core/session/sessionclock.h"
#include "core/session/typingsession.h"

#include <algorithm>

DrillTrainer::DrillTrainer(TypingSession &session, HistoryRecorder &recorder, PracticeHistory &history,
                           const SessionClock &clock, QObject *parent)
    : QObject(parent)
    , session_(session)
    , clock_(clock)
    , store_(history)
{
    schedule_.setItems(store_.load());
    // The session reports its progress after every change of the typing area, its position updated.
    connect(&session, &TypingSession::progressChanged, this, &DrillTrainer::observe);
    connect(&recorder, &HistoryRecorder::recorded, this, &DrillTrainer::judge);
}

QDate DrillTrainer::today() const
{
    return clock_.now().date();
}

QVector<DrillItem> DrillTrainer::dueToday() const
{
    return schedule_.due(today());
}

void DrillTrainer::observe()
{
    // Free sessions are never judged, so their progress is not timed either.
    if (session_.mode() != TypingSession::Free)
        timeline_.observe(session_.position(), clock_.now());
}

void DrillTrainer::judge(const SessionRecord &record)
{
    if (record.mode == TypingSession::Free)
        return;
    // The last commit may end the session without another progress report.
    observe();
    const bool listening = record.mode == TypingSession::Listen;
    const QString text = session_.currentText().fullText;
    // typed is the furthest position known from either the timeline or the record's character
    // count, capped at the text length: timeline 120, record 118 and text 100 give 100.
    const int typed = std::min(std::max(timeline_.furthest(), record.characters), int(text.size()));
    const WeakItems weak =
        WeakItems::judge(text, typed, record.wrongCharacters,
                         listening ? QVector<CommitTimeline::Stretch>() : timeline_.stretches());
    // The day is read once, so every promotion and miss of this session gets the same date, even
    // across midnight.
    const QDate day = today();
    bool changed = !weak.missed().isEmpty();
    // Promotions need speed, which listening sessions do not supply. An item moves up only when
    // this session typed it well and the schedule's typedWell returns true for it.
    if (!listening) {
        for (const DrillItem &item : schedule_.items()) {
            if (weak.typedWell(item.text) && schedule_.typedWell(item.text, day))
                changed = true;
        }
    }
    for (const QString &item : weak.missed())
        schedule_.miss(item, day);
    // Nothing is written when the session neither missed nor promoted anything. scheduleChanged is
    // emitted only after a successful save; a failed save leaves schedule_ changed in memory only.
    if (!changed)
        return;
    if (store_.save(schedule_.items()))
        emit scheduleChanged();
}
