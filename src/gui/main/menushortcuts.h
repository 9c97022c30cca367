// The shortcut table's keys on the menu entries.
#pragma once

class MenuBuilder;
struct Settings;

/// Puts the keys of the shortcut table (and the fixed Ctrl+S, Ctrl+O) on the entries of the menus.
class MenuShortcuts
{
public:
    /// One entry per command carries its key; the boss key's entry only shows it, since the key
    /// works through the system-wide hotkey.
    static void apply(MenuBuilder &menus, const Settings &values);
};
