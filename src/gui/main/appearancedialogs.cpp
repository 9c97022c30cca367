/*
 * Thin wrappers over the Qt colour and font dialogs and the program's error box. They turn a
 * cancelled dialog into an empty name or into nothing.
 */
#include "gui/main/appearancedialogs.h"

#include "gui/shell/messageboxes.h"

#include <QColorDialog>
#include <QFontDialog>

QString AppearanceDialogs::chooseColour(QWidget *parent)
{
    const QColor colour = QColorDialog::getColor(Qt::green, parent, QStringLiteral("颜色"));
    // A cancelled colour dialog returns an invalid colour, which is turned into an empty string.
    return colour.isValid() ? colour.name() : QString();
}

std::optional<QFont> AppearanceDialogs::chooseFont(const QFont &initial, QWidget *parent)
{
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, initial, parent, QStringLiteral("字体"));
    // accepted is false when the dialog was cancelled.
    if (!accepted)
        return std::nullopt;
    return font;
}

void AppearanceDialogs::showError(const QString &text)
{
    ::showErrorBox(text);
}
