/*
 * Turns a tree of MenuEntry values into Qt menus and actions, and reports each chosen action
 * through commandChosen with its command and caption. fill builds the top level of a menu bar,
 * addEntry recurses into submenus through buildSubmenu, and refill rebuilds one menu in place.
 * Lookups live in the builder and are shared by all calls: actions by command, submenus by
 * caption, and exclusive action groups by group name.
 */
#include "gui/main/menubuilder.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

MenuBuilder::MenuBuilder(QObject *parent)
    : QObject(parent)
{
}

void MenuBuilder::fill(QMenuBar *bar, const QList<MenuEntry> &entries)
{
    for (const MenuEntry &entry : entries)
        addEntry(nullptr, bar, entry);
}

void MenuBuilder::refill(QMenu *menu, const QList<MenuEntry> &entries)
{
    // Erases every hash entry that points at one of this menu's actions before clear() removes
    // them, so a lookup by command finds no stale pointer.
    for (QAction *action : menu->actions()) {
        for (auto it = actions_.begin(); it != actions_.end();) {
            it = it.value() == action ? actions_.erase(it) : std::next(it);
        }
    }
    menu->clear();
    addEntries(menu, entries);
}

void MenuBuilder::addEntries(QMenu *menu, const QList<MenuEntry> &entries,
                             const QHash<QString, QMenu *> &shared)
{
    for (const MenuEntry &entry : entries) {
        // A submenu whose caption is in shared is added as it is, not built again from
        // entry.children.
        if (entry.submenu && shared.contains(entry.text))
            menu->addMenu(shared.value(entry.text));
        else
            addEntry(menu, nullptr, entry);
    }
}

QMenu *MenuBuilder::buildSubmenu(const MenuEntry &entry, QWidget *parent)
{
    auto *submenu = new QMenu(entry.text, parent);
    submenu->setToolTip(entry.notBuilt ? MenuEntry::notBuiltToolTip() : entry.toolTip);
    submenu->setToolTipsVisible(true);
    if (entry.notBuilt) {
        submenu->menuAction()->setEnabled(false);
        submenu->menuAction()->setToolTip(MenuEntry::notBuiltToolTip());
    }
    menus_.insert(entry.text, submenu);
    for (const MenuEntry &child : entry.children)
        addEntry(submenu, nullptr, child);
    return submenu;
}

QAction *MenuBuilder::addEntry(QMenu *menu, QMenuBar *bar, const MenuEntry &entry)
{
    // When both menu and bar are given, menu wins; the chosen one parents new submenus and
    // actions.
    QWidget *owner = menu ? static_cast<QWidget *>(menu) : static_cast<QWidget *>(bar);
    if (entry.separator)
        return menu ? menu->addSeparator() : bar->addSeparator();
    if (entry.submenu) {
        QMenu *submenu = buildSubmenu(entry, owner);
        return menu ? menu->addMenu(submenu) : bar->addMenu(submenu);
    }
    auto *action = new QAction(entry.text, owner);
    if (entry.notBuilt) {
        action->setEnabled(false);
        action->setToolTip(MenuEntry::notBuiltToolTip());
    } else {
        // An entry without a tool tip shows its caption instead.
        action->setToolTip(entry.toolTip.isEmpty() ? entry.text : entry.toolTip);
    }
    if (entry.checkable) {
        action->setCheckable(true);
        action->setChecked(entry.checked);
        if (!entry.exclusiveGroup.isEmpty()) {
            // The reference lets the group be made on first use and then shared by every later
            // entry with that name, even across separate menus.
            QActionGroup *&group = groups_[entry.exclusiveGroup];
            if (!group) {
                group = new QActionGroup(this);
                group->setExclusive(true);
            }
            group->addAction(action);
        }
    }
    const QString command = entry.command;
    // The action is captured so that the caption is read when it is triggered, not when it is
    // built.
    connect(action, &QAction::triggered, this,
            [this, action, command] { emit commandChosen(command, action->text()); });
    actions_.insert(command, action);
    if (menu)
        menu->addAction(action);
    else
        bar->addAction(action);
    return action;
}
