// The common characters of the split-diagram window: the hanzi of GB 2312.
#pragma once

#include <QString>

/// The GB 2312 hanzi, levels 1 and 2 (rows 16 to 87), in code order: 6763 characters from 啊 to 齄.
class GbCharacters
{
public:
    /// All of them as one string without separators; empty when Qt has no GB 2312 codec. Code points
    /// that GB 2312 leaves free (row 55 ends at 0xD7F9) are skipped.
    static QString hanzi();
};
