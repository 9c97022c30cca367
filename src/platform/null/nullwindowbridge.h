// A desktop without other windows, where synthetic input goes nowhere.
#pragma once

#include "core/platform/windowbridge.h"

/// Lists no windows; every operation fails quietly.
class NullWindowBridge : public WindowBridge
{
public:
    // Lists no windows, so this bridge hands out no handle for the other methods.
    QList<WindowHandle> topLevelWindows() const override { return {}; }
    QString title(WindowHandle) const override { return QString(); }
    bool isVisible(WindowHandle) const override { return false; }
    bool isEnabled(WindowHandle) const override { return false; }
    bool restore(WindowHandle) override { return false; }
    bool minimize(WindowHandle) override { return false; }
    bool activate(WindowHandle) override { return false; }
    // Every call returns handle 0.
    WindowHandle activeWindow() const override { return 0; }
    QRect windowRect(WindowHandle) const override { return QRect(); }
    // Returns a null QRect and an invalid QSize (-1 × -1) for every handle.
    QSize clientSize(WindowHandle) const override { return QSize(); }
    // Every key send reports false, and the mouse calls below do nothing.
    bool sendKey(int, bool) override { return false; }
    void moveMouse(const QPoint &) override {}
    void leftButton(bool) override {}
};
