// One entry of a Rime dictionary: a word, one of its codes and the weight that orders candidates.
#pragma once

#include <QString>

/// A word with one code; a word with several codes appears in several entries.
struct DictEntry {
    QString text;
    QString code;
    /// Larger is more frequent; 0 when the dictionary gives none.
    double weight = 0;
};
