// A desktop of made-up windows that records every operation done to it.
#pragma once

#include "core/platform/windowbridge.h"

#include <QMap>
#include <QStringList>

/// Windows are added with addWindow(); operations append lines to log():
/// "restore 2", "minimize 2", "activate 2", "key 17 down", "key 17 up", "move 10,20",
/// "button down", "button up". Activation takes effect at once unless the test scripts the
/// answers of activeWindow() or lets activation be ignored.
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

    /// The window that has the focus now.
    void setActive(WindowHandle window) { active_ = window; }
    /// When on, activate() changes nothing (a manager that never hands the focus over).
    void setIgnoresActivation(bool ignores) { ignoresActivation_ = ignores; }
    /// The answers of the next activeWindow() queries, one per query; each becomes the focus then
    /// (a busy manager that hands the focus over late, or takes it away again).
    void scriptActiveWindows(const QList<WindowHandle> &answers) { answers_ = answers; }
    /// How often activeWindow() was asked.
    int activeQueries() const { return activeQueries_; }
    /// The window that had the focus at each key press or release, in order.
    const QList<WindowHandle> &keyTargets() const { return keyTargets_; }

    QList<WindowHandle> topLevelWindows() const override { return order_; }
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
    QMap<WindowHandle, Window> windows_;
    QList<WindowHandle> order_;
    WindowHandle next_ = 1;
    QStringList log_;
    mutable WindowHandle active_ = 0;
    bool ignoresActivation_ = false;
    mutable QList<WindowHandle> answers_;
    mutable int activeQueries_ = 0;
    QList<WindowHandle> keyTargets_;
};
