/*
 * Drives one typing session against a reference text. Each change of the typing area runs
 * startSlot, which trims overflow, colours the reference, counts wrong characters, turns pages and
 * publishes the position. While the clock ticks, tick recomputes metrics. Once the position
 * reaches the text's length, or the timed mode runs out, finalSlot judges the end and slotDelay
 * builds the result line, clipboard text, records and hook calls. Free mode ends through
 * slotDelay2 instead. Key counts live in KeyMonitor, which TypingEventFilter updates from
 * handleTypingInput, and resetSlot rewinds text, clock and counters together.
 */
#include "core/session/typingsession.h"

#include "core/app/settings.h"
#include "core/app/typingrecords.h"
#include "core/session/clipboard.h"
#include "core/session/messageboxes.h"
#include "core/session/randomsource.h"
#include "core/session/referencemarkup.h"
#include "core/session/sessionclock.h"
#include "core/session/typingarea.h"
#include "core/session/wrongcharacters.h"

#include <algorithm>

namespace
{

const QString kProgramName = QStringLiteral("墨竹跟打器");

} // namespace

TypingSession::TypingSession(Settings &settings, TypingRecords &records, SessionClock &clock,
                             RandomSource &random, TypingArea &typingArea, Clipboard &clipboard,
                             MessageBoxes &boxes, QObject *parent)
    : QObject(parent)
    , settings_(settings)
    , records_(records)
    , clock_(clock)
    , random_(random)
    , area_(typingArea)
    , clipboard_(clipboard)
    , boxes_(boxes)
    , hooks_(&defaultHooks_)
    , filter_(keys_, settings)
    , mode_(settings.Pattern)
    , titleText_(kProgramName)
{
    // Key lists are built from the settings. The monitor gets this session's key log, which
    // handleTypingInput later reads back through keys_.log().
    keys_.rebuildKeyLists(settings_);
    keys_.setLog(&keyLog_);
    // The switched-off columns are hidden from the first paint, not only from the first result.
    table_.applyColumnSwitches(settings_);
    // Listen mode starts with the reference hidden. Free mode has neither a reference nor a
    // progress bar.
    referenceVisible_ = mode_ != Free && mode_ != Listen;
    progressVisible_ = mode_ != Free;
    resetCaptions();
}

TypingSession::~TypingSession() = default;

void TypingSession::setHooks(SessionHooks *hooks)
{
    // A null argument falls back to the built-in default hooks, so hooks_ is never null.
    hooks_ = hooks ? hooks : &defaultHooks_;
}

QString TypingSession::titleNoticeMarkup(const QString &text)
{
    return QStringLiteral("墨竹跟打器[<font color='red';>%1</font>]").arg(text);
}

int TypingSession::pageSize() const
{
    // The page length, look-back and look-ahead come from settings. With Fanye=20, Yulanq=5 and
    // Yulanh=10, a page shows 30 reference characters, and the next page starts 15 characters
    // later.
    return settings_.Fanye;
}

int TypingSession::lookBack() const
{
    return settings_.Yulanq;
}

int TypingSession::lookAhead() const
{
    return settings_.Yulanh;
}

QString TypingSession::timeText() const
{
    // Empty until a tick or a stop sets timeShown_; resetClockAndCounters clears it again.
    return timeShown_ ? SessionTimer::timeText(elapsedMs_) : QString();
}

void TypingSession::setTitleText(const QString &text)
{
    titleText_ = text;
    emit titleTextChanged(text);
}

void TypingSession::setReference(const QString &text)
{
    reference_ = text;
    // The previous reference's markup is dropped; richSlot rebuilds it on the next change.
    referenceHtml_.clear();
    emit referenceTextSet(text);
}

// ---- installing a text ----

void TypingSession::setStartupText(const QString &title, const QString &text)
{
    // The startup text is kept because doResetSlot and selectMode reload it through loadText.
    startupTitle_ = title;
    startupText_ = text;
    text_.title = title;
    setCurrentText(text);
}

void TypingSession::markWindowReady()
{
    // Until this is set, startSlot ignores every change, and resetClockAndCounters leaves the
    // clock alone.
    windowReady_ = true;
}

void TypingSession::loadText(int segmentNumber, const QString &title, const QString &content)
{
    // The reset runs against the old text first, so restartText can keep a finished row and rewind
    // pages before the new content replaces it.
    resetSlot();
    hooks_->textLoaded();
    text_.remaining = content;
    text_.segment = segmentNumber;
    text_.rawLabel = false;
    text_.title = title;
    setCurrentText(content);
    emit titleNotice(QStringLiteral("载文成功！"), 1500);
}

void TypingSession::setRawTitle(const QString &title)
{
    text_.title = title;
    text_.rawLabel = true;
    refreshStatus();
}

