// A clipboard held in memory.
#pragma once

#include "core/session/clipboard.h"

class FakeClipboard : public Clipboard
{
public:
    QString text() const override { return text_; }
    void setText(const QString &text) override
    {
        text_ = text;
        // Counts every write, repeats included, so tests can tell how often the clipboard was set.
        ++writes;
    }
    int writes = 0;

private:
    QString text_;
};
