// What the candidate engine asks of the window it types into.
#pragma once

#include <QString>

/// The engine's side effects: text into the target, deletion there, the panel's visibility and the
/// session counters. The panel implements it; tests record the calls.
class ImeHost
{
public:
    virtual ~ImeHost() = default;

    /// Puts text into the target at its cursor, as typed text.
    virtual void commitText(const QString &text) = 0;
    /// Removes the target's selection, else the character before its cursor.
    virtual void deleteBeforeCursor() = 0;
    /// The close key of the panel.
    virtual void hidePanel() = 0;

    /// 选重 of the session.
    virtual void addSelections(int count) = 0;
    /// The session's Backspace count (the key hook counts the physical key as well).
    virtual void addBackspaces(int count) = 0;
    /// 回改 of the session: deletions of committed text.
    virtual void addRevisions(int count) = 0;
};