void TypingSession::setSegment(int segmentNumber, const QString &title)
{
    text_.segment = segmentNumber;
    text_.rawLabel = false;
    text_.title = title;
    refreshStatus();
}

void TypingSession::setCurrentText(const QString &input)
{
    QString text = input;
    // simplified collapses whitespace runs and trims the ends, then all spaces are removed. For
    // example, " a  b\n c " becomes "abc".
    if (settings_.Quchu)
        text = text.simplified().remove(QLatin1Char(' '));
    if (settings_.Tihuan)
        text = hooks_->replaceSymbols(text);
    // A different text loses its whole-article and certified flags and its retype count.
    // Installing the same text again keeps all three.
    const bool differs = text != text_.fullText;
    if (differs) {
        text_.wholeArticle = false;
        retypeCount_ = 0;
        text_.certified = false;
    }
    hooks_->installingText(text_.title, differs);
    text_.fullText = text;
    text_.totalLength = text.size();
    // Chooses, with the random source, the blank and less-than placeholders that richSlot hands to
    // the markup.
    placeholders_.choose(text, random_);
    // The next page starts at P−B, so the look-back characters of the first page stay in remaining
    // and are shown again.
    text_.remaining = text.mid(pageSize() - lookBack());
    setReference(text.left(pageSize() + lookAhead()));
    refreshStatus();
    hooks_->textInstalled();
}

// ---- the per-change driver ----

void TypingSession::startSlot()
{
    if (!windowReady_)
        return;
    // Any change after a pause resumes the session, and the title loses its pause mark.
    if (paused_) {
        paused_ = false;
        setTitleText(kProgramName);
    }
    keys_.setFocusMark(true);
    int n = area_.text().size();
    if (mode_ == Free) {
        // Without a reference, the position is simply the typed length.
        position_ = n;
    } else {
        // A trimmed area reports its own change, which has already run this driver on the new text.
        if (setMaxLength())
            return;
        richSlot();
        handleWrongWord();
        const int P = pageSize();
        const int B = lookBack();
        const int A = lookAhead();
        // Page turn example with P=20, B=5, A=10 and 20 characters typed on page 1. Page 2's
        // reference is the first 30 characters of remaining, and remaining then drops another 15.
        // Typed characters 15 to 19 are carried into the area, since they match the new
        // reference's start.
        if (P < text_.totalLength && n >= P) {
            ++page_;
            previousPagesWrong_ += currentPageWrong_;
            // After a finish the whole area is stored. Otherwise only the part before the
            // look-back is stored, because the next page repeats the look-back. Truncation keeps
            // typedSoFar_ no longer than the text.
            typedSoFar_ += finished_ ? area_.text() : area_.text().left(P - B);
            typedSoFar_.truncate(text_.totalLength);
            if (!text_.remaining.isEmpty()) {
                const QString nextPage = text_.remaining.mid(0, P + A);
                setReference(nextPage);
                text_.remaining = text_.remaining.mid(P - B);
                const QString carried = area_.text().mid(P - B, P + A);
                // Each setText re-enters startSlot, as TypingArea requires. The run for the
                // carried text computes the position on the new page.
                area_.setText(QString());
                area_.setText(carried);
                // When the carried text already equals the whole next reference, nothing is left
                // to type. The position jumps to the total, and the next tick calls finalSlot.
                if (carried == nextPage) {
                    position_ = text_.totalLength;
                    return;
                }
                n = 0; // the area holds the carried text; its next change corrects n
            }
        }
        // The position counts P−B characters per earlier page. For example, on page 3 with P−B=15
        // and 4 characters typed, the position is 34.
        position_ = (P - B) * (page_ - 1) + n;
        // Blind mode reveals the errors once the whole text is typed: richSlot runs again with
        // hideErrors off.
        if (mode_ == Blind && position_ >= text_.totalLength) {
            blindReveal_ = true;
            richSlot();
        }
    }
    if (n > 0) {
        startClock();
        emit scrollSyncRequested();
    } else if (page_ == 1) {
        restartText();
        resetClockAndCounters();
    }
    // Input is booked while the text is unfinished. Clearing endChecks_ lets finalSlot book once
    // more when the end is reached.
    if (position_ < text_.totalLength || mode_ == Free) {
        records_.bookInput(filter_.lastCommitLength(), area_.text().isEmpty());
        endChecks_ = 0;
    }
    keys_.publishPosition(position_);
    bottomDynamicChange();
    hooks_->refreshCodeHint();
}

