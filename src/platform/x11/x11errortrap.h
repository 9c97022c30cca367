// X errors on this program's own X connections are expected (a window closed meanwhile, a key
// another program holds) and must neither end the process nor go unnoticed where they matter.
#pragma once

struct _XDisplay;

/// Catches the X errors of one connection while it lives. Connections must be adopted first;
/// errors of adopted connections outside a trap are ignored, errors of other connections go to
/// the handler that was installed before.
class X11ErrorTrap
{
public:
    /// Routes the errors of display to this program's handler (installed on first use).
    static void adopt(_XDisplay *display);
    /// Forgets a connection before it is closed.
    static void release(_XDisplay *display);

    explicit X11ErrorTrap(_XDisplay *display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap &) = delete;
    X11ErrorTrap &operator=(const X11ErrorTrap &) = delete;

    /// Waits until the server has handled every request so far; returns the first error code
    /// seen since the trap was set (0 for none).
    int sync();

private:
    _XDisplay *display_;
    int outerError_;
};
