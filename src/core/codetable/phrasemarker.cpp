/*
 * Finds which code table phrases occur in the current text and records them as tags, the segmented
 * text and phrase codes. mark() picks two marker symbols absent from the displayed text, then
 * tries markIndexed and falls back to markByReplacement when the index cannot reproduce the
 * replacement result. Both fill the same PhraseMarks fields. Afterwards the tags' phrases are
 * indexed into a PhraseSet for PhraseColourer.
 */
#include "core/codetable/phrasemarker.h"

#include "core/codetable/codetable.h"
#include "core/codetable/replacementreplay.h"

#include <QHash>

const QString &PhraseMarker::markerSymbols()
{
    static const QString symbols = QStringLiteral("◆■●▲★○◎△☆▓▇☉⊕∏㊣▼▽▕▔◤◥◢◣¤∷∈∩≈∽∝∵∴╬≮≯〓〧〨⊿㏕");
    return symbols;
}

QChar PhraseMarker::freeMarker(const QString &text, QChar taken)
{
    // Symbols are tried in markerSymbols order, and the first one absent from text and different
    // from taken is returned.
    for (QChar symbol : markerSymbols()) {
        if (symbol != taken && !text.contains(symbol))
            return symbol;
    }
    return QLatin1Char(' ');
}

PhraseMarks PhraseMarker::mark(const CodeTable *table, const QString &displayed, const QString &whole,
                               Method method)
{
    PhraseMarks marks;
    marks.firstMarker = freeMarker(displayed);
    marks.segmented = whole;
    if (table && !displayed.isEmpty()) {
        // A failed indexed pass may have left tags and codes behind, so they are cleared before
        // the replacement pass.
        if (method == Method::Replacement || !markIndexed(*table, whole, marks)) {
            marks.tags.clear();
            marks.tagWords.clear();
            marks.phraseCodes.clear();
            marks.segmented = whole;
            markByReplacement(*table, whole, marks);
        }
    }
    // secondMarker differs from firstMarker whenever another free symbol exists; if none does,
    // both are spaces and the colourer's indexed pass refuses to run.
    marks.secondMarker = freeMarker(displayed, marks.firstMarker);
    QStringList phrases;
    phrases.reserve(marks.tags.size());
    for (const QString &tag : qAsConst(marks.tags))
        phrases.append(marks.tagWords.value(tag));
    // phrases follows tag order, so the colourer's tag number lines up with marks.tags.
    marks.phrases = std::make_shared<const PhraseSet>(phrases);
    return marks;
}

bool PhraseMarker::markIndexed(const CodeTable &table, const QString &whole, PhraseMarks &marks)
{
    const QChar m = marks.firstMarker;
    // Tags must be the only marker characters in the segmented text, or putting the phrases back
    // could also rewrite the text itself.
    if (whole.contains(m))
        return false;

    // As in the colourer, the replay reproduces the line-by-line replacement order over whole.
    ReplacementReplay replay(whole.size());
    table.forEachOccurrence(whole, [&](int pos, int len, const CodeTable::Entry &entry) {
        // Only entries with a positive markLine are offered, and that number is the order the
        // replay applies them in.
        if (entry.markLine > 0)
            replay.add(entry.markLine, pos, len);
    });
    const QVector<ReplacementReplay::Applied> applied = replay.run();
    // If nothing is replaced, marks stays empty and segmented stays equal to whole.
    if (applied.isEmpty())
        return true;

    // The search copy's filler "|" can join a later phrase with "|" once anything was replaced.
    const QVector<int> &pipes = table.pipePhraseLines();
    // A "|" phrase on a line after the first applied one could match the "|" filler that
    // markByReplacement leaves, which the index cannot see.
    if (!pipes.isEmpty() && pipes.last() > applied.first().order)
        return false;

    QHash<int, int> tagOfLine;
    for (const ReplacementReplay::Applied &a : applied) {
        const int line = a.order;
        const QString phrase = table.word(line).toString();
        // A phrase of digits alone may also match inside an earlier tag of the segmented text.
        bool digitsOnly = true;
        for (QChar c : phrase)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digitsOnly) {
            for (const QString &tag : qAsConst(marks.tags)) {
                if (tag.contains(phrase))
                    return false;
            }
        }
        const QString tag = m + QString::number(line) + m;
        tagOfLine.insert(line, marks.tags.size());
        marks.tags.append(tag);
        marks.tagWords.insert(tag, phrase);
        marks.phraseCodes.insert(phrase, table.code(line).toString());
    }

    QString segmented;
    segmented.reserve(whole.size() * 2);
    int at = 0;
    // The spaces around each occurrence match what markByReplacement leaves once its tags are
    // replaced by their phrases.
    for (const ReplacementReplay::Occurrence &o : replay.replaced()) {
        segmented.append(QStringView(whole).mid(at, o.position - at));
        segmented.append(QLatin1Char(' '));
        segmented.append(QStringView(whole).mid(o.position, o.length));
        segmented.append(QLatin1Char(' '));
        at = o.position + o.length;
    }
    segmented.append(QStringView(whole).mid(at));
    marks.segmented = segmented;
    return true;
}

void PhraseMarker::markByReplacement(const CodeTable &table, const QString &whole, PhraseMarks &marks)
{
    const QChar m = marks.firstMarker;
    QString search = whole;
    QString segmented = whole;
    for (int line = 1; line <= table.lineCount(); ++line) {
        const QStringView phraseView = table.word(line);
        // Single-unit words are never phrases, and a line whose word the text no longer holds gets
        // no tag.
        if (phraseView.size() < 2 || !search.contains(phraseView))
            continue;
        const QString phrase = phraseView.toString();
        const QString tag = m + QString::number(line) + m;
        marks.tags.append(tag);
        if (marks.phraseCodes.value(phrase).isEmpty())
            marks.phraseCodes.insert(phrase, table.code(line).toString());
        marks.tagWords.insert(tag, phrase);
        // Writing "|" into search hides the consumed characters from every later line, while
        // segmented keeps the tag for the later restore.
        search.replace(phrase, QStringLiteral("|"));
        segmented.replace(phrase, QLatin1Char(' ') + tag + QLatin1Char(' '));
    }
    // The fresh colouring that follows every marking with tags puts the phrases back.
    for (const QString &tag : qAsConst(marks.tags))
        segmented.replace(tag, marks.tagWords.value(tag));
    marks.segmented = segmented;
}
