// A desktop of made-up windows that records every operation done to it.
#pragma once

#include "core/platform/windowbridge.h"

#include <QMap>
#include <QStringList>

/// Windows are added with addWindow(); operations append lines to log():
/// "restore 2", "minimize 2", "activate 2", "key 17 down", "key 17 up", "move 10,20",
/// "button down", "button up".
class FakeWindowBridge : public WindowBridge
{
public:
    struct Window {
        QString title;
        bool visible = true;
        bool enabled = true;
        QRect rect;
        QSize client;
    };

    /// Adds a window at the bottom of the stacking order and returns its handle (1, 2, ...).
    WindowHandle addWindow(const QString &title, bool visible = true, bool enabled = true);
    Window &window(WindowHandle handle) { return windows_[handle]; }
    void removeWindow(WindowHandle handle);

    /// The operations so far, shared with a FakeWaiter so waits appear in order.
    QStringList &log() { return log_; }

    QList<WindowHandle> topLevelWindows() const override { return order_; }
    QString title(WindowHandle window) const override;
    bool isVisible(WindowHandle window) const override;
    bool isEnabled(WindowHandle window) const override;
    bool restore(WindowHandle window) override;
    bool minimize(WindowHandle window) override;
    bool activate(WindowHandle window) override;
    QRect windowRect(WindowHandle window) const override;
    QSize clientSize(WindowHandle window) const override;
    bool sendKey(int virtualKey, bool down) override;
    void moveMouse(const QPoint &screenPos) override;
    void leftButton(bool down) override;

private:
    QMap<WindowHandle, Window> windows_;
    QList<WindowHandle> order_;
    WindowHandle next_ = 1;
    QStringList log_;
};
