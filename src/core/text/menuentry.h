// One entry of a menu whose contents core decides and a window only renders.
#pragma once

#include <QString>

/// A menu entry: its caption, the command it runs, and its check mark.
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
};
