// The calls the typing session makes into the rest of the program.
#pragma once

#include "core/session/sessionhooks.h"

class ChatWindowDriver;
class CodeTableService;
class CompetitionService;
class MainWindow;
class OnlinePanel;
class PublishingPanel;
class TypingSession;
class VoiceTyping;

/// SessionHooks of the main window: the parts the program has so far.
class WindowSessionHooks : public SessionHooks
{
public:
    /// The parts the hooks reach; they are built after the session, and until they are attached
    /// their calls do nothing.
    struct Parts {
        OnlinePanel *online = nullptr;
        PublishingPanel *publishing = nullptr;
        ChatWindowDriver *chatDriver = nullptr;
        CompetitionService *competitions = nullptr;
        VoiceTyping *voice = nullptr;
    };

    WindowSessionHooks(TypingSession &session, CodeTableService &codeTable, MainWindow &window);

    void attach(const Parts &parts) { parts_ = parts; }

    QString replaceSymbols(const QString &text) override;
    void settingsChanged() override;
    void textInstalled() override;
    QString colourUntyped(const QString &rest) override;
    void refreshCodeHint() override;
    void textLoaded() override;
    void sendResultAndContinue(const QString &shortLine) override;
    void applyAutoSegmentChange(const SessionFigures &figures) override;
    void sessionReset() override;
    void installingText(const QString &title, bool differs) override;
    void offerChallengeContinuation() override;
    void uploadRecord(bool systemText) override;
    void allowResultUpload() override;
    void autoUploadCheck() override;
    void uploadResult() override;
    void stopPlayback() override;

private:
    TypingSession &session_;
    CodeTableService &codeTable_;
    MainWindow &window_;
    Parts parts_;
};
