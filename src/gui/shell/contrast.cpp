/*
 * Colour contrast helpers: relative luminance, the ratio built from it, a black-or-white choice,
 * linear mixing, and a search that moves a colour toward white or black until it reads on every
 * background. lookOn builds on readableVersion. It adds a darkened or lightened band when the
 * colour would otherwise have to wash out too far.
 */
#include "gui/shell/contrast.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

double Contrast::luminance(const QColor &colour)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double Contrast::ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offset bounds the result: white on black gives 1.05 / 0.05 = 21, and equal colours
    // give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Contrast::readableOn(const QColor &background)
{
    return ratio(Qt::black, background) >= ratio(Qt::white, background) ? QColor(Qt::black)
                                                                        : QColor(Qt::white);
}

QColor Contrast::mix(const QColor &a, const QColor &b, double t)
{
    // Each channel moves linearly and is rounded: red 200 mixed halfway toward 255 gives 227.5,
    // rounded to 228.
    auto channel = [t](int x, int y) { return qBound(0, qRound(x + (y - x) * t), 255); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

QColor Contrast::readableVersion(const QColor &colour, const QList<QColor> &backgrounds, double *moved)
{
    // A little above the line: text is drawn with soft edges.
    const double wanted = kReadable + 0.1;
    auto weakest = [&backgrounds](const QColor &candidate) {
        double least = 21;
        for (const QColor &background : backgrounds)
            least = std::min(least, ratio(candidate, background));
        return least;
    };
    if (moved)
        *moved = 0;
    if (backgrounds.isEmpty() || weakest(colour) >= wanted)
        return colour;
    // Towards white and towards black; the shorter way that gets there wins, else the better end.
    int bestStep = 101;
    QColor best;
    // White is tried first. Black wins only by reaching the target in fewer steps, since its loop
    // stops below bestStep. If neither gets there within 100 steps, the end with the better
    // weakest ratio is taken and moved becomes 1.
    for (const QColor &target : {QColor(Qt::white), QColor(Qt::black)}) {
        for (int step = 1; step < bestStep; ++step) {
            const QColor candidate = mix(colour, target, step / 100.0);
            if (weakest(candidate) >= wanted) {
                bestStep = step;
                best = candidate;
                break;
            }
        }
    }
    if (bestStep > 100) {
        bestStep = 100;
        best =
            weakest(QColor(Qt::white)) >= weakest(QColor(Qt::black)) ? QColor(Qt::white) : QColor(Qt::black);
    }
    if (moved)
        *moved = bestStep / 100.0;
    return best;
}

Contrast::Look Contrast::lookOn(const QColor &colour, const QList<QColor> &backgrounds)
{
    // Beyond this share of white or black a coloured mark no longer looks like its colour.
    constexpr double kMostWashed = 0.45;
    if (backgrounds.isEmpty())
        return {colour, QColor()};
    double moved = 0;
    const QColor ink = readableVersion(colour, backgrounds, &moved);
    if (moved <= kMostWashed)
        return {ink, QColor()};
    // A band of the background moved away from where the ink had to go.
    double average = 0;
    for (const QColor &background : backgrounds)
        average += luminance(background);
    average /= backgrounds.size();
    const QColor &middle = backgrounds.at(backgrounds.size() / 2);
    // The band is the middle background moved 60% toward black when the ink is brighter than the
    // backgrounds' average, and toward white otherwise. The colour is then fitted to the band
    // alone.
    const QColor band = mix(middle, luminance(ink) > average ? QColor(Qt::black) : QColor(Qt::white), 0.6);
    return {readableVersion(colour, {band}), band};
}
