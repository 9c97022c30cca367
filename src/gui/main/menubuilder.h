// Turns menu descriptions from core into real menus.
#pragma once

#include "core/text/menuentry.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

/// Renders MenuEntry trees into menus and reports the chosen entries by their commands.
class MenuBuilder : public QObject
{
    Q_OBJECT

public:
    explicit MenuBuilder(QObject *parent = nullptr);

    /// Adds the entries to the menu bar, submenus included.
    void fill(QMenuBar *bar, const QList<MenuEntry> &entries);

    /// Replaces the menu's entries (menus filled while the program runs).
    void refill(QMenu *menu, const QList<MenuEntry> &entries);

    /// Adds the entries to a menu; `shared` submenus given by caption are inserted as they are.
    void addEntries(QMenu *menu, const QList<MenuEntry> &entries, const QHash<QString, QMenu *> &shared = {});

    /// The menu with this caption, searched through everything built so far.
    QMenu *menu(const QString &caption) const { return menus_.value(caption); }

    /// Every command of the entries built so far ("" for entries that only show something).
    QStringList commands() const { return actions_.uniqueKeys(); }

    /// Every action that runs this command.
    QList<QAction *> actions(const QString &command) const { return actions_.values(command); }
    /// The command an entry runs; empty for an entry the builder did not make.
    QString commandOf(QAction *action) const { return actions_.key(action); }

signals:
    /// An entry was chosen; `text` is its caption as shown.
    void commandChosen(const QString &command, const QString &text);

private:
    QAction *addEntry(QMenu *menu, QMenuBar *bar, const MenuEntry &entry);
    QMenu *buildSubmenu(const MenuEntry &entry, QWidget *parent);

    QHash<QString, QMenu *> menus_;
    QMultiHash<QString, QAction *> actions_;
    QHash<QString, class QActionGroup *> groups_;
};
