// One entry of a menu whose contents core decides and a window only renders.
#pragma once

#include <QString>

#include <vector>

/// A menu entry, a submenu or a separator: its caption, the command it runs, and its check mark.
struct MenuEntry {
    /// The caption exactly as shown; empty for a separator.
    QString text;
    /// The command the window connects the entry to (a slot name such as "zdzwSlot").
    QString command;
    bool separator = false;
    bool checkable = false;
    bool checked = false;
    /// Entries of the same non-empty group are mutually exclusive.
    QString exclusiveGroup;
    QString toolTip;
    /// A submenu: the entries below it (possibly none yet).
    bool submenu = false;
    std::vector<MenuEntry> children;
    /// A submenu whose entries the program fills while it runs ("换群", "云跟打", "皮肤", "文章").
    bool filledAtRunTime = false;
    /// The command is not built yet: the entry (or submenu) is shown disabled with notBuiltToolTip(),
    /// so it can neither be chosen nor move a check mark.
    bool notBuilt = false;

    /// The tool tip of every entry whose command is not built yet.
    static QString notBuiltToolTip() { return QStringLiteral("该功能尚未提供"); }

    static MenuEntry entry(const QString &text, const QString &command)
    {
        MenuEntry e;
        e.text = text;
        e.command = command;
        return e;
    }
    static MenuEntry menu(const QString &text, std::vector<MenuEntry> children)
    {
        MenuEntry e;
        e.text = text;
        e.submenu = true;
        e.children = std::move(children);
        return e;
    }
    static MenuEntry line()
    {
        MenuEntry e;
        e.separator = true;
        return e;
    }
    MenuEntry &withToolTip(const QString &tip)
    {
        toolTip = tip;
        return *this;
    }
    MenuEntry &inGroup(const QString &group, bool isChecked)
    {
        checkable = true;
        exclusiveGroup = group;
        checked = isChecked;
        return *this;
    }
    MenuEntry &runTimeFilled()
    {
        filledAtRunTime = true;
        return *this;
    }
    MenuEntry &notBuiltYet()
    {
        notBuilt = true;
        return *this;
    }
};