// Cuts typed text beyond the reference's length, removing the excess just before the cursor.
// Example: reference 10, typed 13, cursor at 13 removes indices 10 to 12 and leaves the cursor at
// 10. Returns true after trimming, because setText already re-ran startSlot on the trimmed text.
bool TypingSession::setMaxLength()
{
    const QString typed = area_.text();
    const int excess = typed.size() - reference_.size();
    if (excess <= 0)
        return false;
    const int cursor = area_.cursorPosition();
    const int from = std::max(0, std::min(cursor, int(typed.size())) - excess);
    QString kept = typed;
    kept.remove(from, excess);
    area_.setText(kept);
    area_.setCursorPosition(from);
    return true;
}

void TypingSession::richSlot()
{
    const QString typed = area_.text();
    // A snapshot of the change, stamped with the clock's time of day. It feeds the wrong-character
    // and slow-character collections when their settings are on.
    CharacterCollections::Change change{reference_, typed, text_.title, filter_.lastInput(),
                                        clock_.now().time()};
    if (settings_.CuoZiSj)
        collections_.feedWrong(change);
    if (settings_.ManZiSj)
        collections_.feedSlow(change, settings_.Limitmz);

    ReferenceMarkup::Input in;
    in.reference = reference_;
    in.typed = typed;
    in.blankPlaceholder = placeholders_.blank();
    in.lessThanPlaceholder = placeholders_.lessThan();
    in.typedColour = settings_.Rc;
    in.wrongColour = settings_.Wc;
    // In Blind mode, errors stay uncoloured until blindReveal_ is set.
    in.hideErrors = mode_ == Blind && !blindReveal_;
    in.colourUntyped = [this](const QString &rest) { return hooks_->colourUntyped(rest); };
    const QString html = ReferenceMarkup::build(in);
    underline_ = ReferenceMarkup::lookAheadRange(pageSize(), reference_.size(), text_.totalLength);
    // An empty result keeps the last markup and emits nothing.
    if (!html.isEmpty()) {
        referenceHtml_ = html;
        emit referenceMarkupChanged(html, underline_.first, underline_.second);
    }
}

void TypingSession::handleWrongWord()
{
    // With more than one page, the look-back tail belongs to the next page and is not judged here.
    // A single-page text is judged over the reference's whole prefix. Example with P=20, B=5: only
    // the first 15 characters count, and reference "abcd" typed as "abxd" records "c".
    const int k = pageSize() < text_.totalLength ? lookBack() : 0;
    const QString pagePart = reference_.left(std::max(0, pageSize() - k));
    const QString typed = area_.text();
    currentPageWrongText_.clear();
    const int common = std::min(pagePart.size(), typed.size());
    for (int i = 0; i < common; ++i) {
        if (pagePart.at(i) != typed.at(i))
            currentPageWrongText_ += pagePart.at(i);
    }
    currentPageWrong_ = currentPageWrongText_.size();
    liveWrong_ = previousPagesWrong_ + currentPageWrong_;
    // After a finish, the shown count keeps the whole-text count that slotDelay set.
    if (!finished_)
        shownWrong_ = liveWrong_;
}

void TypingSession::refreshStatus()
{
    emit statusChanged();
    // The count and progress belong to the status bar too: without this they would show the
    // previous text's length until the next keystroke.
    bottomDynamicChange();
}

void TypingSession::bottomDynamicChange()
{
    if (mode_ == Free) {
        statusTitle_ = QStringLiteral("标题: ");
        countText_ = QStringLiteral("总字数: %1").arg(area_.text().size());
    } else {
        statusTitle_ = QStringLiteral("标题: ") + text_.title;
        countText_ = QStringLiteral("总字数: %1").arg(text_.totalLength);
        // Example: position 37 of 200 gives 18.5 percent, and the bar value truncates it to 18. A
        // zero-length text shows 0.
        const double percent = text_.totalLength > 0 ? double(position_) / text_.totalLength * 100.0 : 0.0;
        progressText_ = QStringLiteral("进度: ") + SessionMetrics::fixed2(percent) + QLatin1Char('%');
        progressValue_ = int(percent);
    }
    emit progressChanged();
}

// ---- the clock ----

void TypingSession::startClock()
{
    // A running clock keeps its current period. Otherwise the session timer resumes from now and
    // ticks every kTickMs.
    if (clock_.isTicking())
        return;
    timer_.resume(clock_.now());
    clock_.startTicks(kTickMs, [this] { tick(); });
}

void TypingSession::updateTime()
{
    timeShown_ = true;
    elapsedText_ = QString::number(elapsedMs_);
}

