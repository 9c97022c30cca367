// Phrase colouring: the marked phrases of a text in two alternating colours, and the phrase hint.
#pragma once

#include "core/codetable/phrasemarks.h"

#include <QString>

/// Turns plain text into rich text with the marked phrases coloured. Reads only the mark state, never
/// the code table, so it is cheap enough for every key.
class PhraseColourer
{
public:
    struct Options {
        bool marking = false;  ///< `Czbj`
        QString colourOne;     ///< `Bjone`
        QString colourTwo;     ///< `Bjtwo`
        bool codeHint = false; ///< `BianMa2`
        QString hintColour;    ///< `Bmcolor`
        bool freeMode = false;
        bool tournament = false; ///< segment 100000 with the certified flag
    };

    enum class Method {
        Indexed,    ///< one pass over the text, falling back to Replacement where it cannot be exact
        Replacement ///< one replacement pass per tag
    };

    /// `colourPhrases`: colours text in place. fresh (the displayed text right after a marking) sets the
    /// occurrence count; otherwise text is the untyped rest and the occurrences already typed keep
    /// the colour order. Sets or clears phraseHint when the code hint is on outside free mode.
    static void colourPhrases(PhraseMarks &marks, QString &text, bool fresh, const Options &options,
                              QString &phraseHint, Method method = Method::Indexed);

private:
    static bool colourIndexed(PhraseMarks &marks, QString &text, bool fresh, const Options &options);
    static void colourByReplacement(PhraseMarks &marks, QString &text, bool fresh, const Options &options);
    static void setPhraseHint(const PhraseMarks &marks, const QString &text, const Options &options,
                              QString &phraseHint);
};
