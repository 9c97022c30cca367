// The input-method event that carries a commit of the built-in input method's panel.
#pragma once

#include <QInputMethodEvent>

/// Delivered to the target like a system input method's commit, so the typing area inserts the text
/// and the session records it the same way; its type tells the typing area's rules whose commit it is.
class ImeCommitEvent : public QInputMethodEvent
{
public:
    explicit ImeCommitEvent(const QString &text) { setCommitString(text); }
};
