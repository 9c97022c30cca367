// Drives the chosen chat window from outside, as a user would: fetching its messages through
// the clipboard and pasting texts into it.
#pragma once

#include "core/platform/windowbridge.h"

#include <functional>

class ChatGroups;
class Waiter;

/// The key and mouse sequences of fetching and sending. Settings used: GetWay, Gdyslim, Gdzw,
/// Gdjs, Gdqs, Gdsd, Gdsdlim, Gdcz.
class ChatWindowDriver
{
public:
    enum class FetchOutcome {
        /// No usable group window: nothing was done.
        NoWindow,
        /// The clipboard held a segment text and it was loaded.
        Loaded,
        /// The copied text was no segment text.
        NotLoaded,
    };

    ChatWindowDriver(WindowBridge &bridge, ChatGroups &groups, Waiter &waiter);

    /// Runs when a send reaches the web group (sends the clipboard text there).
    void setWebGroupSender(std::function<void()> sender) { webGroupSender_ = std::move(sender); }

    /// Whether a window can be driven: a window, not the own one, visible and enabled.
    bool isUsable(WindowHandle window) const;

    /// Fetches the group window's messages: focuses it (TAB or a click in the middle of it),
    /// selects all, copies, then calls loadClipboard (the segment loader, which minimises the group
    /// window on failure) and reports whether it found a segment text. Afterwards the windows are handled as
    /// Gdzw says. Cloud and web groups are the caller's business and must be handled before.
    FetchOutcome fetch(const std::function<bool()> &loadClipboard);

    /// Pastes the clipboard text into the group window and presses the chat client's send key,
    /// then handles the windows as Gdjs says; for the web group the web sender runs.
    /// Does nothing for the lurk group or when there is no usable window.
    void sendToGroup();

    /// The automatic sending after a finished session (the result line is on the clipboard):
    /// nothing with lurk typing on; otherwise sends unless the speed limit, a wrong character
    /// (with Gdcz) or a running publication that holds results back forbids it, then waits 400 ms.
    /// Returns whether sendToGroup ran.
    bool sendResult(double speed, int wrongCount, bool publicationHoldsResults);

private:
    void pressAndRelease(int virtualKey);
    void chord(int modifier, int virtualKey);
    void bringToFront(WindowHandle window);
    void handleWindowsAfter(const QString &choice);

    WindowBridge &bridge_;
    ChatGroups &groups_;
    Waiter &waiter_;
    std::function<void()> webGroupSender_;
};
