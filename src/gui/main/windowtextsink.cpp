/*
 * Gives the text loaders and publishing a view of the window. Text facts are read from the
 * session's current text, writes go to the session, notices and tooltips go to the window, and
 * group actions go to the chat-group panel. Publishing and competitions are attached later; until
 * then their queries return 0 and their commands do nothing. Each loaded segment, and each notice
 * with a positive duration, blocks through the waiter so callers resume after it.
 */
#include "gui/main/windowtextsink.h"

#include "core/codetable/codetableservice.h"
#include "core/online/competitionservice.h"
#include "core/session/typingsession.h"
#include "core/text/publishingcycle.h"
#include "core/text/waiter.h"
#include "gui/main/chatgrouppanel.h"
#include "gui/main/mainwindow.h"
#include "gui/main/mainwindowcontext.h"
#include "gui/shell/messageboxes.h"

WindowTextSink::WindowTextSink(const MainWindowContext &context, ChatGroupPanel &chatGroups)
    : session_(context.session)
    , codeTable_(context.codeTable)
    , window_(context.window)
    , waiter_(context.waiter)
    , chatGroups_(chatGroups)
{
}

// Called once the publishing cycle and the competition service exist; both pointers stay null
// before that.
void WindowTextSink::attach(PublishingCycle &publishing, CompetitionService &competitions)
{
    publishing_ = &publishing;
    competitions_ = &competitions;
}

QString WindowTextSink::title() const
{
    return session_.currentText().title;
}

int WindowTextSink::segmentNumber() const
{
    return session_.currentText().segment;
}

QString WindowTextSink::segmentLabel() const
{
    return session_.currentText().segmentLabel();
}

QString WindowTextSink::fullText() const
{
    return session_.currentText().fullText;
}

bool WindowTextSink::isCertified() const
{
    return session_.currentText().certified;
}

void WindowTextSink::setCertified(bool certified)
{
    session_.setCertified(certified);
}

bool WindowTextSink::isFreeMode() const
{
    return session_.mode() == TypingSession::Free;
}

void WindowTextSink::resetSession()
{
    session_.resetSlot();
}

void WindowTextSink::loadSegment(int segment, const QString &title, const QString &content)
{
    session_.loadText(segment, title, content);
    // The session shows "载文成功！" for 1500 ms; the loaders continue after it.
    waiter_.wait(1500);
}

void WindowTextSink::setRawTitle(const QString &title)
{
    session_.setRawTitle(title);
}

void WindowTextSink::setCurrentText(const QString &text)
{
    session_.setCurrentText(text);
}

void WindowTextSink::endPublication()
{
    if (publishing_)
        publishing_->tzSlot();
}

int WindowTextSink::publisherArticleLength() const
{
    // The length in QString units, or 0 with no publishing attached.
    return publishing_ ? publishing_->article().size() : 0;
}

int WindowTextSink::publishedLength() const
{
    return publishing_ ? publishing_->publishedText().size() : 0;
}

QString WindowTextSink::phraseSegmentedText() const
{
    return codeTable_.segmentedText();
}

void WindowTextSink::showTitleNotice(const QString &text, int durationMs)
{
    window_.showTitleNotice(text, durationMs);
    // A zero or negative duration returns at once; a duration of 1000 shows the notice and waits
    // 1000 ms before returning.
    if (durationMs > 0)
        waiter_.wait(durationMs);
}

// The global function is named with :: so the call does not resolve to this member itself.
void WindowTextSink::showWarningBox(const QString &title, const QString &text)
{
    ::showWarningBox(title, text);
}

void WindowTextSink::setSegmentToolTip(const QString &toolTip)
{
    window_.setSegmentToolTip(toolTip);
}

void WindowTextSink::requestTextInfo()
{
    if (competitions_)
        competitions_->getTextInfo();
}

void WindowTextSink::minimiseGroupWindow()
{
    // Both group actions go straight to the chat-group panel, which is present from construction,
    // so they need no attach.
    chatGroups_.minimiseGroupWindow();
}

void WindowTextSink::sendToGroup()
{
    chatGroups_.sendToGroup();
}
