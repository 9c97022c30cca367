/*
 * Implements the session's hooks for the main window. Some hooks go straight to the code table,
 * the settings store, the symbol replacement or the competition service. The rest reach panels
 * attached after construction. Until attach fills Parts, each call that needs a part returns
 * without effect, so the session may call those hooks while the window is still being built.
 */
#include "gui/main/windowsessionhooks.h"

#include "core/app/settingsstore.h"
#include "core/codetable/codetableservice.h"
#include "core/online/competitionservice.h"
#include "core/online/voicetyping.h"
#include "core/session/typingsession.h"
#include "core/text/chatwindowdriver.h"
#include "core/text/symbolreplacement.h"
#include "gui/main/mainwindow.h"
#include "gui/main/onlinepanel.h"
#include "gui/main/publishingpanel.h"

WindowSessionHooks::WindowSessionHooks(TypingSession &session, CodeTableService &codeTable,
                                       MainWindow &window)
    : session_(session)
    , codeTable_(codeTable)
    , window_(window)
{
}

// Uses the static replacement, so it needs no part and works before attach.
QString WindowSessionHooks::replaceSymbols(const QString &text)
{
    return SymbolReplacement::replaced(text);
}

void WindowSessionHooks::settingsChanged()
{
    saveSettings();
}

void WindowSessionHooks::textInstalled()
{
    // The online panel is told of the new text only once attached; the code table is told in every
    // case.
    if (parts_.online)
        parts_.online->noteCurrentText(session_.currentText());
    codeTable_.textInstalled();
}

QString WindowSessionHooks::colourUntyped(const QString &rest)
{
    return codeTable_.colourPhrases(rest);
}

void WindowSessionHooks::refreshCodeHint()
{
    codeTable_.showCodeHint();
}

void WindowSessionHooks::installingText(const QString &title, bool differs)
{
    // The competition service is told of every installation, whether or not the text differs.
    CompetitionService::textInstalling(title, differs);
    // Another text is no certified competition segment; a loader that installs one marks it after.
    if (differs)
        window_.setSegmentToolTip(QString());
}

void WindowSessionHooks::textLoaded()
{
    CompetitionService::textLoaded();
    // The start-up text may be loaded while the window is still being built.
    if (parts_.publishing)
        parts_.publishing->closeStatusWindow();
}

void WindowSessionHooks::sendResultAndContinue(const QString &shortLine)
{
    Q_UNUSED(shortLine)
    if (!parts_.publishing || !parts_.chatDriver)
        return;
    // This point is reached only with both the publishing panel and the chat driver attached;
    // otherwise no result is sent.
    PublishingCycle &cycle = parts_.publishing->cycle();
    // The third argument is true only while a publication is running and the Dl setting is on.
    parts_.chatDriver->sendResult(session_.finalSpeed().toDouble(), session_.wrongCount(),
                                  cycle.isPublishing() && settings().Dl);
    // Only a session that reached its end is finished here; the free-mode end is not.
    cycle.sendResultAndContinue(session_.isFinished());
}

void WindowSessionHooks::applyAutoSegmentChange(const SessionFigures &figures)
{
    if (parts_.publishing)
        parts_.publishing->cycle().applyAutoSegmentChange(figures);
}

void WindowSessionHooks::uploadRecord(bool systemText)
{
    if (parts_.online)
        parts_.online->uploadRecord(session_, systemText);
}

void WindowSessionHooks::allowResultUpload()
{
    if (parts_.online)
        parts_.online->allowResultUpload();
}

void WindowSessionHooks::autoUploadCheck()
{
    // Same upload as uploadResult, but with false as its second argument.
    if (parts_.online)
        parts_.online->uploadResult(session_, false);
}

void WindowSessionHooks::uploadResult()
{
    if (parts_.online)
        parts_.online->uploadResult(session_, true);
}

void WindowSessionHooks::stopPlayback()
{
    if (parts_.voice)
        parts_.voice->stopPlayback();
}

void WindowSessionHooks::offerChallengeContinuation()
{
    if (parts_.competitions)
        parts_.competitions->offerChallengeContinuation();
}

void WindowSessionHooks::sessionReset()
{
    // Resets also run while the window is still being built, before the online panel exists.
    if (parts_.online)
        parts_.online->sessionReset();
}
