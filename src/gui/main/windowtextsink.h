// What the text loaders reach in the main window.
#pragma once

#include "core/text/textsink.h"

class frmMain;
class Waiter;

/// TextSink over the main window, its typing session and its publication.
class WindowTextSink : public TextSink
{
public:
    WindowTextSink(frmMain &window, Waiter &waiter);

    QString title() const override;
    int segmentNumber() const override;
    QString segmentLabel() const override;
    QString fullText() const override;
    bool isCertified() const override;
    void setCertified(bool certified) override;
    bool isFreeMode() const override;
    void resetSession() override;
    void loadSegment(int segment, const QString &title, const QString &content) override;
    void setRawTitle(const QString &title) override;
    void setCurrentText(const QString &text) override;
    void endPublication() override;
    int publisherArticleLength() const override;
    int publishedLength() const override;
    QString phraseSegmentedText() const override;
    void showTitleNotice(const QString &text, int durationMs) override;
    void showWarningBox(const QString &title, const QString &text) override;
    void setSegmentToolTip(const QString &toolTip) override;
    void requestTextInfo() override;
    void minimiseGroupWindow() override;
    void sendToGroup() override;

private:
    frmMain &window_;
    Waiter &waiter_;
};
