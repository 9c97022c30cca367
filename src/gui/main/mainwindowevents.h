// What happens to the main window, for the parts that follow it.
#pragma once

#include <QObject>

/// The main window emits these; parts connect to them instead of to the window.
class MainWindowEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    /// The window was dragged to a new stored position.
    void moved(int x, int y);
    /// The window was maximised or brought back to its normal size.
    void maximisedChanged(bool maximised);
    /// The boss key hid or showed the window.
    void visibilityToggled(bool visible);
    /// The window is closing: it hides now and the program ends after a grace period.
    void closing();
};
