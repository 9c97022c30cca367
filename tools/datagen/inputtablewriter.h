// Writes the built-in input method's table "mb/五笔.txt": one "code<TAB>candidate" line per entry.
#pragma once

#include "datagen/dictentry.h"

#include <QVector>

class QTextStream;

/// The input method lists the candidates of a code in file order, so the order carries the frequency.
class InputTableWriter
{
public:
    /// Codes keep the order in which the dictionary first names them; the candidates of one code follow
    /// each other, heaviest weight first, equal weights in dictionary order. Entries whose code holds
    /// white space or whose text holds a TAB or line break are left out (the table splits at TAB).
    static QVector<DictEntry> arrange(const QVector<DictEntry> &entries);

    /// Writes "code<TAB>candidate\n" per entry; returns the number of lines.
    static int write(const QVector<DictEntry> &entries, QTextStream &out);
};
