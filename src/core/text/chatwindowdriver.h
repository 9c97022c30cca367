// Drives the chosen chat window from outside, as a user would: fetching its messages through
// the clipboard and pasting texts into it.
#pragma once

#include "core/platform/windowbridge.h"

#include <QString>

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
        /// The group window never got the keyboard focus: no key was sent, nothing loaded.
        NotActivated,
        /// The clipboard held a segment text and it was loaded.
        Loaded,
        /// The copied text was no segment text.
        NotLoaded,
    };

    /// How long a window manager may take to hand the focus to the group window, and the
    /// slices in which the driver looks whether it has.
    static constexpr int activationTimeoutMs = 3000;
    static constexpr int activationPollMs = 50;
    /// A request that has not taken effect by then is made again: a later one (a dialog of our own
    /// taking the focus back, for one) may have overridden it.
    static constexpr int activationRepeatMs = 500;

    /// The title notices when the group window could not be activated.
    static const QString fetchNotActivatedNotice;
    static const QString sendNotActivatedNotice;

    ChatWindowDriver(WindowBridge &bridge, ChatGroups &groups, Waiter &waiter);

    /// Receives the notices the user must see (shown in the title).
    void setNotifier(std::function<void(const QString &)> notifier) { notifier_ = std::move(notifier); }

    /// Runs when a send reaches the web group (sends the clipboard text there).
    void setWebGroupSender(std::function<void()> sender) { webGroupSender_ = std::move(sender); }

    /// Whether a window can be driven: a window, not the own one, visible and enabled.
    bool isUsable(WindowHandle window) const;

    /// Fetches the group window's messages: activates it and waits until it has the focus, focuses
    /// its history (TAB or a click in the middle of it), selects all, copies, then calls loadClipboard
    /// (the segment loader, which minimises the group window on failure) and reports whether it found
    /// a segment text. Afterwards the windows are handled as Gdzw says. When the window never gets the
    /// focus no key is sent and the notice says so. Cloud and web groups are the caller's business
    /// and must be handled before.
    FetchOutcome fetch(const std::function<bool()> &loadClipboard);

    /// Pastes the clipboard text into the group window and presses the chat client's send key,
    /// then handles the windows as Gdjs says; for the web group the web sender runs.
    /// Does nothing for the lurk group or when there is no usable window. Keys are sent only while
    /// the group window has the focus; otherwise the sending stops and the notice says so.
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
    bool waitUntilActive(WindowHandle window, int &budgetMs);
    bool focusWindow(WindowHandle window);
    bool keepFocus(WindowHandle window);
    void notify(const QString &text);
    void handleWindowsAfter(const QString &choice);

    WindowBridge &bridge_;
    ChatGroups &groups_;
    Waiter &waiter_;
    std::function<void()> webGroupSender_;
    std::function<void(const QString &)> notifier_;
};
