// Colours for rich text shown on a surface the application palette knows nothing about.
#pragma once

#include <QColor>
#include <QString>

/// Rewrites the colours of a rich-text line: Qt gives a link the application's link colour when the
/// text is parsed, and a notice names plain "red"; on a title bar of another colour neither may read.
class MarkupColours
{
public:
    /// `html` with every link drawn in `link` and every font colour "red" replaced by `alert`, on
    /// `alertBand` where that is a valid colour.
    static QString withColours(const QString &html, const QColor &link, const QColor &alert,
                               const QColor &alertBand = QColor());
};
