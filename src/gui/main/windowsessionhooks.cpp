#include "gui/main/windowsessionhooks.h"

#include "core/app/settingsstore.h"
#include "core/text/symbolreplacement.h"

QString WindowSessionHooks::replaceSymbols(const QString &text)
{
    return SymbolReplacement::replaced(text);
}

void WindowSessionHooks::settingsChanged()
{
    saveSettings();
}
