// How well one colour reads on another.
#pragma once

#include <QColor>
#include <QList>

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
    /// `colour` moved in small steps towards white or black (whichever the backgrounds leave more room
    /// for) until it reads on every one of them; unchanged when it already does. `moved`, when given,
    /// receives how far it went (0 unchanged, 1 all the way to white or black).
    static QColor readableVersion(const QColor &colour, const QList<QColor> &backgrounds,
                                  double *moved = nullptr);
    /// A coloured mark (a red figure, a red notice) as drawn on backgrounds: its ink, and where the
    /// backgrounds would wash the colour out (a mid-tone), the band to put behind it (else invalid).
    struct Look {
        QColor ink;
        QColor band;
    };
    static Look lookOn(const QColor &colour, const QList<QColor> &backgrounds);
    /// `a` and `b` mixed: 0 gives `a`, 1 gives `b`.
    static QColor mix(const QColor &a, const QColor &b, double t);
};
