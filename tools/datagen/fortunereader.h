// Reads a fortune file (fortunes-zh): entries separated by lines holding only "%".
#pragma once

#include <QStringList>

class QIODevice;
class QTextStream;

/// Splits a fortune file into its entries and removes the terminal colour escapes the Chinese files carry.
class FortuneReader
{
public:
    /// Entries in file order, their lines joined by "\n", without the escapes (ESC "[" parameters and a
    /// final letter, and any stray ESC). A separator line is "%" with optional trailing white space.
    /// Entries that are only white space are dropped.
    static QStringList read(QTextStream &in);

    /// Same, reading the device as UTF-8.
    static QStringList read(QIODevice &device);

    /// The text without terminal escapes.
    static QString stripEscapes(QString text);
};
