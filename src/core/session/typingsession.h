// The typing session engine: current text, paging, clock, modes, comparison, metrics, completion.
#pragma once

#include "core/session/charactercollections.h"
#include "core/session/currenttext.h"
#include "core/session/keylog.h"
#include "core/session/keymonitor.h"
#include "core/session/placeholderpicker.h"
#include "core/session/resultline.h"
#include "core/session/resulttable.h"
#include "core/session/sessionhooks.h"
#include "core/session/sessionmetrics.h"
#include "core/session/sessiontimer.h"
#include "core/session/typingeventfilter.h"

#include <QDateTime>
#include <QObject>

class Clipboard;
class MessageBoxes;
class RandomSource;
class SessionClock;
class TypingArea;
class TypingRecords;
struct Settings;

/// One typing session after another on the current text, free of widgets. The main window forwards
/// every change of its typing area to startSlot and its input events to handleTypingInput, renders
/// what the signals report and reads the state through the accessors.
class TypingSession : public QObject
{
    Q_OBJECT
public:
    enum Mode { TypeAlong = 0, Free = 1, Blind = 2, Listen = 3 };

    /// The tick of the running clock.
    static constexpr int kTickMs = 93;
    /// Segment number of a tournament text (with the certified flag).
    static constexpr int kTournamentSegment = 100000;

    /// All references must outlive the session. The mode starts from `Pattern`.
    TypingSession(Settings &settings, TypingRecords &records, SessionClock &clock, RandomSource &random,
                  TypingArea &typingArea, Clipboard &clipboard, MessageBoxes &boxes,
                  QObject *parent = nullptr);
    ~TypingSession() override;

    /// Calls into the rest of the program; nullptr restores the built-in do-nothing hooks.
    void setHooks(SessionHooks *hooks);

    /// Installs the text the window starts with; it comes back after a finished tournament and when
    /// listen-and-type mode is left.
    void setStartupText(const QString &title, const QString &text);
    /// End of window construction: from now on typing changes are handled.
    void markWindowReady();

    /// `loadText`: restart, then install content as segment segmentNumber under title.
    void loadText(int segmentNumber, const QString &title, const QString &content);
    /// A raw load (clipboard, file, article): the title changes and the segment label reads "第1段"
    /// while the segment number stays.
    void setRawTitle(const QString &title);
    /// A published segment: segment number, label "第" + number + "段" and title, without the
    /// restart and notice of loadText.
    void setSegment(int segmentNumber, const QString &title);
    /// `setCurrentText`: preprocess and install text as the current text, first page shown.
    void setCurrentText(const QString &text);

    /// The typing area's input events; returns true when the event is swallowed.
    bool handleTypingInput(const TypingInput &input);
    /// Focus of the typing area: focus out pauses.
    void focusIn();
    void focusOut();

    /// The user name shown in the chart information; empty when not logged in.
    void setLoggedInUser(const QString &name) { userName_ = name; }
    /// Text appended to every result line (base information).
    void setVersionSuffix(const QString &suffix) { versionSuffix_ = suffix; }
    /// Certified flag (competition loaders) and whole-article flag (publishing cycle).
    void setCertified(bool certified) { text_.certified = certified; }
    void setWholeArticle(bool whole) { text_.wholeArticle = whole; }

