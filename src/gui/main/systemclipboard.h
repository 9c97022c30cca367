// The desktop's clipboard as the core sees it.
#pragma once

#include "core/session/clipboard.h"

/// Clipboard over QGuiApplication's clipboard, plain text only.
class SystemClipboard : public Clipboard
{
public:
    QString text() const override;
    void setText(const QString &text) override;
};
