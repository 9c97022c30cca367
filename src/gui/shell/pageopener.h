// Opening web pages in the user's browser, with a way out when there is none.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class Clipboard;
class MessageBoxes;

/// Opens addresses in the desktop's browser. When no browser takes the address, the user still gets
/// it: it goes to the clipboard and an information box shows it.
class PageOpener
{
public:
    /// Hands an address to the desktop; false when nothing opened it.
    using Launcher = std::function<bool(const QUrl &)>;

    /// clipboard and boxes must outlive the opener; launch is QDesktopServices::openUrl unless a
    /// test replaces it.
    PageOpener(Clipboard &clipboard, MessageBoxes &boxes, Launcher launch = {});

    /// True when the browser took the address.
    bool open(const QUrl &url);
    /// Replaces how addresses reach the desktop (tests without a browser).
    void setLauncher(Launcher launch) { launch_ = std::move(launch); }

    /// The box shown when no browser opened url.
    static QString failureText(const QUrl &url);

private:
    Clipboard &clipboard_;
    MessageBoxes &boxes_;
    Launcher launch_;
};