    // State read by the window and by later parts.
    const CurrentText &currentText() const { return text_; }
    int mode() const { return mode_; }
    int position() const { return position_; }
    int page() const { return page_; }
    QString typedSoFar() const { return typedSoFar_; }
    bool isFinished() const { return finished_; }
    bool isPaused() const { return paused_; }
    bool blindRevealed() const { return blindReveal_; }
    int retypeCount() const { return retypeCount_; }
    int resultRow() const { return resultRow_; }
    /// The 15 cells of the row the last finished session filled, as they stood when its lines
    /// were built (a restart may move on to the next row before anybody reads it).
    QStringList finishedRowCells() const { return finishedRow_; }
    qint64 finishedElapsedMs() const { return finishedElapsedMs_; }
    qint64 elapsedMs() const { return elapsedMs_; }
    /// "mm:ss.zzz", minutes not wrapped at 60; empty before the first tick.
    QString timeText() const;
    /// Elapsed milliseconds as decimal text.
    QString elapsedText() const { return elapsedText_; }
    /// The plain text of the reference page and its current markup.
    QString referenceText() const { return reference_; }
    QString referenceHtml() const { return referenceHtml_; }
    QPair<int, int> lookAheadUnderline() const { return underline_; }
    QChar blankPlaceholder() const { return placeholders_.blank(); }
    QChar lessThanPlaceholder() const { return placeholders_.lessThan(); }
    int placeholderAttempts() const { return placeholders_.attempts(); }
    int liveWrongCount() const { return liveWrong_; }
    int previousPagesWrongCount() const { return previousPagesWrong_; }
    QString currentPageWrongText() const { return currentPageWrongText_; }
    bool referenceVisible() const { return referenceVisible_; }
    bool progressVisible() const { return progressVisible_; }
    QString titleText() const { return titleText_; }
    QString statusTitleText() const { return statusTitle_; }
    QString countText() const { return countText_; }
    QString progressText() const { return progressText_; }
    int progressValue() const { return progressValue_; }
    QString speedCaption() const { return speedCaption_; }
    QString keystrokesCaption() const { return keystrokesCaption_; }
    QString codeLengthCaption() const { return codeLengthCaption_; }
    QString theoreticalCaption() const { return theoreticalCaption_; }

    // The result of the last completion.
    int wrongCount() const { return wrongCount_; }
    QString wrongExpected() const { return wrongExpected_; }
    QString wrongTyped() const { return wrongTyped_; }
    QString finalSpeed() const { return finalSpeed_; }
    QString longLine() const { return longLine_; }
    QString shortLine() const { return shortLine_; }
    QString endTime() const { return endTime_; }
    bool systemTextMark() const { return systemText_; }

    KeyMonitor &keyMonitor() { return keys_; }
    const KeyMonitor &keyMonitor() const { return keys_; }
    /// The keys and commits of the current session; the monitor writes to it while attached
    /// (keyMonitor().setLog), which the session does from the start.
    const KeyLog &keyLog() const { return keyLog_; }
    const TypingEventFilter &eventFilter() const { return filter_; }
    const SessionMetrics &metrics() const { return metrics_; }
    ResultTable &resultTable() { return table_; }
    const ResultTable &resultTable() const { return table_; }
    CharacterCollections &collections() { return collections_; }

