// Calls from the typing session into parts built elsewhere (text services, publishing, uploads).
#pragma once

#include "core/session/sessionfigures.h"

#include <QString>

/// What the session asks of the rest of the program. Every call does nothing by default, so the
/// engine runs on its own; the main window hands in an object that overrides what exists.
class SessionHooks
{
public:
    virtual ~SessionHooks() = default;

    /// Punctuation replacement applied to a text being installed when `Tihuan` is on.
    virtual QString replaceSymbols(const QString &text) { return text; }

    /// A text is being installed under title; differs when it is not the previous full text (the
    /// challenge flag then returns to "0"). A pending airdrop whose title differs is dropped.
    virtual void installingText(const QString &title, bool differs)
    {
        Q_UNUSED(title)
        Q_UNUSED(differs)
    }

    /// A new session starts on the current text (`resetSlot`): a result of it is a first submission.
    virtual void sessionReset() {}
    /// `loadText` clears the challenge flag and closes the publishing status window.
    virtual void textLoaded() {}

    /// A text was installed: schedule the theoretical code length, mark phrases, refresh the code hint.
    virtual void textInstalled() {}

    /// Colour the untyped rest of the reference page (phrase marking); returns rich text.
    virtual QString colourUntyped(const QString &rest) { return rest; }

    /// The code hint follows the typing position.
    virtual void refreshCodeHint() {}

    /// The settings changed and must be written (`saveSettings`).
    virtual void settingsChanged() {}

    /// Leaving listen-and-type mode stops the speech playback.
    virtual void stopPlayback() {}

    /// After a retype, a concluded challenge may be continued.
    virtual void offerChallengeContinuation() {}

    /// Completion: the typing record goes to the web service; systemText is the system-text mark.
    virtual void uploadRecord(bool systemText) { Q_UNUSED(systemText) }

    /// Completion of a certified text: the result may be uploaded.
    virtual void allowResultUpload() {}

    /// Completion: the automatic result upload check.
    virtual void autoUploadCheck() {}

    /// Completion: the manual result upload after "是" with `Uploadcj` on.
    virtual void uploadResult() {}

    /// Completion: send the short line to the chat group and let the publisher continue.
    virtual void sendResultAndContinue(const QString &shortLine) { Q_UNUSED(shortLine) }

    /// Completion: the publisher's automatic segment change under its threshold rules, judged on the
    /// figures of the finished session.
    virtual void applyAutoSegmentChange(const SessionFigures &figures) { Q_UNUSED(figures) }
};
