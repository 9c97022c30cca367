#include "core/history/historyrecorder.h"

#include "core/history/practicehistory.h"
#include "core/session/typingsession.h"

#include <QCryptographicHash>

HistoryRecorder::HistoryRecorder(const TypingSession &session, PracticeHistory &history, Now now,
                                 QObject *parent)
    : QObject(parent)
    , session_(session)
    , history_(history)
    , now_(now ? std::move(now) : Now([] { return QDateTime::currentDateTime(); }))
{
    qRegisterMetaType<SessionRecord>();
    // Stored as soon as the result line exists: the result popup may wait for the user, and a
    // session whose line reached the clipboard must be in the history whatever happens next.
    connect(&session, &TypingSession::resultLineReady, this, &HistoryRecorder::store);
}

SessionRecord HistoryRecorder::recordOf(const TypingSession &session, const QDateTime &finishedAt)
{
    SessionRecord r;
    r.finishedAt = finishedAt;
    r.mode = session.mode();
    const CurrentText &text = session.currentText();
    r.title = text.title;
    r.segment = text.rawLabel ? 1 : text.segment;
    r.textLength = text.fullText.size();
    r.textDigest = QCryptographicHash::hash(text.fullText.toUtf8(), QCryptographicHash::Sha1).toHex();
    r.setFromRowCells(session.finishedRowCells());
    r.seconds = session.finishedElapsedMs() / 1000.0;
    r.resultLine = session.longLine();
    // Listening judges only characters never typed: its positional mismatches are no errors.
    r.wrongCharacters = session.wrongCount() > 0 ? session.wrongExpected() : QString();
    return r;
}

void HistoryRecorder::store()
{
    SessionRecord r = recordOf(session_, now_());
    if (history_.record(r))
        emit recorded(r);
}
