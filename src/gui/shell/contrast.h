// How well one colour reads on another.
#pragma once

#include <QColor>

/// The contrast ratio of two colours by their relative luminance (1:1 to 21:1).
class Contrast
{
public:
    /// The least ratio at which text counts as readable.
    static constexpr double kReadable = 4.5;

    static double luminance(const QColor &colour);
    static double ratio(const QColor &a, const QColor &b);
    /// Black or white, whichever reads better on `background`.
    static QColor readableOn(const QColor &background);
};