void TypingSession::tick()
{
    const QDateTime now = clock_.now();
    elapsedMs_ = timer_.elapsedAt(now);
    // The first tick on a new calendar day reports the date to the records.
    if (now.date() != records_.lastSeenDate())
        records_.dateChanged(now.date());

    // When the session timer rejects the current wall time, an info box is shown and the session
    // is reset, so the result is not kept.
    if (!timer_.acceptWallClock(now)) {
        boxes_.showInfoBox(QStringLiteral("跟打过程中不可更改系统时间！本次成绩无效！"));
        resetSlot();
        return;
    }
    updateTime();

    computeMetrics();
    refreshLiveMetrics();

    // In the timed mode the remaining seconds are shown each tick. When they run out, Free mode
    // stops and ends through slotDelay2, and other modes end with finalSlot(1). This branch
    // returns, so reaching the text's end does not call finalSlot(0) while the timed mode runs.
    if (!finished_ && settings_.Jsms) {
        // Whole seconds: 12,345 ms gives 12.
        const int seconds = int(elapsedMs_ / 60000.0 * 60);
        emit titleNotice(QStringLiteral("计时模式：剩余 %1s").arg(settings_.Jsmstime - seconds), -1);
        if (seconds >= settings_.Jsmstime) {
            if (mode_ == Free) {
                doStopSlot();
                slotDelay2();
            } else {
                finalSlot(1);
            }
        }
        return;
    }
    // Runs on every tick while the position sits at the end. finalSlot may leave the session open,
    // and the next tick then checks again.
    if (position_ >= text_.totalLength && mode_ != Free)
        finalSlot(0);
}

void TypingSession::stopSlot()
{
    // Only a running clock can pause. The elapsed time is taken at the same instant the timer
    // pauses.
    if (!clock_.isTicking())
        return;
    const QDateTime now = clock_.now();
    timer_.pause(now);
    clock_.stopTicks();
    elapsedMs_ = timer_.elapsedAt(now);
    updateTime();
    computeMetrics();
    refreshLiveMetrics();
    // The pause title and flag appear only once something was typed. The next change clears them
    // in startSlot.
    if (position_ >= 1) {
        setTitleText(kProgramName + QStringLiteral("[暂停]"));
        paused_ = true;
    }
}

void TypingSession::doStopSlot()
{
    // A certified tournament text under way cannot be paused. A notice is shown and the clock
    // keeps running.
    if (text_.certified && text_.segment == kTournamentSegment && !finished_ && position_ > 0) {
        emit titleNotice(QStringLiteral("锦标赛暂未结束，暂停模式禁用！载入任意文本可结束比赛"), -1);
        return;
    }
    stopSlot();
}

void TypingSession::pauseSlot()
{
    doStopSlot();
    // slotDelay2 only makes a result in Free mode, with something typed, on its first call since
    // the reset.
    slotDelay2();
}

// ---- metrics ----

void TypingSession::computeMetrics()
{
    // Outside Free mode, the position is capped at the text's length before it feeds the metrics.
    if (mode_ != Free && position_ > text_.totalLength)
        position_ = text_.totalLength;
    SessionMetrics::Input in;
    in.elapsedMs = elapsedMs_;
    in.position = position_;
    in.firstCommitLength = filter_.firstCommit().size();
    in.keys = keys_.counters();
    in.wordCharacters = filter_.wordCharacters();
    in.collectSamples = settings_.OpenChartFlag;
    metrics_.compute(in);
}

void TypingSession::refreshLiveMetrics()
{
    // Live figures appear only with ShiShi on or after a finish. Otherwise the row stays empty
    // until slotDelay publishes it.
    if (finished_ || settings_.ShiShi)
        publishMetrics();
    else
        table_.clearRow(resultRow_);
    // With nothing typed, the row and captions are cleared even if they were just published.
    if (position_ == 0) {
        table_.clearRow(resultRow_);
        resetCaptions();
    }
    colourResultRow();
}

void TypingSession::publishMetrics()
{
    SessionMetrics::RowInput row;
    row.position = position_;
    row.timeText = timeText();
    row.keys = keys_.counters();
    row.retypeCount = retypeCount_;
    row.wrongCount = shownWrong_;
    row.listenMode = mode_ == Listen;
    table_.setRow(resultRow_, metrics_.rowCells(row));
    table_.applyColumnSwitches(settings_);
    // handleTypingInput passes this shown value to the filter's Backspace catch-up.
    tuigeShown_ = keys_.counters().imeBackspaces();
    speedCaption_ = QStringLiteral("速度:") + metrics_.speedText();
    keystrokesCaption_ = QStringLiteral("击键:") + metrics_.keystrokeText();
    codeLengthCaption_ = QStringLiteral("码长:") + metrics_.codeLengthText();
    emit captionsChanged();
    emit metricsChanged();
}

