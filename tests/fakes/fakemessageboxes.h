// Message boxes that record what they showed and answer as told.
#pragma once

#include "core/session/messageboxes.h"

#include <QStringList>

class FakeMessageBoxes : public MessageBoxes
{
public:
    // Each box records its text and returns the preset answer, so a test chooses the user's reply
    // beforehand.
    bool showResultBox(const QString &line) override
    {
        results << line;
        return resultAnswer;
    }
    void showInfoBox(const QString &text) override { infos << text; }
    bool showQuestionBox(const QString &text) override
    {
        questions << text;
        return questionAnswer;
    }

    // Both answers default to true, so an untouched test accepts every box.
    bool resultAnswer = true;
    bool questionAnswer = true;
    QStringList results;
    QStringList infos;
    QStringList questions;
};
