// Writes the code table "编码文件/86.txt": one "word<TAB>code" line per dictionary entry.
#pragma once

#include "datagen/dictentry.h"

#include <QVector>

class QTextStream;

/// The code table read by the code hint, phrase marking and the theoretical code length. Those services
/// take the first line of a word as its code and apply lines in file order, so the order is part of the
/// format.
class CodeTableWriter
{
public:
    /// The entries to write. Each word's codes are put shortest first (equal lengths in dictionary order)
    /// into the places the word's entries hold, so every other line keeps its place. Left out: codes
    /// starting with "z" (the dictionary's symbol lookup, not a way to type a word; punctuation would cost
    /// four keys) and words holding white space (the table splits lines at white space).
    static QVector<DictEntry> arrange(const QVector<DictEntry> &entries);

    /// True when the entry belongs in the code table (see arrange).
    static bool accepts(const DictEntry &entry);

    /// Writes "word<TAB>code\n" per entry; returns the number of lines.
    static int write(const QVector<DictEntry> &entries, QTextStream &out);
};
