/*
 * Wraps the marked phrases of a text in font tags whose colours alternate, using the state
 * PhraseMarker left behind. The indexed pass finds the occurrences once through PhraseSet and
 * ReplacementReplay. The replacement pass is used when the indexed one cannot be exact: it puts
 * tags into the text, splits on the second marker and restores the phrases. Both passes keep the
 * alternation going across calls through occurrenceCount. After colouring, the first coloured
 * phrase and its code become the phrase hint.
 */
#include "core/codetable/phrasecolourer.h"

#include "core/codetable/replacementreplay.h"

#include <QRegularExpression>

namespace
{

const QString kOpen = QStringLiteral("<font color='");
const QString kClose = QStringLiteral("</font>");

// Occurrence 0 gets colourOne, 1 gets colourTwo, 2 gets colourOne again, and so on.
QString colourAt(const PhraseColourer::Options &options, int index)
{
    return index % 2 == 0 ? options.colourOne : options.colourTwo;
}

} // namespace

void PhraseColourer::colourPhrases(PhraseMarks &marks, QString &text, bool fresh, const Options &options,
                                   QString &phraseHint, Method method)
{
    if (!options.marking || marks.tags.isEmpty())
        return;
    // A tournament text shows no colours and no hint; the segmented text already holds the phrases.
    if (options.tournament)
        return;
    // The indexed pass returns false without touching text when it cannot be exact, and the
    // replacement pass then does the work.
    if (method == Method::Replacement || !colourIndexed(marks, text, fresh, options))
        colourByReplacement(marks, text, fresh, options);
    setPhraseHint(marks, text, options, phraseHint);
}

bool PhraseColourer::colourIndexed(PhraseMarks &marks, QString &text, bool fresh, const Options &options)
{
    const QChar m1 = marks.firstMarker;
    const QChar m2 = marks.secondMarker;
    // The single pass is exact when no phrase can match inside the markup of another one and the
    // markers occur nowhere but in the markup.
    if (!marks.phrases || m1 == m2 || text.contains(m1) || text.contains(m2) ||
        options.colourOne.contains(m1) || options.colourTwo.contains(m1))
        return false;
    // If any phrase contains a markup character, the replacement pass could match inside markup it
    // inserted earlier, so the one pass would no longer match its result.
    const QString markupChars = kOpen + kClose + QStringLiteral("'>0123456789") + m1 + m2;
    if (marks.phrases->anyPhraseContains(markupChars))
        return false;

    ReplacementReplay replay(text.size());
    // The replay applies the tags in order, so an earlier tag consumes the characters a later one
    // would have matched, just as the replacement passes do.
    marks.phrases->forEachOccurrence(text, [&](int pos, int len, int tag) { replay.add(tag, pos, len); });
    replay.run();
    const QVector<ReplacementReplay::Occurrence> &found = replay.replaced();
    const int v = found.size();
    int offset = 0;
    if (fresh)
        marks.occurrenceCount = v;
    else
        offset = marks.occurrenceCount - v;

    QString out;
    out.reserve(text.size() + v * (kOpen.size() + kClose.size() + 12));
    int at = 0;
    for (int k = 0; k < v; ++k) {
        const ReplacementReplay::Occurrence &o = found.at(k);
        out.append(QStringView(text).mid(at, o.position - at));
        out.append(kOpen);
        out.append(colourAt(options, offset + k));
        out.append(QStringLiteral("'>"));
        out.append(QStringView(text).mid(o.position, o.length));
        out.append(kClose);
        at = o.position + o.length;
    }
    out.append(QStringView(text).mid(at));
    text = out;
    return true;
}

void PhraseColourer::colourByReplacement(PhraseMarks &marks, QString &text, bool fresh,
                                         const Options &options)
{
    const QChar m2 = marks.secondMarker;
    for (const QString &tag : qAsConst(marks.tags))
        text.replace(marks.tagWords.value(tag), kOpen + m2 + QStringLiteral("'>") + tag + kClose);
    // Every placeholder leaves one extra piece, so the number of pieces minus one is the number of
    // occurrences.
    const QStringList pieces = text.split(m2);
    const int v = pieces.size() - 1;
    int offset = 0;
    if (fresh)
        marks.occurrenceCount = v;
    else
        offset = marks.occurrenceCount - v;
    QString joined = pieces.first();
    for (int k = 0; k < v; ++k)
        joined += colourAt(options, offset + k) + pieces.at(k + 1);
    // The tags are replaced with their phrases only after the colours are in place.
    for (const QString &tag : qAsConst(marks.tags))
        joined.replace(tag, marks.tagWords.value(tag));
    text = joined;
}

void PhraseColourer::setPhraseHint(const PhraseMarks &marks, const QString &text, const Options &options,
                                   QString &phraseHint)
{
    if (!options.codeHint || options.freeMode)
        return;
    phraseHint.clear();
    // When the text does not begin with a coloured phrase there is no hint, and it stays cleared.
    if (!text.startsWith(QStringLiteral("<font color")))
        return;
    // The space inside "font color" keeps the match within the first phrase.
    static const QRegularExpression first(QStringLiteral("^<font color='\\S+'>(\\S+)</font>.*"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = first.match(text);
    if (!match.hasMatch())
        return;
    const QString phrase = match.captured(1);
    // A phrase with no recorded code gets an empty code in the hint.
    phraseHint = QStringLiteral("&nbsp;&nbsp;") + phrase + QLatin1Char(' ') + kOpen + options.hintColour +
                 QStringLiteral("';><b>") + marks.phraseCodes.value(phrase) + QStringLiteral("</b></font>");
}
