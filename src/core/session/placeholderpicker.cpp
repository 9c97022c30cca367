/*
 * Builds a pool of distinct rare symbols and reshuffles it for each text until neither of its
 * first two entries occurs there; those two then take the place of blanks and "<".
 */
#include "core/session/placeholderpicker.h"

#include "core/session/randomsource.h"

QVector<QChar> PlaceholderPicker::pool()
{
    // The counts add up to kPoolSize (128+112+96+32+99 = 467), so the reserve fits exactly.
    static const struct {
        ushort first;
        int count;
    } ranges[] = {
        {0x2500, 128}, // box drawing
        {0x2190, 112}, // arrows
        {0x25A0, 96},  // geometric shapes
        {0x2580, 32},  // block elements
        {0x2300, 99},  // miscellaneous technical
    };
    QVector<QChar> symbols;
    symbols.reserve(kPoolSize);
    for (const auto &range : ranges) {
        for (int i = 0; i < range.count; ++i)
            symbols << QChar(ushort(range.first + i));
    }
    return symbols;
}

PlaceholderPicker::PlaceholderPicker()
    : pool_(pool())
    , blank_(pool_.at(0))
    , lessThan_(pool_.at(1))
{
}

void PlaceholderPicker::choose(const QString &text, RandomSource &random)
{
    // The count restarts for each text, so attempts() reports only this choice.
    attempts_ = 0;
    do {
        for (int i = 0; i < kPoolSize; ++i)
            std::swap(pool_[i], pool_[int(random.next() % kPoolSize)]);
        blank_ = pool_.at(0);
        lessThan_ = pool_.at(1);
        ++attempts_;
    } while ((text.contains(blank_) || text.contains(lessThan_)) && attempts_ < kMaxAttempts);
}
