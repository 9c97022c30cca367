/*
 * Global hotkeys over a private Xlib connection. The constructor opens the display, adopts it for
 * error trapping and learns the modifier masks. add() grabs the key on the root window under each
 * lock variant and stores it under a fresh id, or returns 0 on failure. A socket notifier feeds
 * dispatchEvents(), which matches key presses against the grabs and runs their callbacks. remove()
 * and the destructor ungrab.
 */
#include "platform/x11/x11globalhotkey.h"

#include "platform/x11/x11errortrap.h"
#include "platform/x11/x11keymap.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QVector>

#include <X11/Xlib.h>
#include <X11/keysym.h>

X11GlobalHotkey::X11GlobalHotkey()
{
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        return;
    X11ErrorTrap::adopt(display_);
    root_ = DefaultRootWindow(display_);
    numLockMask_ = X11KeyMap::modifierMask(display_, XK_Num_Lock);
    altMask_ = X11KeyMap::modifierMask(display_, XK_Alt_L);
    winMask_ = X11KeyMap::modifierMask(display_, XK_Super_L);
    // When no modifier holds Alt_L or Super_L, the conventional Mod1 and Mod4 are used.
    if (altMask_ == 0)
        altMask_ = Mod1Mask;
    if (winMask_ == 0)
        winMask_ = Mod4Mask;
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { dispatchEvents(); });
}

X11GlobalHotkey::~X11GlobalHotkey()
{
    // The notifier goes first, so no dispatch runs while the grabs are being undone.
    notifier_.reset();
    if (!display_)
        return;
    for (const Grab &grab : qAsConst(grabs_))
        grabVariants(grab, false);
    // Pushes the ungrab requests to the server before the connection is forgotten and closed.
    XSync(display_, False);
    X11ErrorTrap::release(display_);
    XCloseDisplay(display_);
}

void X11GlobalHotkey::grabVariants(const Grab &grab, bool on)
{
    // A grab matches the exact modifier state, so Caps Lock and Num Lock in each combination are
    // grabbed too, and the key then fires whatever lock is on.
    const unsigned int variants[] = {0, LockMask, numLockMask_, LockMask | numLockMask_};
    for (unsigned int variant : variants) {
        if (on)
            XGrabKey(display_, int(grab.keycode), grab.mask | variant, root_, True, GrabModeAsync,
                     GrabModeAsync);
        else
            XUngrabKey(display_, int(grab.keycode), grab.mask | variant, root_);
    }
}

int X11GlobalHotkey::add(int virtualKey, int modifiers, std::function<void()> onPressed)
{
    if (!display_)
        return 0;
    // Grabbing the same key and modifiers again fails with 0, and the earlier grab keeps working.
    for (const Grab &grab : qAsConst(grabs_)) {
        if (grab.virtualKey == virtualKey && grab.modifiers == modifiers)
            return 0;
    }
    const unsigned long keysym = X11KeyMap::keysymOf(virtualKey);
    // A key with no keysym, or with no keycode on the current keyboard, fails with 0.
    const KeyCode code = keysym != 0 ? XKeysymToKeycode(display_, keysym) : 0;
    if (code == 0)
        return 0;
    Grab grab;
    grab.virtualKey = virtualKey;
    grab.modifiers = modifiers;
    grab.keycode = code;
    // Example: ModControl | ModAlt gives ControlMask | altMask_.
    grab.mask = (modifiers & ModShift ? ShiftMask : 0) | (modifiers & ModControl ? ControlMask : 0) |
                (modifiers & ModAlt ? altMask_ : 0) | (modifiers & ModWin ? winMask_ : 0);
    grab.onPressed = std::move(onPressed);
    int error = 0;
    {
        X11ErrorTrap trap(display_);
        grabVariants(grab, true);
        error = trap.sync();
        // All four variants are ungrabbed, including those that failed, and the trap swallows any
        // errors this causes.
        if (error != 0) {
            // Another program holds (some variant of) the key: give back what we got.
            grabVariants(grab, false);
            trap.sync();
        }
    }
    // Runs on success and on failure, since both paths made syncs.
    dispatchLater();
    if (error != 0)
        return 0;
    const int id = nextId_++;
    grabs_.insert(id, grab);
    return id;
}

void X11GlobalHotkey::remove(int id)
{
    auto it = grabs_.find(id);
    if (it == grabs_.end() || !display_)
        return;
    {
        X11ErrorTrap trap(display_);
        grabVariants(it.value(), false);
        trap.sync();
    }
    grabs_.erase(it);
    dispatchLater();
}

void X11GlobalHotkey::dispatchLater()
{
    // A sync may have read events into the library's queue, where the socket notifier cannot see them.
    if (XQLength(display_) > 0)
        QTimer::singleShot(0, notifier_.get(), [this] { dispatchEvents(); });
}

void X11GlobalHotkey::dispatchEvents()
{
    QVector<std::function<void()>> pressed;
    // Lock and Num Lock are left out. With Num Lock on, Ctrl+F4 arrives as ControlMask plus the
    // Num Lock bit, which is masked to ControlMask and so equals the grab's mask.
    const unsigned int relevant = ShiftMask | ControlMask | altMask_ | winMask_;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        // Keeps Xlib's keyboard map current when the keyboard layout changes.
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (event.type != KeyPress)
            continue;
        const unsigned int mask = event.xkey.state & relevant;
        for (const Grab &grab : qAsConst(grabs_)) {
            if (grab.keycode == event.xkey.keycode && grab.mask == mask)
                pressed.append(grab.onPressed);
        }
    }
    // Callbacks run after the queue is read, so they may add or remove hotkeys.
    for (const auto &callback : qAsConst(pressed)) {
        if (callback)
            callback();
    }
}
