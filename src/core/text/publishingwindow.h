// What the publishing cycle needs of the main window.
#pragma once

#include <QString>

/// The window side of a publication: the typing session, the share command, the status window and
/// the program's notices. The main window implements it; tests use a recording fake.
class PublishingWindow
{
public:
    virtual ~PublishingWindow() = default;

    /// The session mode: 0 type-along, 1 free, 2 blind, 3 listen-and-type.
    virtual int mode() const = 0;
    /// The whole-article flag of the current text record.
    virtual bool isWholeArticle() const = 0;
    virtual void setWholeArticle(bool whole) = 0;

    /// `resetSlot`: restarts the session on the current text.
    virtual void resetSession() = 0;
    /// Segment number, label "第" + number + "段" and title of the current text record.
    virtual void setSegment(int number, const QString &title) = 0;
    /// `setCurrentText`: filters and installs text.
    virtual void setCurrentText(const QString &text) = 0;
    /// `lxSlot`: the character shuffle of the current text.
    virtual void shuffleCurrentText() = 0;
    /// `shSlot`: the current segment in the segment format to the clipboard and the chat group.
    virtual void shareSegment() = 0;
    /// Listen-and-type mode reads a new segment aloud.
    virtual void readAloud(const QString &text) = 0;

    /// Builds a new status window in place of any old one and shows it unless the main window is
    /// maximised.
    virtual void openStatusWindow() = 0;
    /// Shows the status window again, if there is one, unless the main window is maximised.
    virtual void showStatusWindow() = 0;
    /// Closes the status window if it exists.
    virtual void closeStatusWindow() = 0;
    /// The figures of the publication for the status window (signal `state`).
    virtual void sendState(const QString &title, const QString &segmentLabel, const QString &article,
                           const QString &publishedText) = 0;

    /// A title notice; −1 leaves it standing.
    virtual void showTitleNotice(const QString &text, int durationMs) = 0;
    virtual void showInfoBox(const QString &text) = 0;
    /// A question box; true for Yes.
    virtual bool askQuestion(const QString &text) = 0;
};
