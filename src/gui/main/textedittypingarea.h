// The typing area widget as the session engine sees it.
#pragma once

#include "core/session/typingarea.h"

class QTextEdit;

/// TypingArea over a plain-text QTextEdit. Its text-changed signal reaches the session directly,
/// so a setText is handled before it returns.
class TextEditTypingArea : public TypingArea
{
public:
    explicit TextEditTypingArea(QTextEdit *edit);

    QString text() const override;
    void setText(const QString &text) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    void setReadOnly(bool readOnly) override;
    void focus() override;

private:
    QTextEdit *edit_;
};
