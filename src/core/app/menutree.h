// The main window's menu bar and context menu as data.
#pragma once

#include "core/app/settings.h"
#include "core/text/menuentry.h"

#include <QList>

/// Builds the menus of the main window in their order, with captions that depend on settings.
class MenuTree
{
public:
    /// The menu bar, left to right. `mode` is the typing mode whose entry is checked.
    static QList<MenuEntry> menuBar(const Settings &values, int mode);

    /// The window's context menu; its entries run the same commands as the menu bar's.
    static QList<MenuEntry> contextMenu();
};
