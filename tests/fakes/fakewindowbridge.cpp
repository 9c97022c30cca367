/*
 * Simulates top-level windows in a map keyed by handle, plus a list that keeps their order, and
 * logs window, key and mouse operations as text lines. Focus lives in active_: activate sets it
 * unless activation is ignored, while activeWindow first consumes any scripted answer, so focus
 * can arrive late or vanish. Each key event also records which window had focus.
 */
#include "fakes/fakewindowbridge.h"

WindowHandle FakeWindowBridge::addWindow(const QString &title, bool visible, bool enabled)
{
    // Handles count up from 1 and are not reused after removeWindow.
    const WindowHandle handle = next_++;
    Window w;
    w.title = title;
    w.visible = visible;
    w.enabled = enabled;
    windows_.insert(handle, w);
    order_.append(handle);
    return handle;
}

void FakeWindowBridge::removeWindow(WindowHandle handle)
{
    windows_.remove(handle);
    order_.removeAll(handle);
}

QString FakeWindowBridge::title(WindowHandle window) const
{
    // An unknown handle yields a default Window, so the title is empty; windowRect and clientSize
    // behave the same way.
    return windows_.value(window).title;
}

bool FakeWindowBridge::isVisible(WindowHandle window) const
{
    return windows_.contains(window) && windows_.value(window).visible;
}

bool FakeWindowBridge::isEnabled(WindowHandle window) const
{
    return windows_.contains(window) && windows_.value(window).enabled;
}

bool FakeWindowBridge::restore(WindowHandle window)
{
    log_.append(QStringLiteral("restore %1").arg(window));
    // Logs even unknown handles; the result only says whether the window exists, and nothing
    // changes.
    return windows_.contains(window);
}

bool FakeWindowBridge::minimize(WindowHandle window)
{
    log_.append(QStringLiteral("minimize %1").arg(window));
    return windows_.contains(window);
}

bool FakeWindowBridge::activate(WindowHandle window)
{
    log_.append(QStringLiteral("activate %1").arg(window));
    if (!windows_.contains(window))
        return false;
    if (!ignoresActivation_)
        active_ = window;
    return true;
}

WindowHandle FakeWindowBridge::activeWindow() const
{
    ++activeQueries_;
    if (!answers_.isEmpty())
        active_ = answers_.takeFirst();
    return active_;
}

QRect FakeWindowBridge::windowRect(WindowHandle window) const
{
    return windows_.value(window).rect;
}

QSize FakeWindowBridge::clientSize(WindowHandle window) const
{
    return windows_.value(window).client;
}

bool FakeWindowBridge::sendKey(int virtualKey, bool down)
{
    keyTargets_.append(active_);
    log_.append(QStringLiteral("key %1 %2")
                    .arg(virtualKey)
                    .arg(down ? QStringLiteral("down") : QStringLiteral("up")));
    return true;
}

void FakeWindowBridge::moveMouse(const QPoint &screenPos)
{
    log_.append(QStringLiteral("move %1,%2").arg(screenPos.x()).arg(screenPos.y()));
}

void FakeWindowBridge::leftButton(bool down)
{
    log_.append(down ? QStringLiteral("button down") : QStringLiteral("button up"));
}
