/*
 * Edits a string at a cursor and calls onChanged after each change. setText ignores read-only and
 * puts the cursor at the end.
 */
#include "fakes/faketypingarea.h"

void FakeTypingArea::setText(const QString &text)
{
    text_ = text;
    cursor_ = text_.size();
    if (onChanged)
        onChanged();
}

void FakeTypingArea::insert(const QString &text)
{
    if (readOnly_)
        return;
    text_.insert(cursor_, text);
    cursor_ += text.size();
    if (onChanged)
        onChanged();
}

void FakeTypingArea::backspace()
{
    if (readOnly_ || cursor_ == 0)
        return;
    text_.remove(cursor_ - 1, 1);
    --cursor_;
    if (onChanged)
        onChanged();
}
