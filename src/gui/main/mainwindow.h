// What the main window's parts may ask of the window itself.
#pragma once

class QString;
class QWidget;

/// The small face of the main window that its parts see; frmMain implements it. Everything else a
/// part needs comes through the window's context, never through the window.
class MainWindow
{
public:
    virtual ~MainWindow() = default;

    /// The parent of the parts' child windows.
    virtual QWidget *widget() = 0;
    /// A notice in the title label for a time (-1: until replaced).
    virtual void showTitleNotice(const QString &text, int durationMs) = 0;
    /// Gives the typing area the keyboard focus.
    virtual void focusTypingArea() = 0;
    virtual bool isMaximised() const = 0;
    /// The tool tip of the status bar's segment label.
    virtual void setSegmentToolTip(const QString &toolTip) = 0;
    /// Rewrites the group, segment, title and code-hint labels of the status bar.
    virtual void refreshStatusBar() = 0;
    /// Closes the window as its close button does.
    virtual void closeWindow() = 0;
};
