// Writes every finished session of the main window into the practice history.
#pragma once

#include "core/history/sessionrecord.h"

#include <QDateTime>
#include <QObject>
#include <functional>

class PracticeHistory;
class TypingSession;

/// Listens to the session's end and stores what the result shows, as soon as its result line exists. Nothing
/// happens per keystroke: the one write runs when the session has finished.
class HistoryRecorder : public QObject
{
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;

    HistoryRecorder(const TypingSession &session, PracticeHistory &history, Now now = {},
                    QObject *parent = nullptr);

    /// The record of the session that has just finished, as it will be stored.
    static SessionRecord recordOf(const TypingSession &session, const QDateTime &finishedAt);

signals:
    /// A session was stored (the history window refreshes).
    void recorded(const SessionRecord &session);

private:
    void store();

    const TypingSession &session_;
    PracticeHistory &history_;
    Now now_;
};
