// The system clipboard as the session sees it.
#pragma once

#include <QString>

/// Plain-text clipboard; the window layer implements it over QClipboard, tests with a fake.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    /// The clipboard's plain text.
    virtual QString text() const = 0;

    /// Replaces the clipboard's content with plain text.
    virtual void setText(const QString &text) = 0;
};
