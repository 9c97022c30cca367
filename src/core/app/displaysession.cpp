/*
 * Picks the Qt platform and what the run lacks from three environment variables and a plugin
 * check. choose takes both lookups as functions, so it can run without touching the real
 * environment; chooseForThisProcess supplies qgetenv and a scan of Qt's platform plugin folder. An
 * explicit QT_QPA_PLATFORM comes first, then DISPLAY (forcing xcb), then WAYLAND_DISPLAY; with
 * none of them the run is unusable.
 */
#include "core/app/displaysession.h"

#include <QDir>
#include <QLibraryInfo>

DisplaySession::Choice DisplaySession::choose(const Environment &env, const PluginCheck &hasPlugin)
{
    Choice choice;
    const QByteArray requested = env("QT_QPA_PLATFORM");
    const bool hasX11 = !env("DISPLAY").isEmpty();
    const bool hasWayland = !env("WAYLAND_DISPLAY").isEmpty();

    if (!requested.isEmpty()) {
        // The user (or a test) chose; only say what will be missing.
        choice.withoutX11 = !requested.startsWith("xcb");
        if (requested.startsWith("wayland"))
            choice.message = missingX11Notice();
        return choice;
    }
    if (hasX11) {
        // Under a Wayland session DISPLAY names XWayland: use it, our features need X11.
        choice.platform = "xcb";
        return choice;
    }
    if (hasWayland) {
        if (!hasPlugin("wayland")) {
            choice.usable = false;
            choice.message = QStringLiteral("墨竹跟打器：Wayland 会话中既没有 XWayland（DISPLAY 未设置），"
                                            "也没有安装 Qt 的 Wayland 支持（qtwayland5）。");
            return choice;
        }
        choice.platform = "wayland";
        choice.withoutX11 = true;
        choice.message = missingX11Notice();
        return choice;
    }
    choice.usable = false;
    choice.message = QStringLiteral("墨竹跟打器：没有可用的图形显示（DISPLAY 与 WAYLAND_DISPLAY 均未设置），"
                                    "请在桌面会话中启动。");
    return choice;
}

DisplaySession::Choice DisplaySession::chooseForThisProcess()
{
    const auto hasPlugin = [](const char *name) {
        const QDir platforms(QLibraryInfo::location(QLibraryInfo::PluginsPath) +
                             QStringLiteral("/platforms"));
        // A plugin counts as installed when any file matches libq<name>*.so; for "wayland" that
        // includes libqwayland-egl.so.
        return !platforms.entryList({QStringLiteral("libq%1*.so").arg(QLatin1String(name))}, QDir::Files)
                    .isEmpty();
    };
    return choose([](const char *name) { return qgetenv(name); }, hasPlugin);
}

QString DisplaySession::missingX11Notice()
{
    return QStringLiteral(
        "当前会话没有 X11（XWayland）：输入法之前的全局击键计数、聊天窗口对接和老板键不可用。");
}
