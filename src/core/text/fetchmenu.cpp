/*
 * Builds the 载文 submenu from the GetWay setting and maps its two radio entries back to GetWay
 * values; entries() and getWayOf() share the same two caption constants, so a caption stays
 * matched in both.
 */
#include "core/text/fetchmenu.h"

#include "core/app/settingsstore.h"

namespace
{
// The leading tab is part of the caption, so getWayOf matches only text that includes it.
const QString tabEntry = QStringLiteral("\tTAB方式获取");
const QString mouseEntry = QStringLiteral("\t鼠标方式获取");
} // namespace

QList<MenuEntry> FetchMenu::entries()
{
    return entries(settings().GetWay);
}

QList<MenuEntry> FetchMenu::entries(int way)
{
    QList<MenuEntry> result;
    result.append({QStringLiteral("载文"), QStringLiteral("zdzwSlot")});
    result.append({QStringLiteral("载入赛文"), QStringLiteral("loadCompetitionTextSlot")});
    result.append({QStringLiteral("从QQ窗口剪切板"), QStringLiteral("sdzwSlot")});
    // Both methods share the exclusive group GetWay; a way other than 0 or 1 leaves both
    // unchecked.
    result.append({tabEntry, QStringLiteral("getWaySlot"), false, true, way == 0, QStringLiteral("GetWay")});
    result.append(
        {mouseEntry, QStringLiteral("getWaySlot"), false, true, way == 1, QStringLiteral("GetWay")});
    return result;
}

int FetchMenu::getWayOf(const QString &entryText)
{
    if (entryText == tabEntry)
        return 0;
    if (entryText == mouseEntry)
        return 1;
    return -1;
}

void FetchMenu::chooseGetWay(int way)
{
    if (way != 0 && way != 1)
        return;
    settings().GetWay = way;
    saveSettings();
}
