// What the typing area learns from its own input events: commits, word characters, corrections.
#pragma once

#include "core/session/typinginput.h"

#include <QString>

#include <functional>

class KeyMonitor;
struct Settings;

/// The typing area's event rules: it records each committed input, captures the session's first
/// commit, counts word characters, undoes selections that typed a literal symbol, counts Backspaces
/// that deleted committed text, counts keys itself in fallback and swallows Return, keypad Enter,
/// Cut and (with the built-in input method) input-method events.
class TypingEventFilter
{
public:
    /// The session's side of the rules.
    struct Context {
        int typedLength = 0; ///< length of the typing area before the event
        int page = 1;
        int tuigeShown = 0;                               ///< 退格 as last shown in the result row
        std::function<void()> restart;                    ///< `resetSlot`
        std::function<void(const QString &)> runShortcut; ///< a shortcut bound to "Return", by key name
    };

    TypingEventFilter(KeyMonitor &monitor, const Settings &settings);

    /// Applies the rules to one event; returns true when the event is swallowed.
    bool process(const TypingInput &input, const Context &context);

    /// Focus in sets the focus mark; focus out clears it (the session then pauses).
    void focusChanged(bool focused);

    /// Counter reset: first commit, word characters and the repeat mark are cleared; the last input stays.
    void reset();

    QString lastInput() const { return lastInput_; }
    /// Length of the last committed input, less one per Backspace that followed it.
    int lastCommitLength() const { return lastCommitLength_; }
    QString firstCommit() const { return firstCommit_; }
    bool firstCommitCaptured() const { return firstCaptured_; }
    int wordCharacters() const { return wordCharacters_; }

    /// The setting that holds "Return" first in the order the typing area checks, or empty.
    static QString returnShortcut(const Settings &settings);

private:
    KeyMonitor &monitor_;
    const Settings &settings_;
    QString lastInput_;
    QString previousComposition_;
    QString firstCommit_;
    bool firstCaptured_ = false;
    int lastCommitLength_ = 0;
    int wordCharacters_ = 0;
    int backspaceRepeatMark_ = 0;
};
