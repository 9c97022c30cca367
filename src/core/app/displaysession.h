// Which window system this run can use, decided from the environment before Qt starts.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

/// The program's global key counting, chat-window bridge and boss key speak X11. Under Wayland it
/// therefore runs through XWayland when that is there; without it the window still works, minus
/// those features, and the user is told once. Without any display it ends with one line instead of
/// Qt's abort.
class DisplaySession
{
public:
    struct Choice {
        /// The Qt platform to force (QT_QPA_PLATFORM), empty to leave Qt's own choice.
        QByteArray platform;
        /// False when no display can be opened; `message` then says why.
        bool usable = true;
        /// True when the run has no X11: the features above are missing.
        bool withoutX11 = false;
        QString message;
    };

    using Environment = std::function<QByteArray(const char *)>;
    using PluginCheck = std::function<bool(const char *)>;

    /// Decides from the variables DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, and whether Qt's
    /// platform plugin of that name is installed.
    static Choice choose(const Environment &env, const PluginCheck &hasPlugin);
    /// The same from the process environment.
    static Choice chooseForThisProcess();

    /// The notice shown once when the run has no X11.
    static QString missingX11Notice();
};
