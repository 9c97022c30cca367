// The rich text of the reference page: typed part, wrong characters, untyped rest.
#pragma once

#include <QChar>
#include <QPair>
#include <QString>

#include <functional>

/// Builds the markup that colours the reference page against the typed text (positional comparison).
class ReferenceMarkup
{
public:
    struct Input {
        QString reference; ///< plain text of the reference page
        QString typed;     ///< plain text of the typing area
        QChar blankPlaceholder;
        QChar lessThanPlaceholder;
        QString typedColour;     ///< `Rc`
        QString wrongColour;     ///< `Wc`
        bool hideErrors = false; ///< blind mode before the whole text was typed
        /// Phrase colouring of the untyped rest; identity when empty.
        std::function<QString(const QString &)> colourUntyped;
    };

    /// The markup: typed characters inside one `Rc` span, each wrong one in its own `Wc` span, then the
    /// untyped rest; blanks become "&nbsp;" and "<" becomes "&lt;".
    static QString build(const Input &input);

    /// The look-ahead characters [from, to) to underline in red, or from == to when there are none:
    /// the characters from pageSize to the end of a page that is longer than pageSize, unless the whole
    /// text is not longer than pageSize.
    static QPair<int, int> lookAheadRange(int pageSize, int referenceLength, int totalLength);
};
