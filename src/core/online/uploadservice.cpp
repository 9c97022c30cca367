/*
 * Collects what the uploads need from the online values, the settings and a finished session, lets
 * UploadRules decide and build the fields, and sends each request through a new HttpAPI whose
 * reply callback deletes it. Before each record or increment upload the run counters are taken out
 * of the records, and they are put back when the reply kind is Failed, so those figures go with a
 * later upload. A result reply updates the shared online values (first-submit flag, publisher
 * mode, challenge state) and is reported through titleNotice and resultReplied. noteCurrentText
 * has to run after each installed text, because the record fields and the ranking URL read the
 * title and content it stores.
 */
#include "core/online/uploadservice.h"

#include "core/app/loghandler.h"
#include "core/app/settings.h"
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/httpapi.h"
#include "core/online/myapp.h"
#include "core/online/servicereply.h"
#include "core/online/webpages.h"
#include "core/session/typingsession.h"

#include <QDateTime>

UploadService::UploadService(TypingRecords &records, QObject *parent)
    : QObject(parent)
    , records_(records)
{
}

// Only the fields known without a session are filled; wholeArticle, the counts, sessionEnded,
// liveSpeedText, wrongCount and speed keep their UploadState defaults until stateOf sets them.
UploadState UploadService::baseState() const
{
    const OnlineValues &o = onlineValues();
    UploadState s;
    s.segmentNumber = o.segmentNumber;
    s.certified = o.certified;
    s.uploadAllowed = o.uploadAllowed;
    s.participate = settings().Cypm;
    s.timingMode = settings().Jsms;
    s.retypeKey = settings().Kjcd;
    s.loggedIn = o.loggedIn();
    s.title = o.currentTitle;
    return s;
}

// Writes into the shared online values, which baseState, uploadRecord and sendResult read later.
void UploadService::noteCurrentText(const CurrentText &text)
{
    OnlineValues &values = onlineValues();
    values.currentTitle = text.title;
    values.currentContent = text.fullText;
    values.segmentNumber = text.segment;
    values.certified = text.certified;
}

ResultValues UploadService::valuesOf(const TypingSession &session)
{
    QStringList cells;
    // Walks the session's result row cell by cell across all ResultTable::kColumns columns, and
    // fromResultRow maps the cells in that column order.
    for (int column = 0; column < ResultTable::kColumns; ++column)
        cells << session.resultTable().cell(session.resultRow(), column);
    return ResultValues::fromResultRow(cells);
}

UploadState UploadService::stateOf(const TypingSession &session) const
{
    UploadState state = baseState();
    const CurrentText &text = session.currentText();
    // The session's own text replaces the segment, certified flag and title that baseState took
    // from the online values.
    state.segmentNumber = text.segment;
    state.certified = text.certified;
    state.wholeArticle = text.wholeArticle;
    state.title = text.title;
    // Counts the characters of typedSoFar(); textLength below is the text's total length.
    state.typedCount = session.typedSoFar().size();
    state.textLength = text.totalLength;
    state.sessionEnded = session.isFinished();
    state.liveSpeedText = session.metrics().speedText();
    state.wrongCount = session.wrongCount();
    state.speed = session.finalSpeed();
    return state;
}

void UploadService::uploadRecord(const TypingSession &session, bool systemText)
{
    // The finish time is stored as Unix seconds in text form before the record fields are built,
    // because recordFields reads o.finishTime.
    onlineValues().finishTime = QString::number(QDateTime::currentSecsSinceEpoch());
    onlineValues().rawResult = session.longLine();
    uploadRecord(valuesOf(session), systemText);
}

void UploadService::uploadResult(const TypingSession &session, bool manual)
{
    // Both paths build the same state and values; only the rule entry point differs.
    if (manual)
        manualUpload(stateOf(session), valuesOf(session));
    else
        automaticUpload(stateOf(session), valuesOf(session));
}

TypingRecords::RunCounters UploadService::takeRunCounters()
{
    // The records are saved before the counters are taken and cleared.
    records_.save();
    return records_.takeRunCounters();
}

PendingIncrements UploadService::pendingOf(const TypingRecords::RunCounters &run)
{
    PendingIncrements p;
    p.records = run.characters;
    p.keystrokes = run.keys;
    p.time = run.seconds;
    p.words = run.counted;
    return p;
}

void UploadService::giveBackIfLost(const TypingRecords::RunCounters &sent, const ServiceReply &reply)
{
    // Lost on the way (or the service could not store them): they go with the next upload. A
    // refusal is the service's answer to these very figures, and sending them again would not change it.
    if (reply.kind == ServiceReply::Failed)
        records_.giveBackRunCounters(sent);
}

void UploadService::uploadRecord(const ResultValues &values, bool systemText)
{
    // run is captured by the reply callback, so the very figures that were sent can be handed back
    // on a Failed reply.
    const TypingRecords::RunCounters run = takeRunCounters();
    const OnlineValues &o = onlineValues();
    if (!o.loggedIn())
        return;
    // Each upload gets its own HttpAPI, parented to the service; recordApi_ is a QPointer, so it
    // reads null once the callback's deleteLater has run.
    auto *api = new HttpAPI(this);
    recordApi_ = api;
    api->uploadRecord(
        [this, api, run](bool ok, ReplyList replies) {
            giveBackIfLost(run, ServiceReply::from(ok, replies));
            api->deleteLater();
        },
        UploadRules::recordFields(o.currentTitle, o.currentContent, values, o.finishTime, pendingOf(run),
                                  systemText, settings().ShuRuFa));
}

