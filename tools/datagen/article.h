// One article taken from a fortune entry.
#pragma once

#include <QString>

/// A poem or prose text with its title and author, ready to be written as "文章/<title>.txt".
struct Article {
    QString title;
    /// Empty when the entry names none.
    QString author;
    /// The text to type, on one line.
    QString text;
};
