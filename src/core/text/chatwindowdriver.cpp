#include "core/text/chatwindowdriver.h"

#include "core/app/settingsstore.h"
#include "core/platform/virtualkey.h"
#include "core/text/chatgroups.h"
#include "core/text/waiter.h"

const QString ChatWindowDriver::fetchNotActivatedNotice = QStringLiteral("群窗口激活失败，未载文");
const QString ChatWindowDriver::sendNotActivatedNotice = QStringLiteral("群窗口激活失败，未发送");

ChatWindowDriver::ChatWindowDriver(WindowBridge &bridge, ChatGroups &groups, Waiter &waiter)
    : bridge_(bridge)
    , groups_(groups)
    , waiter_(waiter)
{
}

bool ChatWindowDriver::isUsable(WindowHandle window) const
{
    return window != 0 && window != groups_.ownWindow() && bridge_.isVisible(window) &&
           bridge_.isEnabled(window);
}

void ChatWindowDriver::pressAndRelease(int virtualKey)
{
    bridge_.sendKey(virtualKey, true);
    bridge_.sendKey(virtualKey, false);
}

void ChatWindowDriver::chord(int modifier, int virtualKey)
{
    bridge_.sendKey(modifier, true);
    pressAndRelease(virtualKey);
    bridge_.sendKey(modifier, false);
}

void ChatWindowDriver::bringToFront(WindowHandle window)
{
    bridge_.restore(window);
    bridge_.activate(window);
}

void ChatWindowDriver::notify(const QString &text)
{
    if (notifier_)
        notifier_(text);
}

bool ChatWindowDriver::waitUntilActive(WindowHandle window, int &budgetMs)
{
    int sinceRequestMs = 0;
    while (bridge_.activeWindow() != window) {
        if (budgetMs <= 0 || !isUsable(window))
            return false;
        if (sinceRequestMs >= activationRepeatMs) {
            bringToFront(window);
            sinceRequestMs = 0;
        }
        waiter_.wait(activationPollMs);
        budgetMs -= activationPollMs;
        sinceRequestMs += activationPollMs;
    }
    return true;
}

bool ChatWindowDriver::focusWindow(WindowHandle window)
{
    // A window manager carries the activation out when it gets to it: a busy one took about a
    // second. Synthetic keys go to whichever window has the focus, so none is sent before the
    // group window has it. Right after handing it over the focus may go back to the window that
    // had it (our own, for one); then the activation is asked for again, within the same time.
    int budgetMs = activationTimeoutMs;
    for (int attempt = 0; attempt < 3; ++attempt) {
        bringToFront(window);
        if (!waitUntilActive(window, budgetMs))
            return false;
        waiter_.wait(50);
        if (bridge_.activeWindow() == window)
            return true;
    }
    return false;
}

bool ChatWindowDriver::keepFocus(WindowHandle window)
{
    return bridge_.activeWindow() == window || focusWindow(window);
}

void ChatWindowDriver::handleWindowsAfter(const QString &choice)
{
    if (choice == QStringLiteral("激活跟打器")) {
        // The own window stands in as the group window for a moment; the enumeration that
        // follows finds the group window again.
        groups_.setGroupWindow(groups_.ownWindow());
        bringToFront(groups_.groupWindow());
        waiter_.wait(50);
        groups_.enumerate();
    } else if (choice == QStringLiteral("最小化窗口")) {
        bridge_.minimize(groups_.groupWindow());
    }
}

ChatWindowDriver::FetchOutcome ChatWindowDriver::fetch(const std::function<bool()> &loadClipboard)
{
    const WindowHandle window = groups_.groupWindow();
    if (!isUsable(window))
        return FetchOutcome::NoWindow;
    if (!focusWindow(window)) {
        notify(fetchNotActivatedNotice);
        return FetchOutcome::NotActivated;
    }
    if (settings().GetWay == 0) {
        pressAndRelease(VirtualKey::Tab);
    } else {
        const QRect outer = bridge_.windowRect(window);
        const QSize client = bridge_.clientSize(window);
        bridge_.moveMouse(QPoint(outer.left() + client.width() / 2, outer.top() + client.height() / 2));
        waiter_.wait(50);
        bridge_.leftButton(true);
        bridge_.leftButton(false);
    }
    waiter_.wait(50);
    // The click may have gone elsewhere, or the focus left meanwhile: select and copy only in the
    // group window.
    if (!keepFocus(window)) {
        notify(fetchNotActivatedNotice);
        return FetchOutcome::NotActivated;
    }
    chord(VirtualKey::Control, 'A');
    chord(VirtualKey::Control, 'C');
    waiter_.wait(300);
    // Loading the clipboard minimises the group window itself when it holds no segment text.
    const bool loaded = loadClipboard && loadClipboard();
    handleWindowsAfter(settings().Gdzw);
    return loaded ? FetchOutcome::Loaded : FetchOutcome::NotLoaded;
}

void ChatWindowDriver::sendToGroup()
{
    const WindowHandle window = groups_.groupWindow();
    if (isUsable(window) && groups_.groupName() != ChatGroups::lurkGroup) {
        if (!focusWindow(window)) {
            notify(sendNotActivatedNotice);
        } else {
            chord(VirtualKey::Control, 'V');
            waiter_.wait(settings().Gdyslim);
            // Alt+S is the chat client's send key; the focus may have moved during the wait.
            if (!keepFocus(window)) {
                notify(sendNotActivatedNotice);
            } else {
                chord(VirtualKey::Menu, 'S');
                waiter_.wait(300);
                handleWindowsAfter(settings().Gdjs);
            }
        }
    }
    if (groups_.groupName() == ChatGroups::webGroup && webGroupSender_)
        webGroupSender_();
}

bool ChatWindowDriver::sendResult(double speed, int wrongCount, bool publicationHoldsResults)
{
    const Settings &s = settings();
    if (s.Gdqs)
        return false;
    bool send = true;
    if (s.Gdsd && !(speed > s.Gdsdlim))
        send = false;
    else if (publicationHoldsResults || (s.Gdcz && wrongCount > 0))
        send = false;
    if (send)
        sendToGroup();
    waiter_.wait(400);
    return send;
}
