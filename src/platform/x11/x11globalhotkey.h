// System-wide hotkeys on X11: passive key grabs on the root window.
#pragma once

#include "core/platform/globalhotkey.h"

#include <QMap>

#include <memory>

class QSocketNotifier;
struct _XDisplay;

/// Grabs each combination four times (as is, with Caps Lock, with Num Lock, with both) on a
/// connection of its own and reports its presses from that connection's events.
class X11GlobalHotkey : public GlobalHotkey
{
public:
    X11GlobalHotkey();
    ~X11GlobalHotkey() override;
    X11GlobalHotkey(const X11GlobalHotkey &) = delete;
    X11GlobalHotkey &operator=(const X11GlobalHotkey &) = delete;

    bool isOpen() const { return display_ != nullptr; }

    int add(int virtualKey, int modifiers, std::function<void()> onPressed) override;
    void remove(int id) override;

private:
    struct Grab {
        int virtualKey = 0;
        int modifiers = 0;
        unsigned int keycode = 0;
        unsigned int mask = 0;
        std::function<void()> onPressed;
    };

    void grabVariants(const Grab &grab, bool on);
    void dispatchEvents();
    void dispatchLater();

    _XDisplay *display_ = nullptr;
    unsigned long root_ = 0;
    unsigned int numLockMask_ = 0;
    unsigned int altMask_ = 0;
    unsigned int winMask_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    QMap<int, Grab> grabs_;
    int nextId_ = 1;
};
