// The operations on other programs' windows that the chat bridge needs.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

/// An opaque window handle; 0 stands for "no window".
using WindowHandle = quint64;

/// Top-level windows of the desktop and synthetic input. Operations on a window that has
/// gone away fail quietly (false, empty or zero results).
class WindowBridge
{
public:
    virtual ~WindowBridge() = default;

    /// Every top-level window once, topmost first where the system knows the stacking order.
    virtual QList<WindowHandle> topLevelWindows() const = 0;

    /// The window's title as the user sees it (UTF-8 titles are preferred to legacy ones).
    virtual QString title(WindowHandle window) const = 0;

    /// Shown on the desktop, also when minimised.
    virtual bool isVisible(WindowHandle window) const = 0;

    /// Accepts keyboard input.
    virtual bool isEnabled(WindowHandle window) const = 0;

    /// Brings a minimised window back.
    virtual bool restore(WindowHandle window) = 0;

    virtual bool minimize(WindowHandle window) = 0;

    /// Asks for the window to be raised and given the keyboard focus. With a window manager the
    /// request may take effect much later, or never: activeWindow() tells when it has.
    virtual bool activate(WindowHandle window) = 0;

    /// The top-level window that holds the keyboard focus now (and, with a window manager, is its
    /// active window), 0 when none or unknown. Synthetic keys go to this window.
    virtual WindowHandle activeWindow() const = 0;

    /// The window's outer rectangle on the screen, frame included.
    virtual QRect windowRect(WindowHandle window) const = 0;

    /// The size of the window's own drawing area, frame excluded.
    virtual QSize clientSize(WindowHandle window) const = 0;

    /// Presses (down) or releases a key given by its virtual-key code; goes to the focused window.
    /// Returns false when the key does not exist on this keyboard.
    virtual bool sendKey(int virtualKey, bool down) = 0;

    /// Moves the mouse pointer to a screen position.
    virtual void moveMouse(const QPoint &screenPos) = 0;

    /// Presses (down) or releases the left mouse button where the pointer is.
    virtual void leftButton(bool down) = 0;
};
