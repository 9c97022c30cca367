#include "gui/main/windowtextsink.h"

#include "core/codetable/codetableservice.h"
#include "core/online/competitionservice.h"
#include "core/session/typingsession.h"
#include "core/text/waiter.h"
#include "gui/main/chatgrouppanel.h"
#include "gui/main/competitionpanel.h"
#include "gui/main/frmmain.h"
#include "gui/main/publishingpanel.h"
#include "gui/shell/messageboxes.h"

WindowTextSink::WindowTextSink(frmMain &window, Waiter &waiter)
    : window_(window)
    , waiter_(waiter)
{
}

QString WindowTextSink::title() const
{
    return window_.session()->currentText().title;
}

int WindowTextSink::segmentNumber() const
{
    return window_.session()->currentText().segment;
}

QString WindowTextSink::segmentLabel() const
{
    return window_.session()->currentText().segmentLabel();
}

QString WindowTextSink::fullText() const
{
    return window_.session()->currentText().fullText;
}

bool WindowTextSink::isCertified() const
{
    return window_.session()->currentText().certified;
}

void WindowTextSink::setCertified(bool certified)
{
    window_.session()->setCertified(certified);
}

bool WindowTextSink::isFreeMode() const
{
    return window_.session()->mode() == TypingSession::Free;
}

void WindowTextSink::resetSession()
{
    window_.session()->resetSlot();
}

void WindowTextSink::loadSegment(int segment, const QString &title, const QString &content)
{
    window_.session()->loadText(segment, title, content);
    // The session shows "载文成功！" for 1500 ms; the loaders continue after it.
    waiter_.wait(1500);
}

void WindowTextSink::setRawTitle(const QString &title)
{
    window_.session()->setRawTitle(title);
}

void WindowTextSink::setCurrentText(const QString &text)
{
    window_.session()->setCurrentText(text);
}

void WindowTextSink::endPublication()
{
    window_.publishing()->tzSlot();
}

int WindowTextSink::publisherArticleLength() const
{
    return window_.publishing()->cycle().article().size();
}

int WindowTextSink::publishedLength() const
{
    return window_.publishing()->cycle().publishedText().size();
}

QString WindowTextSink::phraseSegmentedText() const
{
    return window_.codeTable()->segmentedText();
}

void WindowTextSink::showTitleNotice(const QString &text, int durationMs)
{
    window_.showTitleNotice(text, durationMs);
    if (durationMs > 0)
        waiter_.wait(durationMs);
}

void WindowTextSink::showWarningBox(const QString &title, const QString &text)
{
    Q_UNUSED(title)
    showInfoBox(text);
}

void WindowTextSink::setSegmentToolTip(const QString &toolTip)
{
    window_.setSegmentToolTip(toolTip);
}

void WindowTextSink::requestTextInfo()
{
    if (CompetitionPanel *competitions = window_.competitions())
        competitions->service().getTextInfo();
}

void WindowTextSink::minimiseGroupWindow()
{
    window_.chatGroups()->minimiseGroupWindow();
}

void WindowTextSink::sendToGroup()
{
    window_.chatGroups()->sendToGroup();
}
