// The dialogs the appearance entries ask the user with.
#pragma once

#include <QFont>
#include <QString>

#include <optional>

class QWidget;

/// The colour and font dialogs and the error box of the appearance entries; tests answer them.
class AppearanceDialogs
{
public:
    virtual ~AppearanceDialogs() = default;

    /// The colour dialog "颜色", starting at green: the chosen colour's name, empty when cancelled.
    virtual QString chooseColour(QWidget *parent);
    /// The font dialog "字体" starting at `initial`: the chosen font, nothing when cancelled.
    virtual std::optional<QFont> chooseFont(const QFont &initial, QWidget *parent);
    /// The program's error box.
    virtual void showError(const QString &text);
};
