// The running publication: an article handed over by the publisher, published segment by segment.
#pragma once

#include "core/session/sessionfigures.h"
#include "core/text/progressstore.h"

#include <QString>

class PublishingWindow;
class RandomSource;
class SessionClock;

/// The publishing state of the main window and the commands that move it: start (`infoRecv`), next
/// segment (`fxSlot`), stop (`tzSlot`), progress saving (`saveSlot`), the steps the completion of a
/// session runs, and the decision of `commonFawen` whether the publisher may open. The periodic
/// sending runs on the ticks of an injected clock; the "周期发文" shuffle draws from an injected
/// random source.
class PublishingCycle
{
public:
    /// `Fw` values that bring the next segment by themselves.
    static const QString afterSessionMode;
    static const QString periodicMode;
    /// The question of `commonFawen` while a publication runs.
    static const QString endQuestion;
    static const QString notPublishingNotice;
    static const QString savedNotice;
    static const QString saveFailedNotice;

    /// All references must outlive the cycle; timer drives "周期发文".
    PublishingCycle(PublishingWindow &window, SessionClock &timer, RandomSource &random,
                    const QString &progressFolder = ProgressStore::defaultFolder);

    bool isPublishing() const { return publishing_; }
    /// Characters per segment; 0 after the status window's stop: no further segments.
    int segmentSize() const { return size_; }
    /// Index in the article of the segment now published.
    int offset() const { return offset_; }
    QString title() const { return title_; }
    QString article() const { return article_; }
    /// The segments of the current pass through the article, concatenated.
    QString publishedText() const { return published_; }
    QString currentSegment() const { return current_; }
    int segmentNumber() const { return segment_; }
    QString segmentLabel() const;
    /// Set by the status window's "停止发文"; the next opening of the publisher does not ask.
    bool isStopMarked() const { return stopMarked_; }

    /// Starts a publication of article in segments of size; first is its first segment and notice,
    /// when not empty, stands in the title.
    void infoRecv(int size, const QString &title, const QString &article, const QString &first,
                  const QString &notice);

    /// 发下一段: the next segment, after the last one the first again (the article shuffled first when
    /// `Fwjslx` is on). Nothing outside a publication, in free mode or on a whole-article segment. With
    /// segment size 0 the current segment is installed and shared again.
    void fxSlot();

    /// 停止发文, and what every loader does: closes the status window, ends the publication.
    void tzSlot();

    /// The status window's "停止发文": no further segments, the publication stays on.
    void stopFromStatusWindow();

    /// 保存跟打进度: writes the article from the current segment on to the progress folder under the
    /// title reduced to a plain file name (ProgressStore::plainName), which becomes `Zdname`. A
    /// missing folder writes nothing and still reports success.
    void saveSlot();

    /// The first steps of `commonFawen`: clears the stop mark; ends the publication when none runs or
    /// when the user answers Yes to endQuestion. Returns whether the publisher is to be shown; on No
    /// the status window shows again.
    bool prepareOpening();

    /// The publishing part of the end of a session: the next segment in mode "跟打结束自动发文",
    /// unless `Dl` is on; only for a session that ended by reaching its end (not the free-mode end).
    void sendResultAndContinue(bool endedByFinalSlot);

    /// The automatic segment change (`Zdhd`): the next segment when the session met the threshold
    /// of `Zdhd2`, otherwise the fallback of `Zdhd5` ("乱序", "重打" or "不处理"). Nothing when the
    /// session has wrong characters or the text is a whole article.
    void applyAutoSegmentChange(const SessionFigures &figures);

private:
    void restartTimer();
    void shareUnlessSolo();

    PublishingWindow &window_;
    SessionClock &timer_;
    RandomSource &random_;
    ProgressStore progress_;

    bool publishing_ = false;
    int size_ = 0;
    int offset_ = 0;
    int segment_ = 1;
    QString title_;
    QString article_;
    QString published_;
    QString current_;
    bool stopMarked_ = false;
};