void TypingSession::colourResultRow()
{
    if (!settings_.BianSe)
        return;
    // Columns 0 to 2 get colours from speed, keystroke rate and code length. An empty colour
    // leaves that cell unchanged.
    const QString colours[3] = {SessionMetrics::speedColour(metrics_.speed()),
                                SessionMetrics::keystrokeColour(metrics_.keystrokeRate()),
                                SessionMetrics::codeLengthColour(metrics_.codeLength())};
    for (int column = 0; column < 3; ++column) {
        if (!colours[column].isEmpty())
            table_.setCellColour(resultRow_, column, colours[column]);
    }
}

void TypingSession::resetCaptions()
{
    speedCaption_ = QStringLiteral("速度:");
    keystrokesCaption_ = QStringLiteral("击键:");
    codeLengthCaption_ = QStringLiteral("码长:");
    emit captionsChanged();
}

// ---- restarting ----

void TypingSession::restartText()
{
    if (mode_ == Free) {
        table_.clearRow(resultRow_);
    } else {
        // A text turned past page 1 is reinstalled whole, so the reference starts from the
        // beginning again.
        if (page_ != 1)
            setCurrentText(text_.fullText);
        // A finished row is kept when it covered the whole text or ended in the timed mode. Column
        // 3 gets the text length, the next result goes to a new row, and the retype count grows.
        // Any other row is cleared.
        if (finished_ && position_ > 0 && (settings_.Jsms || position_ == text_.totalLength)) {
            table_.setCell(resultRow_, 3, QString::number(text_.totalLength));
            ++resultRow_;
            ++retypeCount_;
        } else {
            table_.clearRow(resultRow_);
        }
    }
    if (mode_ == Blind)
        emit colourSchemeRequested(true);
    refreshStatus();
    // With an empty area, the reference is repainted with nothing typed.
    if (area_.text().isEmpty())
        richSlot();
    if (mode_ == Listen) {
        // Listen mode hides the reference again after finalSlot showed it.
        referenceVisible_ = false;
        emit layoutChanged();
    }
    emit resultTableScrollToEnd();
}

void TypingSession::resetClockAndCounters()
{
    // The clock is only touched once the window is ready.
    if (windowReady_)
        clock_.stopTicks();
    timer_.reset();
    elapsedMs_ = 0;
    elapsedText_.clear();
    timeShown_ = false;
    position_ = 0;
    previousPagesWrong_ = currentPageWrong_ = liveWrong_ = shownWrong_ = 0;
    currentPageWrongText_.clear();
    metrics_.resetSession();
    keys_.reset();
    keyLog_.clear();
    // The filter keeps its last input through this reset.
    filter_.reset();
    page_ = 1;
    wrongExpected_.clear();
    wrongTyped_.clear();
    endChecks_ = 0;
    completions_ = 0;
    typedSoFar_.clear();
    finished_ = false;
    blindReveal_ = false;
    timeUp_ = false;
    progressValue_ = 0;
    emit progressChanged();
    // The area becomes writable again after finalSlot or slotDelay2 locked it.
    area_.setReadOnly(false);
    area_.focus();
    theoreticalCaption_ = QStringLiteral("理论码长:");
    resetCaptions();
}

void TypingSession::resetSlot()
{
    // Order matters: restartText reads finished_ and position_ to keep or clear the row before
    // resetClockAndCounters zeroes them. Emptying a non-empty area then re-enters startSlot on
    // page 1 with nothing typed.
    restartText();
    resetClockAndCounters();
    area_.setText(QString());
    hooks_->sessionReset();
    hooks_->refreshCodeHint();
}

void TypingSession::doResetSlot()
{
    if (text_.certified && text_.segment == kTournamentSegment) {
        // A certified tournament text already finished is replaced by the startup text instead of
        // being retyped.
        if (finished_) {
            // A finished tournament text cannot be typed again.
            loadText(1, startupTitle_, startupText_);
            return;
        }
        // A tournament under way cannot be retyped, though it can still be reset before its first
        // character.
        if (position_ > 0) {
            emit titleNotice(QStringLiteral("锦标赛暂未结束，不可重打！载入任意文本可结束比赛"), -1);
            return;
        }
    }
    resetSlot();
    hooks_->offerChallengeContinuation();
}

// ---- modes ----

void TypingSession::selectMode(int mode)
{
    // Leaving Listen mode stops playback and reloads the startup text.
    if (mode_ == Listen) {
        hooks_->stopPlayback();
        loadText(1, startupTitle_, startupText_);
    }
    // mode indexes a three-entry table, so only values 0 to 2 are valid here; Listen mode goes
    // through enterListenMode.
    static const QString titles[] = {QStringLiteral("模式"), QStringLiteral("自由模式"),
                                     QStringLiteral("盲打模式")};
    emit modeChanged(mode, titles[mode]);
    // The mode is stored and saved before resetSlot, so the reset follows the new mode.
    mode_ = mode;
    settings_.Pattern = mode;
    hooks_->settingsChanged();
    resetSlot();
    referenceVisible_ = mode != Free;
    progressVisible_ = mode != Free;
    emit layoutChanged();
    emit colourSchemeRequested(mode == Blind);
}

