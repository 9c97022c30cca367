// The theoretical code length of one text under every code table of a folder.
#pragma once

#include "core/codetable/theoreticalcodelength.h"

#include <QString>
#include <QVector>

class CodeTableCache;

/// Lets a typist see what another code table would give him on the same text. Each table is parsed
/// once through the shared cache; a comparison then costs one index walk per table.
class CodeLengthComparison
{
public:
    struct Row {
        QString table; ///< file name inside the folder
        bool opened = false;
        TheoreticalCodeLength::Result result;
        /// Keys per character; 0 when the table could not be opened or is malformed.
        double value() const
        {
            return opened && result.wellFormed && result.textLength > 0
                       ? double(result.codedLength) / result.textLength
                       : 0.0;
        }
    };

    /// One row per "*.txt" of folder, by name.
    static QVector<Row> compute(CodeTableCache &cache, const QString &folder, const QString &text);
};
