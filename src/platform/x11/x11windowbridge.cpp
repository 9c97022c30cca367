#include "platform/x11/x11windowbridge.h"

#include "platform/x11/x11errortrap.h"
#include "platform/x11/x11keymap.h"

#include <QByteArray>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

X11WindowBridge::X11WindowBridge()
{
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        return;
    X11ErrorTrap::adopt(display_);
    root_ = DefaultRootWindow(display_);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    hasXTest_ = XTestQueryExtension(display_, &event, &error, &major, &minor);
}

X11WindowBridge::~X11WindowBridge()
{
    if (display_) {
        X11ErrorTrap::release(display_);
        XCloseDisplay(display_);
    }
}

unsigned long X11WindowBridge::atom(const char *name) const
{
    return XInternAtom(display_, name, False);
}

X11WindowBridge::Property X11WindowBridge::readProperty(unsigned long window, unsigned long property,
                                                        unsigned long type) const
{
    Property result;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    X11ErrorTrap trap(display_);
    const int status = XGetWindowProperty(display_, window, property, 0, 1 << 16, False, type, &result.type,
                                          &format, &count, &after, &data);
    if (status == Success && trap.sync() == 0 && data) {
        result.format = format;
        result.count = count;
        // Format 32 arrives as an array of longs, whatever their size.
        const int unit = format == 32 ? int(sizeof(long)) : format / 8;
        result.data = QByteArray(reinterpret_cast<const char *>(data), int(count) * unit);
    }
    if (data)
        XFree(data);
    return result;
}

QVector<unsigned long> X11WindowBridge::cardinals(unsigned long window, unsigned long property,
                                                  unsigned long type) const
{
    QVector<unsigned long> result;
    const Property value = readProperty(window, property, type);
    if (value.format != 32 || value.type != type)
        return result;
    const auto *values = reinterpret_cast<const unsigned long *>(value.data.constData());
    for (unsigned long i = 0; i < value.count; ++i)
        result.append(values[i]);
    return result;
}

void X11WindowBridge::drainEvents() const
{
    // Nothing is selected on this connection, but keymap notices arrive anyway.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
    }
}

bool X11WindowBridge::hasWindowManager() const
{
    if (!display_)
        return false;
    const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    const QVector<unsigned long> fromRoot = cardinals(root_, check, XA_WINDOW);
    if (fromRoot.isEmpty() || fromRoot.first() == 0)
        return false;
    const QVector<unsigned long> fromChild = cardinals(fromRoot.first(), check, XA_WINDOW);
    return !fromChild.isEmpty() && fromChild.first() == fromRoot.first();
}

bool X11WindowBridge::hasWmState(unsigned long window) const
{
    return readProperty(window, atom("WM_STATE"), AnyPropertyType).type != 0;
}

unsigned long X11WindowBridge::clientOf(unsigned long window, int depth) const
{
    if (hasWmState(window))
        return window;
    if (depth <= 0)
        return 0;
    Window rootReturn = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    X11ErrorTrap trap(display_);
    if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count) || trap.sync() != 0)
        return 0;
    unsigned long found = 0;
    for (unsigned int i = count; i > 0 && found == 0; --i)
        found = clientOf(children[i - 1], depth - 1);
    if (children)
        XFree(children);
    return found;
}

unsigned long X11WindowBridge::topLevelOf(unsigned long window) const
{
    // Toolkits often focus an inner window of their top-level. Under a manager the top-level is the
    // ancestor carrying WM_STATE; without one it is the ancestor whose parent is the root.
    unsigned long current = window;
    for (int depth = 0; depth < 64 && current != 0 && current != root_; ++depth) {
        if (hasWmState(current))
            return current;
        Window rootReturn = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        X11ErrorTrap trap(display_);
        const bool ok =
            XQueryTree(display_, current, &rootReturn, &parent, &children, &count) && trap.sync() == 0;
        if (children)
            XFree(children);
        if (!ok)
            return 0;
        if (parent == root_)
            return current;
        current = parent;
    }
    return 0;
}

