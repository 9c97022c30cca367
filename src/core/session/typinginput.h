// One input event of the typing area, in terms free of any widget.
#pragma once

#include <QString>

/// An input-method event or a key press that reached the typing area.
struct TypingInput {
    enum Kind { InputMethod, KeyPress };
    Kind kind = KeyPress;
    /// The commit text (input method) or the key text (key press).
    QString text;
    /// The new composition text of an input-method event.
    QString composition;
    /// Qt::Key of a key press.
    int key = 0;
    bool autoRepeat = false;
    /// The key press matches the platform's Cut sequence.
    bool cut = false;
    /// A commit of the built-in input method's panel (it types through input-method events too).
    bool builtIn = false;

    static TypingInput commit(const QString &text, const QString &composition = QString())
    {
        TypingInput input;
        input.kind = InputMethod;
        input.text = text;
        input.composition = composition;
        return input;
    }
    static TypingInput keyPress(int key, const QString &text, bool autoRepeat = false)
    {
        TypingInput input;
        input.key = key;
        input.text = text;
        input.autoRepeat = autoRepeat;
        return input;
    }
};
