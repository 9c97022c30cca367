// Phrase marking: which code table phrases the current text holds, in code table order.
#pragma once

#include "core/codetable/phrasemarks.h"

#include <QString>

class CodeTable;

/// Finds the code table's phrases (two or more units) in the current text. The result is defined by
/// replacing the phrases one code table line after the other, every occurrence at once, so that an
/// earlier line consumes the characters a later one would need; the index reproduces exactly that.
class PhraseMarker
{
public:
    /// The forty private delimiter symbols, in order of preference.
    static const QString &markerSymbols();

    enum class Method {
        Indexed,    ///< index look-ups, falling back to Replacement where they cannot be exact
        Replacement ///< the replacement passes over every line of the table
    };

    /// Marks the phrases of whole (the whole current text); displayed (the reference area's plain text)
    /// chooses the markers, and an empty one marks nothing. table may be null (no phrases).
    static PhraseMarks mark(const CodeTable *table, const QString &displayed, const QString &whole,
                            Method method = Method::Indexed);

    /// The first marker symbol that does not occur in text and differs from taken; a space if none.
    static QChar freeMarker(const QString &text, QChar taken = QChar());

private:
    static bool markIndexed(const CodeTable &table, const QString &whole, PhraseMarks &marks);
    static void markByReplacement(const CodeTable &table, const QString &whole, PhraseMarks &marks);
};
