/*
 * Holds the state of one publication and moves it through the window interface: the article, the
 * segment size, the cursor, the segment number and the text published so far. infoRecv starts it,
 * and tzSlot ends it. fxSlot advances it when called from the periodic ticks, from the end of a
 * session or from the automatic segment change. Settings are read afresh at every step.
 */
#include "core/text/publishingcycle.h"

#include "core/app/settingsstore.h"
#include "core/session/sessionclock.h"
#include "core/session/typingsession.h"
#include "core/text/publishingwindow.h"
#include "core/text/segmentchangerule.h"
#include "core/text/textshuffle.h"

const QString PublishingCycle::afterSessionMode = QStringLiteral("跟打结束自动发文");
const QString PublishingCycle::periodicMode = QStringLiteral("周期发文");
const QString PublishingCycle::endQuestion = QStringLiteral("正在发文，是否结束发文？");
const QString PublishingCycle::notPublishingNotice = QStringLiteral("只能在发文状态下使用！");
const QString PublishingCycle::savedNotice = QStringLiteral("保存成功！在发文--跟打进度中可载入进度！");
const QString PublishingCycle::saveFailedNotice = QStringLiteral("保存失败！");

PublishingCycle::PublishingCycle(PublishingWindow &window, SessionClock &timer, RandomSource &random,
                                 const QString &progressFolder)
    : window_(window)
    , timer_(timer)
    , random_(random)
    , progress_(progressFolder)
{
}

QString PublishingCycle::segmentLabel() const
{
    return QStringLiteral("第%1段").arg(segment_);
}

void PublishingCycle::infoRecv(int size, const QString &title, const QString &article, const QString &first,
                               const QString &notice)
{
    publishing_ = true;
    window_.resetSession();
    segment_ = 1;
    title_ = title;
    window_.setSegment(segment_, title_);
    window_.setCurrentText(first);
    size_ = size;
    article_ = article;
    // A new article starts at its beginning, also after a stop that left the old cursor behind; and
    // "发下一段" after an immediate stop re-shares this segment, not one of an earlier article.
    offset_ = 0;
    current_ = first;
    // When the first segment already holds the whole article, e.g. 300 characters in a
    // 300-character segment, this flag makes fxSlot and the automatic change do nothing.
    window_.setWholeArticle(article.size() == first.size());
    window_.openStatusWindow();
    published_ = first;
    window_.sendState(title_, segmentLabel(), article_, published_);
    shareUnlessSolo();
    restartTimer();
    if (!notice.isEmpty())
        window_.showTitleNotice(notice, -1);
    if (window_.mode() == TypingSession::Listen)
        window_.readAloud(first);
}

void PublishingCycle::restartTimer()
{
    // Stops earlier ticks first, so none keep firing in solo practice, in another mode or with a
    // period of 0 s.
    timer_.stopTicks();
    const Settings &s = settings();
    // A period of 0 s would send segments as fast as the event loop turns.
    if (s.Dl || s.Fw != periodicMode || s.Fwtime <= 0)
        return;
    timer_.startTicks(s.Fwtime * 1000, [this] { fxSlot(); });
}

void PublishingCycle::shareUnlessSolo()
{
    if (!settings().Dl)
        window_.shareSegment();
}

void PublishingCycle::fxSlot()
{
    if (!publishing_ || window_.mode() == TypingSession::Free || window_.isWholeArticle())
        return;
    window_.resetSession();
    // Starting from segment 1 at offset 0 of a 25-character article with size 10, the next calls
    // give 10–19 as segment 2, then 20–24 as segment 3. After that the offset reaches 30, past the
    // end, and 0–9 becomes segment 1 again.
    if (size_ > 0) {
        current_ = article_.mid(offset_ + size_, size_);
        offset_ += size_;
        ++segment_;
        if (offset_ >= article_.size()) {
            // The article is used up: the publication starts over.
            offset_ = 0;
            segment_ = 1;
            published_.clear();
            if (settings().Fwjslx)
                article_ = TextShuffle::shuffleCharacters(article_, random_);
            current_ = article_.mid(0, size_);
        }
        published_ += current_;
        window_.setSegment(segment_, title_);
        window_.sendState(title_, segmentLabel(), article_, published_);
    }
    // Reached with size 0 too; an empty segment is neither installed nor shared.
    if (current_.isEmpty())
        return;
    window_.setCurrentText(current_);
    shareUnlessSolo();
    if (window_.mode() == TypingSession::Listen)
        window_.readAloud(current_);
}

void PublishingCycle::tzSlot()
{
    window_.closeStatusWindow();
    publishing_ = false;
    size_ = 0;
    offset_ = 0;
}

void PublishingCycle::stopFromStatusWindow()
{
    // Size 0 keeps fxSlot from moving on and lets prepareOpening open the publisher without
    // asking.
    stopMarked_ = true;
    size_ = 0;
}

void PublishingCycle::saveSlot()
{
    if (!publishing_) {
        window_.showInfoBox(notPublishingNotice);
        return;
    }
    // Resumes at the start of the current segment: segment 3 with size 10 saves from character 20,
    // and size 0 saves the whole article.
    const QString text = article_.mid(qMax(0, (segment_ - 1) * size_));
    const QString name = ProgressStore::plainName(title_);
    if (name.isEmpty()) {
        window_.showInfoBox(saveFailedNotice);
        return;
    }
    // The notice of success promises a progress that 发文 can load.
    if (!progress_.writeText(name, text.toLocal8Bit())) {
        window_.showInfoBox(saveFailedNotice);
        return;
    }
    Settings &s = settings();
    s.Zdname = name;
    saveSettings();
    window_.showInfoBox(savedNotice);
}

bool PublishingCycle::prepareOpening()
{
    // Read before clearing, so one stop mark lets exactly one opening through without the
    // question. In that case, and with size 0, the publication is left running.
    const bool stopped = stopMarked_;
    stopMarked_ = false;
    if (!publishing_) {
        tzSlot();
        return true;
    }
    if (size_ == 0 || stopped)
        return true;
    if (window_.askQuestion(endQuestion)) {
        tzSlot();
        return true;
    }
    window_.showStatusWindow();
    return false;
}

void PublishingCycle::sendResultAndContinue(bool endedByFinalSlot)
{
    const Settings &s = settings();
    if (publishing_ && !s.Dl && s.Fw == afterSessionMode && endedByFinalSlot)
        fxSlot();
}

void PublishingCycle::applyAutoSegmentChange(const SessionFigures &figures)
{
    const Settings &s = settings();
    // A session with any wrong character neither advances nor falls back to 乱序 or 重打. A 不处理
    // fallback matches neither branch below and changes nothing.
    if (!s.Zdhd || figures.wrongCount != 0 || window_.isWholeArticle())
        return;
    if (SegmentChangeRule::met(s.Zdhd2, figures, s)) {
        fxSlot();
        return;
    }
    if (s.Zdhd5 == QStringLiteral("乱序"))
        window_.shuffleCurrentText();
    else if (s.Zdhd5 == QStringLiteral("重打"))
        window_.resetSession();
}
