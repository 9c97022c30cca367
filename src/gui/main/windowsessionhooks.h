// The calls the typing session makes into the rest of the program.
#pragma once

#include "core/session/sessionhooks.h"

/// SessionHooks of the main window: the parts the program has so far.
class WindowSessionHooks : public SessionHooks
{
public:
    QString replaceSymbols(const QString &text) override;
    void settingsChanged() override;
};
