// The on/off toggle of the settings dialog.
#pragma once

#include <QPushButton>

/// A push button that flips between on and off on every click and shows the state as a picture.
/// It starts on.
class SwitchButton : public QPushButton
{
    Q_OBJECT

public:
    explicit SwitchButton(QWidget *parent = nullptr);

    bool isOn() const { return on_; }

public slots:
    /// Flips the state.
    void ChangeOnOff();
    /// Sets the state.
    void ChangeOnOff(bool on);

private:
    bool on_ = true;
};
