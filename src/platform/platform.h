// The window-system facilities of this run, chosen once at start.
#pragma once

#include "core/platform/globalhotkey.h"
#include "core/platform/keysource.h"
#include "core/platform/windowbridge.h"

#include <memory>

/// Owns the key source, the window bridge and the hotkey grabber of the running window system:
/// the X11 ones on X11, null ones elsewhere (Wayland, offscreen), where global keys and other
/// windows are simply absent.
class Platform
{
public:
    /// X11 when the application runs on the "xcb" platform and the display opens; null otherwise.
    /// Needs the QGuiApplication to exist.
    static std::unique_ptr<Platform> create();

    /// The null platform.
    static std::unique_ptr<Platform> createNull();

    /// The X11 platform, or nullptr when it is not built in or the display does not open.
    static std::unique_ptr<Platform> createX11();

    Platform(std::unique_ptr<KeySource> keys, std::unique_ptr<WindowBridge> windows,
             std::unique_ptr<GlobalHotkey> hotkeys, bool isX11);
    ~Platform();

    bool isX11() const { return isX11_; }
    KeySource &keySource() { return *keys_; }
    WindowBridge &windowBridge() { return *windows_; }
    GlobalHotkey &globalHotkey() { return *hotkeys_; }

private:
    std::unique_ptr<KeySource> keys_;
    std::unique_ptr<WindowBridge> windows_;
    std::unique_ptr<GlobalHotkey> hotkeys_;
    bool isX11_;
};
