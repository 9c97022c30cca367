/*
 * Records each text-sink call as one line in the shared log while keeping the title, segment
 * number, label, text and certified flag in memory. loadSegment goes through setCurrentText, so a
 * load logs both lines and clears certification when the text differs. install sets the same
 * fields silently, without logging or touching certification.
 */
#include "fakes/faketextsink.h"

void FakeTextSink::setCertified(bool certified)
{
    certified_ = certified;
    log(QStringLiteral("certified %1").arg(certified));
}

void FakeTextSink::resetSession()
{
    log(QStringLiteral("reset"));
}

void FakeTextSink::loadSegment(int segment, const QString &title, const QString &content)
{
    // The number fills %1, then title and content fill %2 and %3, giving e.g. "loadSegment 3 T
    // abc".
    log(QStringLiteral("loadSegment %1 %2 %3").arg(segment).arg(title, content));
    segment_ = segment;
    label_ = QStringLiteral("第%1段").arg(segment);
    title_ = title;
    setCurrentText(content);
    toolTip.clear();
    showTitleNotice(QStringLiteral("载文成功！"), 1500);
}

void FakeTextSink::setRawTitle(const QString &title)
{
    log(QStringLiteral("rawTitle ") + title);
    title_ = title;
    // The label returns to the first-segment form while segment_ keeps its earlier value.
    label_ = QStringLiteral("第1段");
}

void FakeTextSink::setCurrentText(const QString &text)
{
    log(QStringLiteral("setCurrentText ") + text);
    // Only a changed text drops certification; setting the same text again keeps it.
    if (text != fullText_)
        certified_ = false;
    fullText_ = text;
    toolTip.clear();
}

void FakeTextSink::endPublication()
{
    log(QStringLiteral("endPublication"));
}

void FakeTextSink::showTitleNotice(const QString &text, int durationMs)
{
    log(QStringLiteral("notice %1 %2").arg(text).arg(durationMs));
}

void FakeTextSink::showWarningBox(const QString &title, const QString &text)
{
    log(QStringLiteral("warning %1 %2").arg(title, text));
}

void FakeTextSink::setSegmentToolTip(const QString &tip)
{
    toolTip = tip;
    log(QStringLiteral("toolTip ") + tip);
}

void FakeTextSink::requestTextInfo()
{
    log(QStringLiteral("requestTextInfo ") + title_);
}

void FakeTextSink::minimiseGroupWindow()
{
    log(QStringLiteral("minimise"));
}

void FakeTextSink::sendToGroup()
{
    log(QStringLiteral("sendToGroup"));
}

void FakeTextSink::install(int segment, const QString &title, const QString &text)
{
    segment_ = segment;
    title_ = title;
    label_ = QStringLiteral("第%1段").arg(segment);
    fullText_ = text;
}
