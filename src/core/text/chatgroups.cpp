/*
 * Tracks the chat group windows found among the desktop's visible, enabled top-level windows, the
 * chosen group and its status-bar label. enumerate collects titles that pass the settings filters
 * and the exclusion list, and getHwnd turns the chosen name into a window and a label. choose and
 * changeGroup set the name and then call getHwnd. The group list keeps growing across enumerate
 * calls until refresh empties it.
 */
#include "core/text/chatgroups.h"

#include "core/app/settingsstore.h"

#include <QRegularExpression>

const QString ChatGroups::lurkGroup = QStringLiteral("潜水");
const QString ChatGroups::webGroup = QStringLiteral("墨竹中文网");
const QString ChatGroups::lurkLabel = QStringLiteral("墨竹潜水中……");

namespace
{
const QString refreshEntry = QStringLiteral("刷新");
} // namespace

ChatGroups::ChatGroups(WindowBridge &bridge, const QString &ownTitle)
    : bridge_(bridge)
    , ownTitle_(ownTitle)
{
}

QStringList ChatGroups::excludedTitles() const
{
    return {ownTitle_,
            QStringLiteral("桌面"),
            QStringLiteral("发文状态"),
            QStringLiteral("电脑管家"),
            QStringLiteral("小火箭通用加速"),
            QStringLiteral("服务器正在运行中")};
}

bool ChatGroups::passesFilters(const QString &title) const
{
    static const QRegularExpression latin(QStringLiteral("[a-zA-Z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    const Settings &s = settings();
    // Gdyw rejects titles with any ASCII letter and Gdsz any ASCII digit; with Gdcdlim 10, a title
    // of 11 units is rejected.
    if (s.Gdyw && title.contains(latin))
        return false;
    if (s.Gdsz && title.contains(digit))
        return false;
    // The limit counts UTF-16 units, as the title query reports them.
    if (s.Gdcd && title.size() > s.Gdcdlim)
        return false;
    return true;
}

void ChatGroups::enumerate()
{
    const QStringList excluded = excludedTitles();
    const QList<WindowHandle> windows = bridge_.topLevelWindows();
    for (WindowHandle window : windows) {
        if (!bridge_.isVisible(window) || !bridge_.isEnabled(window))
            continue;
        const QString title = bridge_.title(window);
        // The own window is recorded before filtering, so it is found even though the exclusion
        // list keeps it out of the group list.
        if (title == ownTitle_)
            ownWindow_ = window;
        if (title.isEmpty() || !passesFilters(title) || excluded.contains(title))
            continue;
        // Titles already listed are not added again, so repeated passes without refresh keep the
        // order and add only new titles.
        if (!groupList_.contains(title))
            groupList_.append(title);
        if (title == groupName_)
            groupWindow_ = window;
    }
}

ChatGroups::Resolution ChatGroups::getHwnd(bool loggedIn)
{
    Resolution result;
    enumerate();
    groupToolTip_.clear();
    // The pseudo-groups have no window, so the handle that enumerate may have set is zeroed.
    if (groupName_ == lurkGroup) {
        groupWindow_ = 0;
        groupLabel_ = lurkLabel;
    } else if (groupName_ == webGroup) {
        groupWindow_ = 0;
        groupLabel_ = QStringLiteral("<font color='red';>") + groupName_ + QStringLiteral("</font>");
        result.notice = loggedIn ? QStringLiteral("如果您已授权登录过墨竹畅聊网，跟打结果会发送到该群哦！")
                                 : QStringLiteral("请先登录");
    } else if (settings().Gdqs) {
        // Group names come from window titles, so they are escaped before being wrapped in markup.
        groupLabel_ =
            QStringLiteral("<font color='blue';>") + groupName_.toHtmlEscaped() + QStringLiteral("</font>");
        groupToolTip_ = QStringLiteral("潜水中");
    } else {
        groupLabel_ = groupName_.toHtmlEscaped();
    }
    return result;
}

void ChatGroups::refresh()
{
    groupList_.clear();
    enumerate();
}

QList<MenuEntry> ChatGroups::menuEntries() const
{
    QList<MenuEntry> entries;
    // The chosen group carries the check mark; the menu is rebuilt whenever the choice changes.
    const auto group = [this](const QString &title) {
        return MenuEntry::entry(title, QStringLiteral("qmenuActionClick"))
            .inGroup(QStringLiteral("换群"), title == groupName_);
    };
    entries.append(MenuEntry::entry(refreshEntry, QStringLiteral("sxSlot")));
    entries.append(group(lurkGroup));
    entries.append(group(webGroup));
    entries.append(MenuEntry::line());
    for (const QString &title : groupList_)
        entries.append(group(title));
    return entries;
}

bool ChatGroups::choose(const QString &entryText, bool loggedIn, Resolution *resolution)
{
    if (entryText == refreshEntry)
        return false;
    groupName_ = entryText;
    const Resolution resolved = getHwnd(loggedIn);
    if (resolution)
        *resolution = resolved;
    // Choosing the lurk group never asks for a fetch; any other group asks only when the Gdhq
    // setting names loading a text or a competition text.
    if (groupName_ == lurkGroup)
        return false;
    const QString after = settings().Gdhq;
    return after == QStringLiteral("载入文本") || after == QStringLiteral("载入赛文");
}

bool ChatGroups::changeGroup(bool loggedIn, Resolution *resolution)
{
    refresh();
    if (groupList_.isEmpty())
        return false;
    // Advances cyclically: with three listed groups, index 2 wraps to 0. An index left over from a
    // longer earlier list that lies past the new end also wraps to 0.
    groupIndex_ = groupIndex_ < groupList_.size() - 1 ? groupIndex_ + 1 : 0;
    groupName_ = groupList_.at(groupIndex_);
    const Resolution resolved = getHwnd(loggedIn);
    if (resolution)
        *resolution = resolved;
    return true;
}

QString ChatGroups::fetchNotice() const
{
    if (groupName_.isEmpty() || groupName_ == lurkGroup)
        return QString();
    return QStringLiteral("载文中……");
}
