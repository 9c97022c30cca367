// A typing area in memory that reports every change at once, as a text edit does.
#pragma once

#include "core/session/typingarea.h"

#include <functional>

class FakeTypingArea : public TypingArea
{
public:
    QString text() const override { return text_; }
    void setText(const QString &text) override;
    int cursorPosition() const override { return cursor_; }
    void setCursorPosition(int position) override { cursor_ = position; }
    void setReadOnly(bool readOnly) override { readOnly_ = readOnly; }
    void focus() override { ++focusCount; }

    /// The user inserts text at the cursor (ignored while read-only).
    void insert(const QString &text);
    /// The user deletes the character before the cursor (ignored while read-only).
    void backspace();

    bool isReadOnly() const { return readOnly_; }
    /// Called after every change: the session's startSlot.
    std::function<void()> onChanged;
    int focusCount = 0;

private:
    QString text_;
    int cursor_ = 0;
    bool readOnly_ = false;
};