    /// "墨竹跟打器[<font color='red';>text</font>]" for a title notice.
    static QString titleNoticeMarkup(const QString &text);

public slots:
    /// The per-change driver, on every change of the typing area.
    void startSlot();
    /// Rebuilds the reference markup of the current page (after phrase colours changed).
    void richSlot();
    /// Restart the current text from its beginning.
    void resetSlot();
    /// 重打: retype under the tournament and challenge rules.
    void doResetSlot();
    void stopSlot();
    /// Pause unless a running tournament forbids it.
    void doStopSlot();
    /// Pause, and in free mode end the session.
    void pauseSlot();
    void gdSlot();
    void zySlot();
    void mdSlot();
    /// Listen-and-type mode as far as the session needs it (speech belongs elsewhere): the mode is
    /// announced with the menu title "听打模式", stored, the session reset and the reference hidden.
    void enterListenMode();
    /// Hides the reference area (a listening competition text is about to be installed).
    void hideReference();
    /// The end decision; timeUp ≠ 0 when the time mode ran out.
    void finalSlot(int timeUp);
    /// 清空成绩栏.
    void qkSlot();
    /// Empties the 15 cells of the current row.
    void clearResult();
    /// 检验真伪 of the result line on the clipboard.
    void checkSlot();
    /// Completion of a session ended by finalSlot.
    void slotDelay();
    /// Completion of a free-mode session (once per session).
    void slotDelay2();
    /// Sends the chart information of a finished session.
    void sendChartInfo();

signals:
    void titleTextChanged(const QString &title);
    /// A title notice; durationMs −1 keeps it standing.
    void titleNotice(const QString &text, int durationMs);
    /// A new page stands in the reference area as plain text.
    void referenceTextSet(const QString &plainText);
    /// The reference markup after a comparison; underline [from, to) in red when from < to.
    void referenceMarkupChanged(const QString &html, int underlineFrom, int underlineTo);
    /// Title, segment label and counts of the status bar need a refresh.
    void statusChanged();
    void progressChanged();
    /// The captions of the speed, keystroke, code-length and theoretical buttons changed.
    void captionsChanged();
    /// The metrics were published.
    void metricsChanged();
    /// A mode was selected; menuTitle is "模式", "自由模式", "盲打模式" or "听打模式".
    void modeChanged(int mode, const QString &menuTitle);
    /// Reference area or progress label shown or hidden.
    void layoutChanged();
    /// Apply the blind-mode colours (true) or the normal colours (false).
    void colourSchemeRequested(bool blind);
    void referenceFocusRequested();
    /// The reference area follows the typing area's vertical scroll position.
    void scrollSyncRequested();
    void resultTableScrollToEnd();
    /// A shortcut bound to "Return" (its setting's name) was pressed in the typing area.
    void enterShortcut(const QString &settingKey);
    /// The completion ran; the lines and the wrong texts are available.
    void sessionFinished();
    /// The result line of the finished session is built and on the clipboard; the result popup
    /// (which may wait for the user) and the sending come after.
    void resultLineReady();
    void updateChartInfoSignal(const QString &info, const QString &speedSamples,
                               const QString &keystrokeSamples, const QString &codeLengthSamples);

private:
    int pageSize() const;
    int lookBack() const;
    int lookAhead() const;
    void setReference(const QString &text);
    void setTitleText(const QString &text);
    bool setMaxLength();
    void handleWrongWord();
    void keepFinishedRow();
    void bottomDynamicChange();
    /// `refreshStatusBar`: the labels of the window, then the count and progress.
    void refreshStatus();
    void startClock();
    void tick();
    void updateTime();
    void computeMetrics();
    void refreshLiveMetrics();
    void publishMetrics();
    void colourResultRow();
    void resetCaptions();
    void restartText();
    void resetClockAndCounters();
    void selectMode(int mode);
    void finishPeaks();
    ResultLine::Fields lineFields() const;

    Settings &settings_;
    TypingRecords &records_;
    SessionClock &clock_;
    RandomSource &random_;
    TypingArea &area_;
    Clipboard &clipboard_;
    MessageBoxes &boxes_;
    SessionHooks defaultHooks_;
    SessionHooks *hooks_;

    KeyMonitor keys_;
    KeyLog keyLog_;
    TypingEventFilter filter_;
    SessionMetrics metrics_;
    ResultTable table_;
    CharacterCollections collections_;
    PlaceholderPicker placeholders_;

    CurrentText text_;
    QString startupTitle_;
    QString startupText_;
    QString reference_;
    QString referenceHtml_;
    QPair<int, int> underline_{0, 0};

    int mode_ = TypeAlong;
    int position_ = 0;
    int page_ = 1;
    QString typedSoFar_;
    bool finished_ = false;
    bool blindReveal_ = false;
    bool paused_ = false;
    bool windowReady_ = false;
    bool timeUp_ = false;
    int endChecks_ = 0;
    int completions_ = 0;
    SessionTimer timer_;
    qint64 elapsedMs_ = 0;
    QString elapsedText_;
    bool timeShown_ = false;
    int resultRow_ = 0;
    int retypeCount_ = 0;

    int previousPagesWrong_ = 0;
    int currentPageWrong_ = 0;
    int liveWrong_ = 0;
    QString currentPageWrongText_;
    /// The 错字 text: the live count, the final count after the completion.
    int shownWrong_ = 0;
    int tuigeShown_ = 0;

    int wrongCount_ = 0;
    QString wrongExpected_;
    QString wrongTyped_;
    QString finalSpeed_;
    QString longLine_;
    QStringList finishedRow_;
    qint64 finishedElapsedMs_ = 0;
    QString shortLine_;
    QString endTime_;
    bool systemText_ = false;

    bool referenceVisible_ = true;
    bool progressVisible_ = true;
    QString titleText_;
    QString statusTitle_;
    QString countText_;
    QString progressText_;
    int progressValue_ = 0;
    QString speedCaption_;
    QString keystrokesCaption_;
    QString codeLengthCaption_;
    QString theoreticalCaption_;
    QString userName_;
    QString versionSuffix_;
};
