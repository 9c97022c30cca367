// A text sink that keeps the current text record in memory and logs every call.
#pragma once

#include "core/text/textsink.h"

#include <QStringList>

/// Behaves like the session for the record (setCurrentText clears the certified flag when the
/// text changes) and writes one line per call into log, which a FakeWaiter may share.
class FakeTextSink : public TextSink
{
public:
    explicit FakeTextSink(QStringList *log)
        : log_(log)
    {
    }

    QString title() const override { return title_; }
    int segmentNumber() const override { return segment_; }
    QString segmentLabel() const override { return label_; }
    QString fullText() const override { return fullText_; }
    bool isCertified() const override { return certified_; }
    void setCertified(bool certified) override;
    bool isFreeMode() const override { return freeMode; }

    void resetSession() override;
    void loadSegment(int segment, const QString &title, const QString &content) override;
    void setRawTitle(const QString &title) override;
    void setCurrentText(const QString &text) override;

    void endPublication() override;
    int publisherArticleLength() const override { return articleLength; }
    int publishedLength() const override { return published; }
    QString phraseSegmentedText() const override { return segmented; }

    void showTitleNotice(const QString &text, int durationMs) override;
    void showWarningBox(const QString &title, const QString &text) override;
    void setSegmentToolTip(const QString &toolTip) override;
    void requestTextInfo() override;
    void minimiseGroupWindow() override;
    void sendToGroup() override;

    /// Sets the record directly, as a loader before the test would have.
    void install(int segment, const QString &title, const QString &text);

    bool freeMode = false;
    int articleLength = 0;
    int published = 0;
    QString segmented;
    QString toolTip;

private:
    void log(const QString &line) { log_->append(line); }

    QStringList *log_;
    QString title_ = QStringLiteral("快捷键介绍");
    int segment_ = 1;
    QString label_ = QStringLiteral("第1段");
    QString fullText_;
    bool certified_ = false;
};
