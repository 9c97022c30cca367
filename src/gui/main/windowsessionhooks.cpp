#include "gui/main/windowsessionhooks.h"

#include "core/app/settingsstore.h"
#include "core/codetable/codetableservice.h"
#include "core/text/symbolreplacement.h"
#include "gui/main/frmmain.h"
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
    window_.noteCurrentTextForUploads();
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

void WindowSessionHooks::textLoaded()
{
    // The start-up text may be loaded while the window is still being built.
    if (PublishingPanel *publishing = window_.publishing())
        publishing->closeStatusWindow();
}

void WindowSessionHooks::sendResultAndContinue(const QString &shortLine)
{
    window_.sendResultAndContinue(shortLine);
}

void WindowSessionHooks::applyAutoSegmentChange(const SessionFigures &figures)
{
    window_.applyAutoSegmentChange(figures);
}

void WindowSessionHooks::uploadRecord(bool systemText)
{
    window_.uploadRecord(systemText);
}

void WindowSessionHooks::allowResultUpload()
{
    window_.allowResultUpload();
}

void WindowSessionHooks::autoUploadCheck()
{
    window_.uploadResult(false);
}

void WindowSessionHooks::uploadResult()
{
    window_.uploadResult(true);
}

void WindowSessionHooks::sessionReset()
{
    window_.sessionReset();
}
