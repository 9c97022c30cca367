/*
 * Error trapping for X connections. adopt() installs one process-wide Xlib handler on first use
 * and registers a connection. Each trap clears the connection's slot and, while any trap is set,
 * the handler records the first error code there. A trap that ends restores the enclosing trap's
 * code, so traps nest. sync() flushes the requests and reads the slot.
 */
#include "platform/x11/x11errortrap.h"

#include <QHash>

#include <X11/Xlib.h>

namespace
{
using Handler = int (*)(Display *, XErrorEvent *);

Handler previousHandler = nullptr;
bool installed = false;
// Adopted connections and the first error code of the trap running on each (0: none).
QHash<Display *, int> &adopted()
{
    static QHash<Display *, int> map;
    return map;
}
// Connections with a trap set.
QHash<Display *, int> &trapDepth()
{
    static QHash<Display *, int> map;
    return map;
}

int handleError(Display *display, XErrorEvent *event)
{
    auto it = adopted().find(display);
    // Connections that are not adopted go to the earlier handler, and their errors are dropped
    // when there is none.
    if (it == adopted().end())
        return previousHandler ? previousHandler(display, event) : 0;
    // Only the first error is kept, and later errors leave the slot unchanged.
    if (trapDepth().value(display) > 0 && it.value() == 0)
        it.value() = event->error_code;
    return 0;
}
} // namespace

void X11ErrorTrap::adopt(_XDisplay *display)
{
    if (!installed) {
        previousHandler = XSetErrorHandler(handleError);
        installed = true;
    }
    adopted().insert(display, 0);
}

void X11ErrorTrap::release(_XDisplay *display)
{
    adopted().remove(display);
    trapDepth().remove(display);
}

X11ErrorTrap::X11ErrorTrap(_XDisplay *display)
    : display_(display)
{
    // Earlier requests must not report into this trap.
    XSync(display_, False);
    // Saves the enclosing trap's code and starts this trap at 0. If the outer trap had an error,
    // it gets that code back in the destructor.
    outerError_ = adopted().value(display_);
    adopted()[display_] = 0;
    ++trapDepth()[display_];
}

X11ErrorTrap::~X11ErrorTrap()
{
    if (--trapDepth()[display_] <= 0)
        trapDepth().remove(display_);
    // A connection released while a trap lives is not added back.
    if (adopted().contains(display_))
        adopted()[display_] = outerError_;
}

int X11ErrorTrap::sync()
{
    XSync(display_, False);
    return adopted().value(display_);
}