void TypingSession::gdSlot()
{
    selectMode(TypeAlong);
}

void TypingSession::zySlot()
{
    selectMode(Free);
}

void TypingSession::mdSlot()
{
    selectMode(Blind);
}

void TypingSession::enterListenMode()
{
    emit modeChanged(Listen, QStringLiteral("听打模式"));
    mode_ = Listen;
    settings_.Pattern = Listen;
    hooks_->settingsChanged();
    resetSlot();
    referenceVisible_ = false;
    progressVisible_ = true;
    emit layoutChanged();
    emit colourSchemeRequested(false);
}

void TypingSession::hideReference()
{
    referenceVisible_ = false;
    emit layoutChanged();
}

// ---- the end ----

void TypingSession::finalSlot(int timeUp)
{
    // Each call counts one end check. Input is booked only on the first check since startSlot last
    // booked it.
    ++endChecks_;
    if (endChecks_ == 1)
        records_.bookInput(filter_.lastCommitLength(), area_.text().isEmpty());
    countText_ = QStringLiteral("总字数: %1").arg(text_.totalLength);
    progressText_ = QStringLiteral("进度: 100.00%");
    progressValue_ = 100;
    emit progressChanged();

    // Reaching the end finishes only if the last reference character is typed correctly. For
    // example, reference "abc" typed as "abx" leaves the session open, and later ticks retry.
    // Listen mode skips this check.
    if (timeUp == 0) {
        position_ = text_.totalLength;
        const int last = reference_.size() - 1;
        const QString typed = area_.text();
        const bool lastRight = last >= 0 && last < typed.size() && typed.at(last) == reference_.at(last);
        if (!lastRight && mode_ != Listen) {
            finished_ = false;
            if (mode_ == Blind)
                emit colourSchemeRequested(true);
            return;
        }
    }
    // A timed-out session always finishes, whatever the last character is.
    timeUp_ = timeUp != 0;
    finished_ = true;
    stopSlot();
    // The area locks after the clock stops, and computeMetrics then uses the final elapsed time.
    area_.setReadOnly(true);
    emit referenceFocusRequested();
    computeMetrics();
    if (mode_ == Listen) {
        referenceVisible_ = true;
        emit layoutChanged();
    }
    if (mode_ == Blind)
        emit colourSchemeRequested(false);
    slotDelay();
}

void TypingSession::finishPeaks()
{
    metrics_.finishPeaks();
    if (settings_.OpenChartFlag)
        sendChartInfo();
}

void TypingSession::sendChartInfo()
{
    // Chart data is only sent for a finished session.
    if (!finished_)
        return;
    QString info;
    if (!userName_.isEmpty())
        info = QStringLiteral("用户名：") + userName_ + QLatin1Char(' ');
    info += QStringLiteral("标题：") + text_.title + QStringLiteral(" 字数：") +
            QString::number(text_.totalLength) + QStringLiteral(" 速度：") + metrics_.speedText() +
            QStringLiteral(" 击键：") + metrics_.keystrokeText() + QStringLiteral(" 码长：") +
            metrics_.codeLengthText();
    emit updateChartInfoSignal(info, metrics_.speedSamples(), metrics_.keystrokeSamples(),
                               metrics_.codeLengthSamples());
}

// Reads the counters and metrics as they are now, so it must run before any reset.
ResultLine::Fields TypingSession::lineFields() const
{
    const KeyCounters &c = keys_.counters();
    ResultLine::Fields f;
    f.segmentLabel = text_.segmentLabel();
    f.speed = metrics_.speedText();
    f.keystrokes = metrics_.keystrokeText();
    f.codeLength = metrics_.codeLengthText();
    f.characters = QString::number(position_);
    f.time = timeText();
    f.huigai = QString::number(c.committedBackspaces);
    f.tuige = QString::number(c.imeBackspaces());
    f.huiche = QString::number(c.enters);
    f.keys = QString::number(c.keys);
    f.selections = QString::number(c.selections);
    f.accuracy = metrics_.accuracyText();
    f.hand = metrics_.handText();
    f.retypes = QString::number(retypeCount_);
    f.words = metrics_.wordText();
    f.peaks = metrics_.peakText();
    f.fallback = keys_.fallback();
    return f;
}

