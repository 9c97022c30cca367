/*
 * Renders the reference page as rich text, coloured by a character-by-character comparison with
 * the typed text, and picks the look-ahead range of a page. Both are static functions that keep no
 * state.
 */
#include "core/session/referencemarkup.h"

#include <QPair>

#include <algorithm>

QString ReferenceMarkup::build(const Input &input)
{
    QString reference = input.reference;
    QString typed = input.typed;
    const int h = typed.size();
    const int r = reference.size();
    // Blanks and '<' become placeholders before any span is added. Only the text's own '<' later
    // turns into &lt;, while the span tags stay markup.
    for (QString *text : {&reference, &typed}) {
        text->replace(QLatin1Char(' '), input.blankPlaceholder);
        text->replace(QLatin1Char('<'), input.lessThanPlaceholder);
    }

    const QString wrongOpen = QStringLiteral("<span style='background-color:%1;'>").arg(input.wrongColour);
    QString typedPart;
    for (int i = 0; i < h && i < r; ++i) {
        if (reference.at(i) == typed.at(i) || input.hideErrors)
            typedPart += reference.at(i);
        else
            typedPart += wrongOpen + reference.at(i) + QStringLiteral("</span>");
    }
    QString markup = QStringLiteral("<span style='background-color:%1;float;'>").arg(input.typedColour) +
                     typedPart + QStringLiteral("</span>");
    // When the typed text is longer than the reference, no rest is added and the extra typed
    // characters never appear.
    if (r >= h) {
        const QString rest = reference.mid(h);
        markup += input.colourUntyped ? input.colourUntyped(rest) : rest;
    }
    markup.replace(input.blankPlaceholder, QStringLiteral("&nbsp;"));
    markup.replace(input.lessThanPlaceholder, QStringLiteral("&lt;"));
    return markup;
}

QPair<int, int> ReferenceMarkup::lookAheadRange(int pageSize, int referenceLength, int totalLength)
{
    // Example: pageSize 50, a page of 80 and a text of 200 give (50, 80); a 40-character text
    // gives (0, 0).
    if (pageSize < std::min(referenceLength, totalLength))
        return qMakePair(pageSize, referenceLength);
    return qMakePair(0, 0);
}
