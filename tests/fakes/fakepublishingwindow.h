// A publishing window that keeps the current text in memory and logs every call.
#pragma once

#include "core/text/publishingwindow.h"

#include <QStringList>

#include <algorithm>
#include <functional>

/// Behaves like the main window for the record: installing a different text clears the
/// whole-article flag, as the session does. Each share notes the text shared and the remaining
/// count that the share command would write, read through `remaining`.
class FakePublishingWindow : public PublishingWindow
{
public:
    struct State {
        QString title;
        QString label;
        QString article;
        QString published;
    };

    int mode() const override { return sessionMode; }
    bool isWholeArticle() const override { return wholeArticle; }
    void setWholeArticle(bool whole) override { wholeArticle = whole; }

    void resetSession() override { log << QStringLiteral("reset"); }
    void setSegment(int number, const QString &newTitle) override
    {
        segment = number;
        title = newTitle;
    }
    void setCurrentText(const QString &text) override
    {
        if (text != currentText)
            wholeArticle = false;
        currentText = text;
        log << QStringLiteral("install");
    }
    void shuffleCurrentText() override
    {
        log << QStringLiteral("shuffle");
        // Stands in for lxSlot: a visible new order of the same characters.
        std::reverse(currentText.begin(), currentText.end());
    }
    void shareSegment() override
    {
        log << QStringLiteral("share");
        shared << currentText;
        remainingShared << (remaining ? remaining() : 0);
    }
    void readAloud(const QString &text) override { spoken << text; }

    void openStatusWindow() override
    {
        log << QStringLiteral("openStatus");
        statusOpen = true;
    }
    void showStatusWindow() override { log << QStringLiteral("showStatus"); }
    void closeStatusWindow() override
    {
        if (statusOpen)
            log << QStringLiteral("closeStatus");
        statusOpen = false;
    }
    void sendState(const QString &stateTitle, const QString &label, const QString &article,
                   const QString &published) override
    {
        states.append({stateTitle, label, article, published});
    }

    void showTitleNotice(const QString &text, int durationMs) override
    {
        notices << QStringLiteral("%1|%2").arg(text).arg(durationMs);
    }
    void showInfoBox(const QString &text) override { infoBoxes << text; }
    bool askQuestion(const QString &text) override
    {
        questions << text;
        return answerYes;
    }

    int sessionMode = 0;
    bool wholeArticle = false;
    int segment = 1;
    QString title;
    QString currentText;
    bool statusOpen = false;
    bool answerYes = true;
    std::function<int()> remaining;

    QStringList log;
    QStringList shared;
    QList<int> remainingShared;
    QStringList spoken;
    QList<State> states;
    QStringList notices;
    QStringList infoBoxes;
    QStringList questions;
};
