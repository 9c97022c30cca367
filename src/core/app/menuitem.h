// One entry of a menu, described without widgets.
#pragma once

#include <QList>
#include <QString>

/// A menu entry, a submenu or a separator. The window turns the tree into real menus and runs
/// `command` when an entry is chosen.
struct MenuItem {
    enum Kind { Entry, Submenu, Separator };

    Kind kind = Entry;
    QString caption;
    /// The main window's command the entry runs (empty: none).
    QString command;
    QString toolTip;
    /// Entries of one non-empty group are checkable and exclusive.
    QString exclusiveGroup;
    bool checked = false;
    /// A menu whose entries the program fills while it runs ("换群", "云跟打", "皮肤", "文章").
    bool filledAtRunTime = false;
    QList<MenuItem> children;

    static MenuItem entry(const QString &caption, const QString &command)
    {
        MenuItem item;
        item.caption = caption;
        item.command = command;
        return item;
    }
    static MenuItem submenu(const QString &caption, const QList<MenuItem> &children)
    {
        MenuItem item;
        item.kind = Submenu;
        item.caption = caption;
        item.children = children;
        return item;
    }
    static MenuItem separator()
    {
        MenuItem item;
        item.kind = Separator;
        return item;
    }
    MenuItem &withToolTip(const QString &tip)
    {
        toolTip = tip;
        return *this;
    }
    MenuItem &inGroup(const QString &group, bool isChecked)
    {
        exclusiveGroup = group;
        checked = isChecked;
        return *this;
    }
    MenuItem &runTimeFilled()
    {
        filledAtRunTime = true;
        return *this;
    }
};
