// Code lookup over a parsed code table: the codes of a whole text and the code of one character.
#pragma once

#include "core/codetable/codetable.h"

#include <QString>

/// Lookups behind the code lookup and split-diagram windows. They work on a table parsed once
/// (CodeTableCache), never on the file.
class CodeLookup
{
public:
    /// The two renderings of a looked-up text.
    struct Result {
        QString codes;         ///< every table word replaced by its code and one space
        QString wordsAndCodes; ///< every table word followed by its code and one space
    };

    /// Replaces the words of text in table line order: each line replaces all occurrences of its word
    /// in the parts of the text no earlier line replaced, so an earlier line consumes its occurrences
    /// before later lines see them, and no word matches inside an inserted code. Lines without a word
    /// and a code separated by whitespace, and lines with an empty word, are skipped.
    static Result lookupText(const CodeTable &table, const QString &text);

    /// The code of a single character.
    struct CharCode {
        bool ok = true; ///< false when a line before the match does not split into exactly two fields
        QString code;   ///< empty when no line has the character
    };

    /// Reads the table in line order: a line that does not split at whitespace into exactly two fields
    /// stops the search with ok false; the first line whose word is character gives its code.
    static CharCode lookupCharacter(const CodeTable &table, const QString &character);
};
