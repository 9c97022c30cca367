// What the text loaders reach in the main window.
#pragma once

#include "core/text/textsink.h"

class ChatGroupPanel;
class CodeTableService;
class CompetitionService;
class MainWindow;
class PublishingCycle;
class TypingSession;
class Waiter;
struct MainWindowContext;

/// TextSink over the typing session, the main window's labels and its publication.
class WindowTextSink : public TextSink
{
public:
    /// The context's services and chatGroups must outlive the sink.
    WindowTextSink(const MainWindowContext &context, ChatGroupPanel &chatGroups);

    /// The publication and the competitions are built on the loaders; until they are attached
    /// their calls do nothing.
    void attach(PublishingCycle &publishing, CompetitionService &competitions);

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
    TypingSession &session_;
    CodeTableService &codeTable_;
    MainWindow &window_;
    Waiter &waiter_;
    ChatGroupPanel &chatGroups_;
    PublishingCycle *publishing_ = nullptr;
    CompetitionService *competitions_ = nullptr;
};
