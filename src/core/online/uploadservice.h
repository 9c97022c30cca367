// Result and record uploads, the record increments, the log upload and the web chat group.
#pragma once

#include "core/app/typingrecords.h"
#include "core/online/onlinevalues.h"
#include "core/online/servicereply.h"
#include "core/online/uploadrules.h"

#include <QObject>
#include <QPointer>
#include <functional>

class HttpAPI;
class TypingSession;
struct CurrentText;

/// The main window's upload logic without widgets: it reads the online session values and the
/// settings, takes the pending increments from the records and reports through signals.
class UploadService : public QObject
{
    Q_OBJECT
public:
    /// records must outlive the service.
    explicit UploadService(TypingRecords &records, QObject *parent = nullptr);

    /// The rule inputs this service knows: settings (`Cypm`, `Jsms`, `Kjcd`) and online values
    /// (login, segment, certified and upload-allowed flags, title). The caller adds the session's
    /// whole-article flag, counts, end state and speeds.
    UploadState baseState() const;

    /// The current text as the uploads see it (title, content, segment, certified flag); after every
    /// installed text.
    static void noteCurrentText(const CurrentText &text);
    /// The finished session's metrics from its result row.
    static ResultValues valuesOf(const TypingSession &session);
    /// baseState() completed from the session: whole-article flag, counts, end state, speeds.
    UploadState stateOf(const TypingSession &session) const;

    /// Completion of session: notes the finish time and the raw result line, then uploadRecord.
    void uploadRecord(const TypingSession &session, bool systemText);
    /// Completion (manual false) or "手动上传成绩" (manual true) for session.
    void uploadResult(const TypingSession &session, bool manual);

    /// Records saved, run counters taken and cleared.
    TypingRecords::RunCounters takeRunCounters();
    /// The run counters as the upload's increments.
    static PendingIncrements pendingOf(const TypingRecords::RunCounters &run);

    /// `uploadRecord`: at every completion; sent only while logged in.
    void uploadRecord(const ResultValues &values, bool systemText);
    /// The automatic decision at completion (result not confirmed through the result box).
    void automaticUpload(const UploadState &state, const ResultValues &values);
    /// `uploadcjSlot`: "手动上传成绩", and after "是" in the result box with `Uploadcj` on.
    void manualUpload(const UploadState &state, const ResultValues &values);
    /// `incrUserRecord`. `replied` (when given) learns whether the service took them.
    void incrUserRecord(const std::function<void(const ServiceReply &)> &replied = {});
    /// `uploadjlSlot`: "上传底部打字记录"; its notice says what the service answered.
    void uploadjl();
    /// `uploadLog`: the log file goes to the service and is emptied of what the service accepted.
    void uploadLog(const QString &path);
    /// `sendToWebGroup` with the clipboard's text.
    void sendToWebGroup(const QString &clipboardText);
    /// Closing the main window: increments, then the log.
    void closing(const QString &logPath);

signals:
    /// A title notice in rich text (service words escaped, the ranking link as a link); -1 stays.
    void titleNotice(const QString &text, int durationMs);
    void errorBox(const QString &text);
    /// A result-upload reply arrived; wasChallenge when the challenge flag had been "2".
    void resultReplied(bool wasChallenge);

private:
    void apply(const UploadVerdict &verdict, const ResultValues &values);
    /// Puts increments that did not reach the service back into the run counters.
    void giveBackIfLost(const TypingRecords::RunCounters &sent, const ServiceReply &reply);
    void sendResult(const ResultValues &values);

    TypingRecords &records_;
    QPointer<HttpAPI> resultApi_;
    QPointer<HttpAPI> recordApi_;
    QPointer<HttpAPI> incrApi_;
    QPointer<HttpAPI> logApi_;
    QPointer<HttpAPI> webGroupApi_;
};
