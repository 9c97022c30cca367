// The code hint: the next character to type and its code.
#pragma once

#include <QString>

class CodeTable;

/// Builds the rich text of the code hint label from the code map.
class CodeHint
{
public:
    /// The label's fixed part.
    static QString label() { return QStringLiteral("编码提示: "); }

    /// The character hint: the reference character at typedLength (UTF-16 index), a space and its code
    /// in bold in colour; empty when typedLength is not before the end or the character has no code.
    static QString characterHint(const CodeTable *table, const QString &reference, int typedLength,
                                 const QString &colour);

    /// "编码提示: " + characterHint + phraseHint.
    static QString text(const QString &characterHint, const QString &phraseHint)
    {
        return label() + characterHint + phraseHint;
    }
};
