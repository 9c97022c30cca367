// Session hooks that note every call, for checking the order of the completion.
#pragma once

#include "core/session/sessionhooks.h"

#include <QStringList>

#include <functional>

class RecordingHooks : public SessionHooks
{
public:
    void textLoaded() override { calls << QStringLiteral("textLoaded"); }
    // Kept apart from `calls`: resets happen at every first input and would crowd the order checks.
    void sessionReset() override { ++resets; }
    void settingsChanged() override { calls << QStringLiteral("settingsChanged"); }
    void stopPlayback() override { calls << QStringLiteral("stopPlayback"); }
    void offerChallengeContinuation() override { calls << QStringLiteral("offerChallengeContinuation"); }
    void uploadRecord(bool systemText) override
    {
        calls << QStringLiteral("uploadRecord:%1").arg(systemText ? 1 : 0);
    }
    void allowResultUpload() override { calls << QStringLiteral("allowResultUpload"); }
    void autoUploadCheck() override { calls << QStringLiteral("autoUploadCheck"); }
    void uploadResult() override { calls << QStringLiteral("uploadResult"); }
    void sendResultAndContinue(const QString &line) override
    {
        calls << QStringLiteral("send");
        sent << line;
        if (onSend)
            onSend();
    }
    void applyAutoSegmentChange(const SessionFigures &figures) override
    {
        calls << QStringLiteral("autoSegment:%1").arg(figures.wrongCount);
        lastFigures = figures;
    }

    QStringList calls;
    int resets = 0;
    QStringList sent;
    /// Runs inside each send, to look at what the sending would see.
    std::function<void()> onSend;
    SessionFigures lastFigures;
};
