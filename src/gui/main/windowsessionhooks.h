// The calls the typing session makes into the rest of the program.
#pragma once

#include "core/session/sessionhooks.h"

class CodeTableService;
class frmMain;

/// SessionHooks of the main window: the parts the program has so far.
class WindowSessionHooks : public SessionHooks
{
public:
    WindowSessionHooks(frmMain &window, CodeTableService &codeTable);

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

private:
    frmMain &window_;
    CodeTableService &codeTable_;
};
