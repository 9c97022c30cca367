// The theoretical code length: keys per character when every table word of a text is typed by its code.
#pragma once

#include <QString>

class CodeTable;

/// Replaces the words of the code table by their codes, one well-formed line after the other in file
/// order (a later line only sees what earlier ones left), and divides the lengths.
class TheoreticalCodeLength
{
public:
    enum class Method {
        Indexed,    ///< index look-ups, falling back to Replacement where they cannot be exact
        Replacement ///< one replacement pass per line of the table
    };

    struct Result {
        /// The last line with whitespace splits into exactly two fields.
        bool wellFormed = false;
        /// UTF-16 units of the text after the replacements.
        int codedLength = 0;
        /// UTF-16 units of the text.
        int textLength = 0;
    };

    /// Computes the replacement result of text; table may be null (nothing replaced, not well-formed).
    static Result compute(const CodeTable *table, const QString &text, Method method = Method::Indexed);

    /// The button caption: "理论码长:" followed by the coded length over the text length in fixed
    /// notation with two decimals when well-formed, else "理论码长:" alone. Empty text: empty caption
    /// (the button keeps its caption).
    static QString caption(const Result &result);

    /// The caption's fixed part.
    static QString label() { return QStringLiteral("理论码长:"); }

private:
    static bool computeIndexed(const CodeTable &table, const QString &text, Result &result);
    static void computeByReplacement(const CodeTable &table, const QString &text, Result &result);
};
