// The typing area as the session engine sees it.
#pragma once

#include <QString>

/// The editable area the user types into. Every change of its text, also one made through setText,
/// must reach TypingSession::startSlot before setText returns (the engine relies on that re-entry,
/// exactly as a rich-text edit reports its own edits through its text-changed signal).
class TypingArea
{
public:
    virtual ~TypingArea() = default;

    /// The plain text typed so far on this page.
    virtual QString text() const = 0;

    /// Replaces the whole text (one change) and puts the cursor at its end.
    virtual void setText(const QString &text) = 0;

    /// Cursor position in UTF-16 code units.
    virtual int cursorPosition() const = 0;

    /// Moves the cursor without changing the text.
    virtual void setCursorPosition(int position) = 0;

    /// Forbids or allows user edits.
    virtual void setReadOnly(bool readOnly) = 0;

    /// Gives the area the keyboard focus.
    virtual void focus() = 0;
};
