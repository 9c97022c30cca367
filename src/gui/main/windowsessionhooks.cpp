#include "gui/main/windowsessionhooks.h"

#include "core/app/settingsstore.h"
#include "core/codetable/codetableservice.h"
#include "core/online/competitionservice.h"
#include "core/session/typingsession.h"
#include "core/text/symbolreplacement.h"
#include "gui/main/chatgrouppanel.h"
#include "gui/main/competitionpanel.h"
#include "gui/main/frmmain.h"
#include "gui/main/onlinepanel.h"
#include "gui/main/publishingpanel.h"

WindowSessionHooks::WindowSessionHooks(frmMain &window, CodeTableService &codeTable)
    : window_(window)
    , codeTable_(codeTable)
{
}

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
    window_.online()->noteCurrentText(window_.session()->currentText());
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
    CompetitionService::textInstalling(title, differs);
}

void WindowSessionHooks::textLoaded()
{
    CompetitionService::textLoaded();
    // The start-up text may be loaded while the window is still being built.
    if (PublishingPanel *publishing = window_.publishing())
        publishing->closeStatusWindow();
}

void WindowSessionHooks::sendResultAndContinue(const QString &shortLine)
{
    Q_UNUSED(shortLine)
    const TypingSession &session = *window_.session();
    PublishingCycle &cycle = window_.publishing()->cycle();
    window_.chatGroups()->driver().sendResult(session.finalSpeed().toDouble(), session.wrongCount(),
                                              cycle.isPublishing() && settings().Dl);
    // Only a session that reached its end is finished here; the free-mode end is not.
    cycle.sendResultAndContinue(session.isFinished());
}

void WindowSessionHooks::applyAutoSegmentChange(const SessionFigures &figures)
{
    window_.publishing()->cycle().applyAutoSegmentChange(figures);
}

void WindowSessionHooks::uploadRecord(bool systemText)
{
    window_.online()->uploadRecord(*window_.session(), systemText);
}

void WindowSessionHooks::allowResultUpload()
{
    window_.online()->allowResultUpload();
}

void WindowSessionHooks::autoUploadCheck()
{
    window_.online()->uploadResult(*window_.session(), false);
}

void WindowSessionHooks::uploadResult()
{
    window_.online()->uploadResult(*window_.session(), true);
}

void WindowSessionHooks::offerChallengeContinuation()
{
    if (CompetitionPanel *competitions = window_.competitions())
        competitions->service().offerChallengeContinuation();
}

void WindowSessionHooks::sessionReset()
{
    // Resets also run while the window is still being built, before the online panel exists.
    if (OnlinePanel *online = window_.online())
        online->sessionReset();
}
