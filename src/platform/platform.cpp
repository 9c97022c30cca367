/*
 * Builds the Platform of this run. create() tries the X11 set only when Qt runs on the xcb
 * platform, and falls back to the null key source, window bridge and hotkeys when X11 is not built
 * in or its display does not open. The constructor only takes ownership of the three parts.
 */
#include "platform/platform.h"

#include "platform/null/nullglobalhotkey.h"
#include "platform/null/nullkeysource.h"
#include "platform/null/nullwindowbridge.h"

#include <QGuiApplication>

#ifdef MZ_HAVE_X11
#include "platform/x11/x11globalhotkey.h"
#include "platform/x11/x11keysource.h"
#include "platform/x11/x11windowbridge.h"
#endif

Platform::Platform(std::unique_ptr<KeySource> keys, std::unique_ptr<WindowBridge> windows,
                   std::unique_ptr<GlobalHotkey> hotkeys, bool isX11)
    : keys_(std::move(keys))
    , windows_(std::move(windows))
    , hotkeys_(std::move(hotkeys))
    , isX11_(isX11)
{
}

Platform::~Platform() = default;

std::unique_ptr<Platform> Platform::create()
{
    // platformName() needs the QGuiApplication to exist already.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto x11 = createX11())
            return x11;
    }
    return createNull();
}

std::unique_ptr<Platform> Platform::createNull()
{
    return std::make_unique<Platform>(std::make_unique<NullKeySource>(), std::make_unique<NullWindowBridge>(),
                                      std::make_unique<NullGlobalHotkey>(), false);
}

std::unique_ptr<Platform> Platform::createX11()
{
#ifdef MZ_HAVE_X11
    auto windows = std::make_unique<X11WindowBridge>();
    auto hotkeys = std::make_unique<X11GlobalHotkey>();
    // Both connections must open. If either fails, both unique_ptrs free their objects on return
    // and create() falls back to null.
    if (!windows->isOpen() || !hotkeys->isOpen())
        return nullptr;
    return std::make_unique<Platform>(std::make_unique<X11KeySource>(), std::move(windows),
                                      std::move(hotkeys), true);
#else
    return nullptr;
#endif
}
