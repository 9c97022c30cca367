/*
 * Adapts a QTextEdit to the session's typing area by forwarding text, caret, read-only and focus
 * calls to the edit.
 */
#include "gui/main/textedittypingarea.h"

#include <QTextCursor>
#include <QTextEdit>

TextEditTypingArea::TextEditTypingArea(QTextEdit *edit)
    : edit_(edit)
{
}

QString TextEditTypingArea::text() const
{
    return edit_->toPlainText();
}

void TextEditTypingArea::setText(const QString &text)
{
    edit_->setPlainText(text);
    edit_->moveCursor(QTextCursor::End);
}

int TextEditTypingArea::cursorPosition() const
{
    return edit_->textCursor().position();
}

void TextEditTypingArea::setCursorPosition(int position)
{
    QTextCursor cursor = edit_->textCursor();
    // Clamped to the text length: with 5 characters, 9 becomes 5 and -2 becomes 0.
    cursor.setPosition(qBound(0, position, edit_->toPlainText().size()));
    edit_->setTextCursor(cursor);
}

void TextEditTypingArea::setReadOnly(bool readOnly)
{
    edit_->setReadOnly(readOnly);
}

void TextEditTypingArea::focus()
{
    edit_->setFocus();
}
