// The session's message boxes, shown with the program's own dialogs.
#pragma once

#include "core/session/messageboxes.h"

/// MessageBoxes over showResultBox, showInfoBox and showQuestionBox.
class DialogMessageBoxes : public MessageBoxes
{
public:
    bool showResultBox(const QString &resultLine) override;
    void showInfoBox(const QString &text) override;
    bool showQuestionBox(const QString &text) override;
};
