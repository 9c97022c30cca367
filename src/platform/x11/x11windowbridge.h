// Other programs' windows on X11: listing, titles, activation and synthetic input.
#pragma once

#include "core/platform/windowbridge.h"

#include <QByteArray>
#include <QSet>
#include <QVector>

struct _XDisplay;

/// Works with a window manager (EWMH: client list, _NET_ACTIVE_WINDOW, iconify) and without
/// one (the window tree, raise and focus, unmap for minimise). Synthetic input goes through XTest.
class X11WindowBridge : public WindowBridge
{
public:
    X11WindowBridge();
    ~X11WindowBridge() override;
    X11WindowBridge(const X11WindowBridge &) = delete;
    X11WindowBridge &operator=(const X11WindowBridge &) = delete;

    /// Whether the display connection opened.
    bool isOpen() const { return display_ != nullptr; }

    /// Whether a live window manager announces itself (_NET_SUPPORTING_WM_CHECK is checked on
    /// both ends, a dead manager leaves stale properties behind).
    bool hasWindowManager() const;

    QList<WindowHandle> topLevelWindows() const override;
    QString title(WindowHandle window) const override;
    bool isVisible(WindowHandle window) const override;
    bool isEnabled(WindowHandle window) const override;
    bool restore(WindowHandle window) override;
    bool minimize(WindowHandle window) override;
    bool activate(WindowHandle window) override;
    WindowHandle activeWindow() const override;
    QRect windowRect(WindowHandle window) const override;
    QSize clientSize(WindowHandle window) const override;
    bool sendKey(int virtualKey, bool down) override;
    void moveMouse(const QPoint &screenPos) override;
    void leftButton(bool down) override;

private:
    struct Property {
        unsigned long type = 0; // 0: the property does not exist
        int format = 0;
        unsigned long count = 0;
        QByteArray data;
    };

    unsigned long atom(const char *name) const;
    Property readProperty(unsigned long window, unsigned long property, unsigned long type) const;
    QVector<unsigned long> cardinals(unsigned long window, unsigned long property, unsigned long type) const;
    bool hasWmState(unsigned long window) const;
    unsigned long clientOf(unsigned long window, int depth) const;
    unsigned long topLevelOf(unsigned long window) const;
    bool exists(unsigned long window) const;
    QList<WindowHandle> windowsFromTree() const;
    void drainEvents() const;

    _XDisplay *display_ = nullptr;
    unsigned long root_ = 0;
    bool hasXTest_ = false;
    // Windows this bridge unmapped in place of a missing window manager's iconify: they count as
    // visible (minimised) until restored.
    QSet<unsigned long> minimizedByUs_;
};
