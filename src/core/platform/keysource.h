// Where global key-downs come from: every key pressed on the desktop, whichever window has the focus.
#pragma once

#include <functional>

/// A source of system-wide key-downs, each reported as a Windows virtual-key code
/// (core/platform/virtualkey.h) on the GUI thread, between events.
class KeySource
{
public:
    using Handler = std::function<void(int virtualKey)>;

    virtual ~KeySource() = default;

    /// Starts delivering key-downs to onKeyDown. Returns 0 when the source runs or when the
    /// platform simply has no global keys (then isLive() is false and nothing is wrong); any
    /// other value is an error code worth a log line. Keys without a virtual-key code are
    /// not delivered. Starting again replaces the handler.
    virtual int start(Handler onKeyDown) = 0;

    /// Stops delivering; the handler is dropped.
    virtual void stop() = 0;

    /// Whether key-downs of other windows are being delivered now.
    virtual bool isLive() const = 0;
};
