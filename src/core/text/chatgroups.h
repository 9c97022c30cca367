// Which chat group windows exist, which one is chosen, and what the status bar says about it.
#pragma once

#include "core/platform/windowbridge.h"
#include "core/text/menuentry.h"

#include <QList>
#include <QString>
#include <QStringList>

/// The chat groups found among the desktop's top-level windows and the chosen group.
/// Filters and the chosen group's handling come from the process-wide settings
/// (Gdyw, Gdsz, Gdcd, Gdcdlim, Gdqs, Gdhq).
class ChatGroups
{
public:
    /// The pseudo-group that fetches and sends nothing.
    static const QString lurkGroup;
    /// The pseudo-group served by the web service.
    static const QString webGroup;
    /// The group text shown while lurking.
    static const QString lurkLabel;

    /// What getHwnd() asks the window to show as a standing title notice (empty: nothing).
    struct Resolution {
        QString notice;
    };

    /// ownTitle is the main window's title (program title and one blank): that window is
    /// remembered as the own window and never listed.
    ChatGroups(WindowBridge &bridge, const QString &ownTitle);

    /// Titles that are never listed as groups, the own title first.
    QStringList excludedTitles() const;

    /// One pass over the visible, enabled top-level windows: remembers the own window, appends
    /// new group titles that pass the filters, and takes the window titled like the group name as
    /// the group window. The group window is never cleared here, only replaced.
    void enumerate();

    /// Resolves the group name to its window and refreshes the label. loggedIn decides the
    /// notice of the web group. The caller leaves cloud-group mode before and refreshes the
    /// status bar after.
    Resolution getHwnd(bool loggedIn);

    /// "刷新": empties the group list and enumerates again. The group menu is then menuEntries().
    void refresh();

    /// The "换群" menu: "刷新", "潜水", "墨竹中文网", a separator, then the listed groups.
    QList<MenuEntry> menuEntries() const;

    /// A choice in the group menu. Returns true when a text should be fetched from the new group.
    /// "刷新" changes nothing here (its own command already rebuilt the list).
    bool choose(const QString &entryText, bool loggedIn, Resolution *resolution = nullptr);

    /// "换群": refreshes and selects the next listed group, cycling; false when none is listed.
    bool changeGroup(bool loggedIn, Resolution *resolution = nullptr);

    /// The standing notice a fetch starts with ("载文中……"), or empty when the group name is
    /// empty or the lurk group.
    QString fetchNotice() const;

    QString groupName() const { return groupName_; }
    void setGroupName(const QString &name) { groupName_ = name; }
    WindowHandle groupWindow() const { return groupWindow_; }
    void setGroupWindow(WindowHandle window) { groupWindow_ = window; }
    WindowHandle ownWindow() const { return ownWindow_; }
    QStringList groupList() const { return groupList_; }
    int groupIndex() const { return groupIndex_; }

    /// The text after "QQ群: " in the status bar. It is rich text: titles are HTML-escaped, so
    /// the label must render it as Qt::RichText.
    QString groupLabel() const { return groupLabel_; }
    /// The label's tool tip ("潜水中" while lurk typing is on).
    QString groupToolTip() const { return groupToolTip_; }

private:
    bool passesFilters(const QString &title) const;

    WindowBridge &bridge_;
    QString ownTitle_;
    QString groupName_;
    WindowHandle groupWindow_ = 0;
    WindowHandle ownWindow_ = 0;
    QStringList groupList_;
    int groupIndex_ = 0;
    QString groupLabel_;
    QString groupToolTip_;
};
