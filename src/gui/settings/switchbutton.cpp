/*
 * Picture toggle: each click flips on_ and swaps the background image between the on and off
 * pictures.
 */
#include "gui/settings/switchbutton.h"

#include "gui/shell/guiresources.h"

SwitchButton::SwitchButton(QWidget *parent)
    : QPushButton(parent)
{
    GuiResources::ensureLoaded(); // the on and off pictures
    setFixedSize(87, 28);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // The parameterless overload is needed, because clicked's false argument would otherwise
    // always switch the button off.
    connect(this, &QPushButton::clicked, this, qOverload<>(&SwitchButton::ChangeOnOff));
    ChangeOnOff(true);
}

void SwitchButton::ChangeOnOff()
{
    ChangeOnOff(!on_);
}

void SwitchButton::ChangeOnOff(bool on)
{
    on_ = on;
    setStyleSheet(on ? QStringLiteral("background-image: url(:/image/btncheckon.png); border: 0px;")
                     : QStringLiteral("background-image: url(:/image/btncheckoff.png); border: 0px;"));
}