void TypingSession::slotDelay()
{
    // Stores the end time as seconds since the epoch.
    endTime_ = QString::number(clock_.now().toSecsSinceEpoch());
    ++completions_;
    // The last page's whole area joins the earlier pages, cut to the text's length.
    typedSoFar_ += area_.text();
    typedSoFar_.truncate(text_.totalLength);

    QString expected = text_.fullText;
    // When time ran out, only the typed prefix is judged. For example, 40 typed of 100 compares
    // just the first 40 characters.
    if (settings_.Jsms && timeUp_)
        expected.truncate(typedSoFar_.size());
    const WrongCharacters wrong = WrongCharacters::compare(expected, typedSoFar_);
    wrongExpected_ = wrong.expected;
    wrongTyped_ = wrong.typed;
    wrongCount_ = wrong.count;
    // The 错字 field reports the count over the whole text, the one the penalty and 错情 use.
    shownWrong_ = wrongCount_;
    table_.setCell(resultRow_, 14, QString::number(wrongCount_));

    // Without ShiShi, the row is filled for the first time here.
    if (!settings_.ShiShi)
        publishMetrics();

    // With wrong characters, the speed is shown in the form penalised/unpenalised, and the
    // penalised figure becomes finalSpeed_.
    const QString unpenalised = metrics_.speedText();
    finalSpeed_ = unpenalised;
    if (wrongCount_ > 0) {
        if (mode_ == Listen) {
            // Listening, the order of the characters is not judged: only characters never typed count.
            wrongCount_ = WrongCharacters::missing(expected, typedSoFar_);
            shownWrong_ = wrongCount_;
        }
        table_.setCell(resultRow_, 14, QString::number(wrongCount_));
        if (wrongCount_ > 0) {
            finalSpeed_ = SessionMetrics::fixed2(metrics_.penalisedSpeed(wrongCount_));
            metrics_.setSpeedText(finalSpeed_ + QLatin1Char('/') + unpenalised);
            table_.setCell(resultRow_, 0, metrics_.speedText());
        }
    }

    records_.bookSession(keys_.counters().keys, position_, metrics_.seconds());
    finishPeaks();
    speedCaption_ = QStringLiteral("速度:") + metrics_.speedText();
    keystrokesCaption_ = QStringLiteral("击键:") + metrics_.keystrokeText();
    codeLengthCaption_ = QStringLiteral("码长:") + metrics_.codeLengthText();
    emit captionsChanged();

    QString line = ResultLine::body(lineFields(), settings_);
    QString shortLine;
    // Without wrong characters, the short line is the long line. With Cuozi, the error lists are
    // appended, and appendErrors returns separate long and short lines.
    if (wrongCount_ < 1) {
        shortLine = line;
    } else {
        // A speed text longer than 8 characters, such as the penalised form, widens the speed
        // column.
        if (metrics_.speedText().size() > 8)
            table_.useWideSpeedColumn();
        table_.applyColumnSwitches(settings_);
        if (settings_.Cuozi) {
            line += QStringLiteral(" 错字") + QString::number(shownWrong_);
            const ResultLine::Lines withErrors = ResultLine::appendErrors(line, wrongExpected_, wrongTyped_);
            line = withErrors.longLine;
            shortLine = withErrors.shortLine;
        } else {
            shortLine = line;
        }
    }
    ResultLine::SuffixInput suffix;
    suffix.segment = text_.segment;
    suffix.finalSpeed = finalSpeed_;
    suffix.keystrokes = metrics_.keystrokeText();
    suffix.codeLength = metrics_.codeLengthText();
    suffix.versionSuffix = versionSuffix_;
    const ResultLine::Lines lines = ResultLine::appendSuffix(line, shortLine, suffix, settings_);
    longLine_ = lines.longLine;
    shortLine_ = lines.shortLine;
    clipboard_.setText(longLine_);
    keepFinishedRow();

    // An upload counts as a system text only for a whole article without a reserved title.
    systemText_ = text_.wholeArticle && !text_.hasReservedTitle();
    hooks_->uploadRecord(systemText_);
    // A certified text allows result upload and is marked as a whole article afterwards.
    if (text_.certified) {
        hooks_->allowResultUpload();
        text_.wholeArticle = true;
    }

    // A restart after the popup clears the metrics and counters: the segment change judges these.
    SessionFigures figures;
    figures.wrongCount = wrongCount_;
    figures.speed = metrics_.speed();
    figures.keystrokeRate = metrics_.keystrokeRate();
    figures.codeLength = metrics_.codeLength();
    figures.corrections = keys_.counters().committedBackspaces;
    figures.imeBackspaces = keys_.counters().imeBackspaces();
    figures.selections = keys_.counters().selections;
    figures.accuracy = metrics_.accuracy();
    // With TanChuang on, a speed at or below Limitsudu (when Limit is set) gets only the
    // auto-upload check. Otherwise the box asks, and a confirmed box sends the short line and,
    // with Uploadcj, uploads. GbtanChuang resets afterwards.
    if (settings_.TanChuang) {
        if (settings_.Limit && metrics_.speed() <= settings_.Limitsudu) {
            hooks_->autoUploadCheck();
        } else {
            if (boxes_.showResultBox(shortLine_)) {
                hooks_->sendResultAndContinue(shortLine_);
                if (settings_.Uploadcj)
                    hooks_->uploadResult();
            }
            if (settings_.GbtanChuang)
                resetSlot();
        }
    } else {
        // Without TanChuang, the result is sent without asking.
        hooks_->sendResultAndContinue(shortLine_);
        hooks_->autoUploadCheck();
    }
    hooks_->applyAutoSegmentChange(figures);
    emit sessionFinished();
}