bool X11WindowBridge::exists(unsigned long window) const
{
    XWindowAttributes attributes;
    X11ErrorTrap trap(display_);
    return XGetWindowAttributes(display_, window, &attributes) && trap.sync() == 0;
}

QList<WindowHandle> X11WindowBridge::windowsFromTree() const
{
    QList<WindowHandle> result;
    Window rootReturn = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &count))
        return result;
    // Children come bottom to top; the topmost is listed first.
    for (unsigned int i = count; i > 0; --i) {
        const Window child = children[i - 1];
        XWindowAttributes attributes;
        X11ErrorTrap trap(display_);
        if (!XGetWindowAttributes(display_, child, &attributes) || trap.sync() != 0)
            continue;
        // Menus, tool tips and input-only helpers are no application windows.
        if (attributes.override_redirect || attributes.c_class == InputOnly)
            continue;
        // A window manager without EWMH frames its clients; the client carries WM_STATE.
        const unsigned long client = clientOf(child, 2);
        result.append(client != 0 ? client : child);
    }
    if (children)
        XFree(children);
    return result;
}

QList<WindowHandle> X11WindowBridge::topLevelWindows() const
{
    QList<WindowHandle> result;
    if (!display_)
        return result;
    drainEvents();
    if (hasWindowManager()) {
        QVector<unsigned long> list = cardinals(root_, atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
        if (!list.isEmpty())
            std::reverse(list.begin(), list.end());
        else
            list = cardinals(root_, atom("_NET_CLIENT_LIST"), XA_WINDOW);
        if (!list.isEmpty()) {
            for (unsigned long window : list)
                result.append(window);
            return result;
        }
    }
    return windowsFromTree();
}

QString X11WindowBridge::title(WindowHandle window) const
{
    if (!display_ || window == 0)
        return QString();
    const Atom utf8String = atom("UTF8_STRING");
    const Property utf8 = readProperty(window, atom("_NET_WM_NAME"), utf8String);
    if (utf8.format == 8 && utf8.type == utf8String && !utf8.data.isEmpty())
        return QString::fromUtf8(utf8.data);
    XTextProperty property{};
    X11ErrorTrap trap(display_);
    const Status status = XGetWMName(display_, window, &property);
    QString result;
    if (status && trap.sync() == 0 && property.value) {
        const QByteArray raw(reinterpret_cast<const char *>(property.value), int(property.nitems));
        if (property.encoding == XA_STRING) {
            result = QString::fromLatin1(raw);
        } else if (property.encoding == atom("UTF8_STRING")) {
            result = QString::fromUtf8(raw);
        } else {
            char **list = nullptr;
            int count = 0;
            if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success && list) {
                if (count > 0)
                    result = QString::fromUtf8(list[0]);
                XFreeStringList(list);
            }
        }
    }
    if (property.value)
        XFree(property.value);
    return result;
}

bool X11WindowBridge::isVisible(WindowHandle window) const
{
    if (!display_ || window == 0)
        return false;
    XWindowAttributes attributes;
    X11ErrorTrap trap(display_);
    if (!XGetWindowAttributes(display_, window, &attributes) || trap.sync() != 0)
        return false;
    if (attributes.map_state == IsViewable)
        return true;
    // A minimised window is still shown on the desktop (in the task bar).
    const Atom wmState = atom("WM_STATE");
    const QVector<unsigned long> state = cardinals(window, wmState, wmState);
    if (!state.isEmpty() && state.first() == IconicState)
        return true;
    return minimizedByUs_.contains(window);
}

bool X11WindowBridge::isEnabled(WindowHandle window) const
{
    if (!display_ || window == 0)
        return false;
    X11ErrorTrap trap(display_);
    XWMHints *hints = XGetWMHints(display_, window);
    const bool failed = trap.sync() != 0;
    bool refusesInput = false;
    if (hints) {
        refusesInput = (hints->flags & InputHint) && !hints->input;
        XFree(hints);
    }
    if (failed)
        return false;
    if (!refusesInput)
        return true;
    // A window that takes the focus itself (WM_TAKE_FOCUS) accepts input despite the hint.
    Atom *protocols = nullptr;
    int count = 0;
    bool takesFocus = false;
    if (XGetWMProtocols(display_, window, &protocols, &count)) {
        const Atom takeFocus = atom("WM_TAKE_FOCUS");
        for (int i = 0; i < count; ++i)
            takesFocus = takesFocus || protocols[i] == takeFocus;
        XFree(protocols);
    }
    return takesFocus;
}

