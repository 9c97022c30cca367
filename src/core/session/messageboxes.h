// The program's own message boxes as the session needs them.
#pragma once

#include <QString>

/// Modal boxes shown by the session; the window layer implements them with its dialog classes.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;

    /// The result popup (caption "成绩（是否发送成绩？）", buttons "是(&Y)" and "否(&N)"); true for "是".
    virtual bool showResultBox(const QString &resultLine) = 0;

    /// An information box with one button.
    virtual void showInfoBox(const QString &text) = 0;

    /// A yes/no question; true for yes.
    virtual bool showQuestionBox(const QString &text) = 0;
};