void TypingSession::slotDelay2()
{
    // completions_ grows on every call, so the checks below let only the first call after a reset
    // make a result.
    ++completions_;
    if (mode_ != Free || position_ < 1 || completions_ != 1)
        return;
    area_.setReadOnly(true);
    if (!settings_.ShiShi)
        publishMetrics();
    finishPeaks();

    ResultLine::Lines lines;
    // The body is trimmed before the suffix is added.
    const QString line = ResultLine::body(lineFields(), settings_).trimmed();
    ResultLine::SuffixInput suffix;
    suffix.segment = text_.segment;
    suffix.finalSpeed = metrics_.speedText();
    suffix.keystrokes = metrics_.keystrokeText();
    suffix.codeLength = metrics_.codeLengthText();
    suffix.versionSuffix = versionSuffix_;
    lines = ResultLine::appendSuffix(line, line, suffix, settings_);
    longLine_ = lines.longLine;
    shortLine_ = lines.shortLine;
    // The sending pastes the clipboard and its gate judges these figures: both must be this
    // session's, not those of the last type-along result. Free mode judges no wrong characters.
    clipboard_.setText(longLine_);
    keepFinishedRow();
    finalSpeed_ = metrics_.speedText();
    wrongCount_ = 0;
    wrongExpected_.clear();
    wrongTyped_.clear();
    if (boxes_.showResultBox(shortLine_))
        hooks_->sendResultAndContinue(shortLine_);
    // A new row is used only when a keystroke figure exists.
    if (!metrics_.keystrokeText().isEmpty())
        ++resultRow_;
    if (settings_.GbtanChuang)
        resetSlot();
    emit sessionFinished();
}

// ---- table and check ----

void TypingSession::keepFinishedRow()
{
    // Keeps the row's cells and the elapsed time for listeners of resultLineReady, before a reset
    // can clear them.
    finishedElapsedMs_ = elapsedMs_;
    finishedRow_.clear();
    for (int column = 0; column < ResultTable::kColumns; ++column)
        finishedRow_ << table_.cell(resultRow_, column);
    emit resultLineReady();
}

void TypingSession::qkSlot()
{
    if (!boxes_.showQuestionBox(QStringLiteral("是否清空成绩栏？")))
        return;
    // All rows are removed, the next result goes to row 0, and the session restarts.
    table_.removeAllRows();
    resultRow_ = 0;
    resetSlot();
    table_.resetColumnWidths();
}

void TypingSession::clearResult()
{
    table_.clearRow(resultRow_);
    table_.applyColumnSwitches(settings_);
}

void TypingSession::checkSlot()
{
    // Checks the clipboard's text as a result line and shows the verdict.
    boxes_.showInfoBox(ResultLine::verdictText(ResultLine::check(clipboard_.text())));
}

// ---- the typing area's events ----

bool TypingSession::handleTypingInput(const TypingInput &input)
{
    TypingEventFilter::Context context;
    // The filter sees the length before this input's change. A zero length on page 1 makes it call
    // restart.
    context.typedLength = area_.text().size();
    context.page = page_;
    context.tuigeShown = tuigeShown_;
    context.restart = [this] {
        // The keys of the input that starts the session belong to its first word.
        const std::vector<KeyLog::Event> pending = keyLog_.pendingKeys();
        resetSlot();
        keyLog_.restore(pending);
    };
    context.runShortcut = [this](const QString &key) { emit enterShortcut(key); };
    // Logged after the filter ran: the first input of a session restarts it and empties the log.
    const bool swallowed = filter_.process(input, context);
    KeyLog *log = keys_.log();
    // Only input that is not swallowed, not empty, and is either a commit or a printable key is
    // logged, at the position before this input's change.
    if (log && !swallowed && !input.text.isEmpty() &&
        (input.kind == TypingInput::InputMethod || input.text.at(0).isPrint()))
        log->commit(position_, input.text);
    return swallowed;
}

void TypingSession::focusIn()
{
    filter_.focusChanged(true);
}

void TypingSession::focusOut()
{
    filter_.focusChanged(false);
    // Losing focus pauses the session, unless a tournament under way forbids it.
    doStopSlot();
}
