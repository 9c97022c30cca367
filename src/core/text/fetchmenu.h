// The "载文" submenu of the main menu: how texts are fetched from the chat group.
#pragma once

#include "core/text/menuentry.h"

#include <QList>

/// Contents of the "载文" submenu and its choice of fetch method (setting GetWay).
class FetchMenu
{
public:
    /// "载文", "载入赛文", "从QQ窗口剪切板", then the two exclusive fetch methods
    /// "\tTAB方式获取" (GetWay 0) and "\t鼠标方式获取" (GetWay 1), the current one checked.
    static QList<MenuEntry> entries();
    /// The same entries with the method `getWay` checked.
    static QList<MenuEntry> entries(int getWay);

    /// The GetWay value an entry of entries() stands for, or -1 for the other entries.
    static int getWayOf(const QString &entryText);

    /// Makes way (0 TAB, 1 mouse) the fetch method and saves the settings. Other values are ignored.
    static void chooseGetWay(int way);
};
