// Reads the entries of a Rime dictionary file (*.dict.yaml).
#pragma once

#include "datagen/dictentry.h"

#include <QVector>

class QIODevice;
class QTextStream;

/// Parser of the Rime dictionary format: a YAML header ended by a line "...", then one entry per line with
/// tab-separated fields. The header's "columns:" list names the fields (default: text, code, weight).
class RimeDictReader
{
public:
    /// Entries in file order. Lines before "..." belong to the header; lines starting with "#" and empty
    /// lines are comments; a line without a text or a code is skipped. No "..." line means no entries.
    static QVector<DictEntry> read(QTextStream &in);

    /// Same, reading the device as UTF-8 (the format's encoding).
    static QVector<DictEntry> read(QIODevice &device);
};
