// What the text loaders need of the main window: the current text record, the session, the
// publishing state and the chat bridge.
#pragma once

#include <QString>

/// The receiving end of every text loader. The main window implements it over the typing session,
/// the publishing state and the chat window driver; tests with a recording fake.
class TextSink
{
public:
    virtual ~TextSink() = default;

    // The current text record.
    virtual QString title() const = 0;
    virtual int segmentNumber() const = 0;
    /// The segment label as shown: "第" + number + "段", or "第1段" after a raw load.
    virtual QString segmentLabel() const = 0;
    virtual QString fullText() const = 0;
    virtual bool isCertified() const = 0;
    virtual void setCertified(bool certified) = 0;
    /// True in free mode (自由模式).
    virtual bool isFreeMode() const = 0;

    /// `resetSlot`: restarts the session on the current text.
    virtual void resetSession() = 0;
    /// The session's `loadText`: restart, store content, segment number, label "第"+segment+"段" and
    /// title, `setCurrentText`, then the notice "载文成功！", returning only after its 1500 ms wait.
    virtual void loadSegment(int segment, const QString &title, const QString &content) = 0;
    /// A raw load (clipboard, file, article): title becomes title and the segment label "第1段",
    /// while the segment number stays as it was.
    virtual void setRawTitle(const QString &title) = 0;
    /// `setCurrentText`: filters (`Quchu`, `Tihuan`) and installs text.
    virtual void setCurrentText(const QString &text) = 0;

    /// Ends a publication: closes the publishing status window if open, turns the publishing flag
    /// off and sets the publishing segment size and offset to 0.
    virtual void endPublication() = 0;
    /// Length of the publisher's article and of the text published so far, as they stand.
    virtual int publisherArticleLength() const = 0;
    virtual int publishedLength() const = 0;

    /// The phrase-segmented text of the last phrase marking.
    virtual QString phraseSegmentedText() const = 0;

    /// `showTitleNotice`: for durationMs ≥ 0 returns after that many ms, processing events meanwhile;
    /// −1 leaves the notice standing and returns at once.
    virtual void showTitleNotice(const QString &text, int durationMs) = 0;
    /// A warning box with one OK button.
    virtual void showWarningBox(const QString &title, const QString &text) = 0;
    /// The tool tip of the status bar's segment label.
    virtual void setSegmentToolTip(const QString &toolTip) = 0;
    /// `getTextInfo`: asks the web service about the current title (competition segments).
    virtual void requestTextInfo() = 0;

    /// Minimises the chosen chat group window; nothing when there is none.
    virtual void minimiseGroupWindow() = 0;
    /// `sendToGroup`: pastes the clipboard into the chat group and sends it.
    virtual void sendToGroup() = 0;
};
