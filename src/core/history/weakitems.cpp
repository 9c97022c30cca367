/*
 * Judges one session from its wrong characters and its commit timings. Wrong letters become missed
 * items first; then each timed stretch far slower per character than the session's median adds its
 * letters as a slow item. The typed_, wrong_ and missedSet_ that judge fills are what typedWell
 * later tests against.
 */
#include "core/history/weakitems.h"

#include <algorithm>

WeakItems WeakItems::judge(const QString &text, int typedLength, const QString &wrong,
                           const QVector<CommitTimeline::Stretch> &stretches, Options options)
{
    WeakItems result;
    // Only the typed prefix counts; a negative typedLength gives an empty text.
    result.typed_ = text.left(std::max(0, typedLength));
    for (const QChar c : wrong) {
        result.wrong_.insert(c);
        result.addMissed(QString(c));
    }

    QVector<double> perCharacter;
    for (const CommitTimeline::Stretch &s : stretches) {
        // A stretch counts only with a known time and a span that ends inside the typed text.
        if (s.ms >= 0 && s.length > 0 && s.from + s.length <= result.typed_.size())
            perCharacter.append(double(s.ms) / s.length);
    }
    if (perCharacter.size() < std::max(1, options.minTimed))
        return result;
    QVector<double> sorted = perCharacter;
    const auto middle = sorted.begin() + sorted.size() / 2;
    std::nth_element(sorted.begin(), middle, sorted.end());
    result.median_ = *middle;
    // For an even count the median averages the two middle values: times 10, 20, 30, 40 give 30 at
    // the middle and 20 as the largest of the lower half, so 25.
    if (sorted.size() % 2 == 0)
        result.median_ = (result.median_ + *std::max_element(sorted.begin(), middle)) / 2;
    // With the default factor 2.5, a median of 200 ms makes a stretch slow above 500 ms per
    // character.
    const double limit = result.median_ * options.slowFactor;
    for (const CommitTimeline::Stretch &s : stretches) {
        if (s.ms < 0 || s.length <= 0 || s.from + s.length > result.typed_.size())
            continue;
        if (double(s.ms) / s.length <= limit)
            continue;
        const QString item = result.typed_.mid(s.from, s.length);
        if (!isItem(item) || result.slow_.contains(item))
            continue;
        result.slow_.append(item);
        result.addMissed(item);
    }
    return result;
}

bool WeakItems::typedWell(const QString &item) const
{
    if (item.isEmpty() || missedSet_.contains(item) || !typed_.contains(item))
        return false;
    return std::none_of(item.begin(), item.end(), [this](QChar c) { return wrong_.contains(c); });
}

bool WeakItems::isItem(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

void WeakItems::addMissed(const QString &item)
{
    if (!isItem(item) || missedSet_.contains(item))
        return;
    missedSet_.insert(item);
    missed_.append(item);
}