bool X11WindowBridge::restore(WindowHandle window)
{
    if (!display_ || window == 0)
        return false;
    X11ErrorTrap trap(display_);
    if (hasWindowManager())
        XMapWindow(display_, window); // the manager turns an iconic window normal again
    else
        XMapRaised(display_, window);
    minimizedByUs_.remove(window);
    return trap.sync() == 0;
}

bool X11WindowBridge::minimize(WindowHandle window)
{
    if (!display_ || window == 0)
        return false;
    X11ErrorTrap trap(display_);
    if (hasWindowManager()) {
        XIconifyWindow(display_, window, DefaultScreen(display_));
    } else {
        XUnmapWindow(display_, window);
        minimizedByUs_.insert(window);
    }
    return trap.sync() == 0;
}

bool X11WindowBridge::activate(WindowHandle window)
{
    // A request for a window that is gone would go to the manager unnoticed.
    if (!display_ || window == 0 || !exists(window))
        return false;
    X11ErrorTrap trap(display_);
    if (hasWindowManager()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: managers honour it without focus-stealing checks
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(display_, window);
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    }
    return trap.sync() == 0;
}

WindowHandle X11WindowBridge::activeWindow() const
{
    if (!display_)
        return 0;
    drainEvents();
    Window focus = 0;
    int revertTo = 0;
    X11ErrorTrap trap(display_);
    XGetInputFocus(display_, &focus, &revertTo);
    if (trap.sync() != 0 || focus == None || focus == PointerRoot)
        return 0;
    const unsigned long top = topLevelOf(focus);
    if (top == 0)
        return 0;
    if (hasWindowManager()) {
        // A manager may set the focus first and name the active window later, or hand the focus
        // on again; only when both agree is the activation done.
        const QVector<unsigned long> active = cardinals(root_, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
        if (!active.isEmpty() && active.first() != top)
            return 0;
    }
    return top;
}

QRect X11WindowBridge::windowRect(WindowHandle window) const
{
    if (!display_ || window == 0)
        return QRect();
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0;
    int y = 0;
    X11ErrorTrap trap(display_);
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child) || trap.sync() != 0)
        return QRect();
    QRect rect(x, y, attributes.width, attributes.height);
    const QVector<unsigned long> frame = cardinals(window, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL);
    if (frame.size() == 4)
        rect.adjust(-int(frame[0]), -int(frame[2]), int(frame[1]), int(frame[3]));
    return rect;
}

QSize X11WindowBridge::clientSize(WindowHandle window) const
{
    if (!display_ || window == 0)
        return QSize();
    XWindowAttributes attributes;
    X11ErrorTrap trap(display_);
    if (!XGetWindowAttributes(display_, window, &attributes) || trap.sync() != 0)
        return QSize();
    return QSize(attributes.width, attributes.height);
}

bool X11WindowBridge::sendKey(int virtualKey, bool down)
{
    if (!display_ || !hasXTest_)
        return false;
    const unsigned long keysym = X11KeyMap::keysymOf(virtualKey);
    const KeyCode code = keysym != 0 ? XKeysymToKeycode(display_, keysym) : 0;
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XFlush(display_);
    return true;
}

void X11WindowBridge::moveMouse(const QPoint &screenPos)
{
    if (!display_ || !hasXTest_)
        return;
    XTestFakeMotionEvent(display_, -1, screenPos.x(), screenPos.y(), CurrentTime);
    XFlush(display_);
}

void X11WindowBridge::leftButton(bool down)
{
    if (!display_ || !hasXTest_)
        return;
    XTestFakeButtonEvent(display_, Button1, down ? True : False, CurrentTime);
    XFlush(display_);
}
