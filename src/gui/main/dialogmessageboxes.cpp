/*
 * Adapts the session's message box interface to the program's own dialogs, reading a return of 1
 * from a dialog as the positive answer.
 */
#include "gui/main/dialogmessageboxes.h"

#include "gui/shell/messageboxes.h"

bool DialogMessageBoxes::showResultBox(const QString &resultLine)
{
    // Any return other than 1 counts as declined.
    return ::showResultBox(resultLine) == 1;
}

void DialogMessageBoxes::showInfoBox(const QString &text)
{
    ::showInfoBox(text);
}

bool DialogMessageBoxes::showQuestionBox(const QString &text)
{
    return ::showQuestionBox(text) == 1;
}
