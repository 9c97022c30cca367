// The transformations of the current text: removing white space, 乱序 and 词组乱序.
#pragma once

#include <QString>

class RandomSource;

/// Pure text transformations behind `qcSlot`, `lxSlot` and `czlxSlot` (and the publisher's 乱序).
class TextShuffle
{
public:
    /// 去除空格: trims, collapses runs of white space to one blank, then deletes every blank.
    static QString removeWhiteSpace(const QString &text);

    /// 乱序: for each position i from the front, swaps it with position r mod n (r drawn from random).
    /// Positions are characters: a surrogate pair moves as one, so no character is split in two.
    static QString shuffleCharacters(const QString &text, RandomSource &random);

    /// 词组乱序: cuts the phrase-segmented text at every single blank (empty pieces kept), shuffles the
    /// pieces Fisher–Yates from the front (j = i + r mod (n − i)) and joins them without separator.
    static QString shufflePhrases(const QString &segmented, RandomSource &random);
};