void UploadService::automaticUpload(const UploadState &state, const ResultValues &values)
{
    apply(UploadRules::automatic(state), values);
}

void UploadService::manualUpload(const UploadState &state, const ResultValues &values)
{
    apply(UploadRules::manual(state), values);
}

void UploadService::apply(const UploadVerdict &verdict, const ResultValues &values)
{
    // The flag is written first, so the verdict's uploadAllowed takes effect even when no notice
    // is shown and nothing is sent.
    onlineValues().uploadAllowed = verdict.uploadAllowed;
    if (!verdict.notice.isEmpty())
        emit titleNotice(verdict.notice, verdict.durationMs);
    if (verdict.send)
        sendResult(values);
}

void UploadService::sendResult(const ResultValues &values)
{
    const Settings &s = settings();
    auto *api = new HttpAPI(this);
    resultApi_ = api;
    api->uploadResult(
        [this, api](bool ok, ReplyList replies) {
            // A failed or empty reply ends without a notice and leaves the challenge state as it
            // was.
            if (!ok || replies.isEmpty()) {
                api->deleteLater();
                return;
            }
            OnlineValues &o = onlineValues();
            const ReplyPair last = replies.last();
            // Only the last reply pair is read: when its first value is 0 firstSubmit becomes "0",
            // and its second value is the text shown to the user.
            if (last.first == 0)
                o.firstSubmit = QStringLiteral("0");
            const QString url =
                UploadRules::rankingUrl(o.segmentNumber, o.competitionPeriod, o.cloudGroupNumber,
                                        o.currentTitle, myApp::signParams());
            // Read before the flag is reset to "0" below; read afterwards, it would always be
            // false.
            const bool wasChallenge = o.challengeFlag == QLatin1String("2");
            o.publisherMode = QStringLiteral("发文");
            o.challengeWinner.clear();
            o.challengeFlag = QStringLiteral("0");
            // The service's words are HTML-escaped while the ranking link stays a live link, and
            // -1 keeps the notice standing.
            emit titleNotice(last.second.toHtmlEscaped() + UploadRules::rankingLink(url), -1);
            emit resultReplied(wasChallenge);
            api->deleteLater();
        },
        UploadRules::resultFields(onlineValues(), values, s.ShuRuFa, s.ChallengeSuccessContent,
                                  s.ChallengeFailContent));
}

void UploadService::incrUserRecord(const std::function<void(const ServiceReply &)> &replied)
{
    // Follows the same take-then-give-back pattern as uploadRecord; when logged out, replied is
    // never called.
    const TypingRecords::RunCounters run = takeRunCounters();
    if (!onlineValues().loggedIn())
        return;
    auto *api = new HttpAPI(this);
    incrApi_ = api;
    api->incrUserRecord(
        [this, api, run, replied](bool ok, ReplyList replies) {
            const ServiceReply reply = ServiceReply::from(ok, replies);
            giveBackIfLost(run, reply);
            // replied defaults to an empty function, so it is tested before it is called.
            if (replied)
                replied(reply);
            api->deleteLater();
        },
        UploadRules::incrementFields(pendingOf(run)));
}

void UploadService::uploadjl()
{
    if (!onlineValues().loggedIn()) {
        emit errorBox(WebPages::loginFirstText());
        return;
    }
    // Said once the service has answered: a notice of success for figures that never arrived
    // would be false.
    incrUserRecord([this](const ServiceReply &reply) {
        // Refused and Other both show the service's own message for one second.
        switch (reply.kind) {
        case ServiceReply::Success:
            emit titleNotice(QStringLiteral("上传成功！"), 1000);
            break;
        case ServiceReply::Failed:
            emit titleNotice(ServiceReply::networkError(), 1000);
            break;
        case ServiceReply::Refused:
        case ServiceReply::Other:
            emit titleNotice(reply.msg, 1000);
            break;
        }
    });
}

void UploadService::uploadLog(const QString &path)
{
    // sent is the exact snapshot of the log that was uploaded; an empty log sends no request.
    const QByteArray sent = LogHandler::contents(path);
    if (sent.isEmpty())
        return;
    auto *api = new HttpAPI(this);
    logApi_ = api;
    // The file is kept until the service has the text: a failed upload loses no log lines, and lines
    // written meanwhile stay in the file.
    api->uploadLog(
        [api, path, sent](bool ok, ReplyList replies) {
            if (ServiceReply::from(ok, replies).kind == ServiceReply::Success)
                LogHandler::removeUploaded(path, sent);
            api->deleteLater();
        },
        QString::fromUtf8(sent));
}

void UploadService::sendToWebGroup(const QString &clipboardText)
{
    if (!onlineValues().loggedIn()) {
        emit titleNotice(QStringLiteral("请先登录"), -1);
        return;
    }
    auto *api = new HttpAPI(this);
    webGroupApi_ = api;
    api->sendToWebGroup(
        [this, api](bool ok, ReplyList replies) {
            const ServiceReply reply = ServiceReply::from(ok, replies);
            // Success shows the service's escaped message and Failed shows the network error;
            // Refused and Other show nothing.
            if (reply.kind == ServiceReply::Success)
                emit titleNotice(reply.msg.toHtmlEscaped(), -1);
            else if (reply.kind == ServiceReply::Failed)
                emit titleNotice(ServiceReply::networkError(), 1500);
            api->deleteLater();
        },
        onlineValues().currentTitle, clipboardText);
}

void UploadService::closing(const QString &logPath)
{
    // Both requests run without a callback, so closing shows no notice; the increments are sent
    // first, then the log.
    incrUserRecord();
    uploadLog(logPath);
}
