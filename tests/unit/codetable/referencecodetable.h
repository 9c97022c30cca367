// The straightforward code table algorithms, kept as the oracle for the indexed ones: every pass
// rewinds the table stream, reads every line and splits it with a regular expression.
#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

namespace reference
{

// Built once on first use. With Unicode properties, \s+ also matches non-ASCII whitespace, so any
// run of spaces, tabs or such characters splits fields.
inline const QRegularExpression &whitespaceRun()
{
    static const QRegularExpression re(QStringLiteral("\\s+"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

inline const QRegularExpression &whitespace()
{
    // A single match is enough to decide whether a line has any separator at all.
    static const QRegularExpression re(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

/// One line of the table with its 1-based number.
struct Line {
    int number = 0;
    QString text;
};

/// Rewinds the table stream and reads every line.
inline QVector<Line> readLines(QTextStream &table)
{
    QVector<Line> lines;
    table.seek(0);
    int number = 0;
    while (!table.atEnd())
        lines.append(Line{++number, table.readLine()});
    return lines;
}

/// The code map: word -> first non-empty code of a well-formed line.
inline QHash<QString, QString> codeMap(QTextStream &table)
{
    QHash<QString, QString> map;
    table.seek(0);
    while (!table.atEnd()) {
        const QString line = table.readLine();
        // A line without whitespace has no code and is skipped.
        if (!line.contains(whitespace()))
            continue;
        const QStringList fields = line.split(whitespaceRun());
        // Only lines that split into exactly two fields count. "工 a\r" splits into "工", "a" and an
        // empty field, so a trailing space or carriage return drops the line. The empty check lets
        // the first code of a word win.
        if (fields.size() == 2 && map.value(fields.at(0)).isEmpty())
            map.insert(fields.at(0), fields.at(1));
    }
    return map;
}

// first wraps the line number into a tag, and second is the placeholder that colour() splits on.
// tagWords maps tag to phrase, phraseCodes maps phrase to first code, and count holds the phrase
// count of the last fresh colouring.
struct Marks {
    QChar first = QLatin1Char(' ');
    QChar second = QLatin1Char(' ');
    QStringList tags;
    QHash<QString, QString> tagWords;
    QHash<QString, QString> phraseCodes;
    QString segmented;
    int count = 0;
};

inline QChar freeMarker(const QString &text, QChar taken = QChar())
{
    // Returns the first listed symbol that is absent from the text and differs from taken, or a
    // space when every symbol is used.
    const QString symbols = QStringLiteral("◆■●▲★○◎△☆▓▇☉⊕∏㊣▼▽▕▔◤◥◢◣¤∷∈∩≈∽∝∵∴╬≮≯〓〧〨⊿㏕");
    for (QChar s : symbols) {
        if (s != taken && !text.contains(s))
            return s;
    }
    return QLatin1Char(' ');
}

/// Phrase marking over lines in file order; the segmented text still holds the tags.
inline Marks mark(const QVector<Line> &lines, const QString &displayed, const QString &whole)
{
    Marks m;
    m.first = freeMarker(displayed);
    m.segmented = whole;
    QString search = whole;
    // With no displayed text nothing is marked, but both markers are still chosen.
    if (!displayed.isEmpty()) {
        for (const Line &entry : lines) {
            const QString &line = entry.text;
            const int number = entry.number;
            QString phrase;
            QString code;
            // A line without whitespace is a phrase with an empty code.
            if (!line.contains(whitespace())) {
                phrase = line;
            } else {
                const QStringList fields = line.split(whitespaceRun());
                if (fields.size() < 2)
                    continue;
                phrase = fields.at(0);
                code = fields.at(1);
            }
            // Single characters are skipped. Because matched phrases are replaced by "|" in
            // search, a later line cannot match characters an earlier line already took, so file
            // order decides overlaps.
            if (phrase.size() < 2 || !search.contains(phrase))
                continue;
            const QString tag = m.first + QString::number(number) + m.first;
            m.tags.append(tag);
            if (m.phraseCodes.value(phrase).isEmpty())
                m.phraseCodes.insert(phrase, code);
            m.tagWords.insert(tag, phrase);
            search.replace(phrase, QStringLiteral("|"));
            // The spaces keep the tag apart from the neighbouring text in the segmented form.
            m.segmented.replace(phrase, QLatin1Char(' ') + tag + QLatin1Char(' '));
        }
    }
    // Chosen only after marking, distinct from first and absent from the displayed text, so
    // splitting on it finds only the inserted markup.
    m.second = freeMarker(displayed, m.first);
    return m;
}

/// Phrase marking with a rewind of the table stream.
inline Marks mark(QTextStream &table, const QString &displayed, const QString &whole)
{
    return mark(readLines(table), displayed, whole);
}

struct ColourOptions {
    QString one = QStringLiteral("#0000ff");
    QString two = QStringLiteral("#FFC125");
    QString hintColour = QStringLiteral("#FF3030");
    bool hintOn = true;
    bool freeMode = false;
    bool tournament = false;
};

/// Phrase colouring (with `Czbj` on).
inline void colour(Marks &m, QString &text, bool fresh, const ColourOptions &o, QString &hint)
{
    if (m.tags.isEmpty())
        return;
    if (o.tournament) {
        // In tournament mode the text gets no colours, and only a fresh pass puts the phrases back
        // into segmented.
        if (fresh) {
            for (const QString &tag : qAsConst(m.tags))
                m.segmented.replace(tag, m.tagWords.value(tag));
        }
        return;
    }
    for (const QString &tag : qAsConst(m.tags)) {
        QString markup = QStringLiteral("<font color='");
        markup.append(m.second).append(QStringLiteral("'>")).append(tag).append(QStringLiteral("</font>"));
        // The font colour is the second marker for now, so each coloured phrase adds exactly one
        // marker to split on.
        text.replace(m.tagWords.value(tag), markup);
    }
    const QStringList pieces = text.split(m.second);
    // v is the number of coloured phrases left in text. A fresh pass stores it. A later, shorter
    // text uses count - v as offset, so with count 5 and v 3 the first remaining phrase gets
    // colour one (2 % 2 == 0), as it did in the full text.
    const int v = pieces.size() - 1;
    int offset = 0;
    if (fresh)
        m.count = v;
    else
        offset = m.count - v;
    QString joined = pieces.at(0);
    for (int k = 0; k < v; ++k)
        joined += ((offset + k) % 2 == 0 ? o.one : o.two) + pieces.at(k + 1);
    text = joined;
    // The tags inside the markup are turned back into their phrases. On a fresh pass segmented
    // loses its tags too.
    for (const QString &tag : qAsConst(m.tags)) {
        text.replace(tag, m.tagWords.value(tag));
        if (fresh)
            m.segmented.replace(tag, m.tagWords.value(tag));
    }
    if (o.hintOn && !o.freeMode) {
        hint.clear();
        // The hint is built from the first phrase only when the text opens with a coloured phrase,
        // and it shows that phrase and its first code in the hint colour.
        if (text.startsWith(QStringLiteral("<font color"))) {
            const QRegularExpression first(QStringLiteral("^<font color='\\S+'>(\\S+)</font>.*"),
                                           QRegularExpression::UseUnicodePropertiesOption);
            const QRegularExpressionMatch match = first.match(text);
            if (match.hasMatch())
                hint = QStringLiteral("&nbsp;&nbsp;") + match.captured(1) + QStringLiteral(" <font color='") +
                       o.hintColour + QStringLiteral("';><b>") + m.phraseCodes.value(match.captured(1)) +
                       QStringLiteral("</b></font>");
        }
    }
}

struct CodeLength {
    bool wellFormed = false;
    int coded = 0;
};

/// The replacement passes of the theoretical code length over lines in file order.
inline CodeLength codeLength(const QVector<Line> &lines, const QString &text)
{
    // Each two-field word not containing "_" is replaced by its code, in file order, and the coded
    // length is the size of what remains.
    QString work = text;
    bool wellFormed = false;
    for (const Line &entry : lines) {
        const QString &line = entry.text;
        if (!line.contains(whitespace()))
            continue;
        const QStringList fields = line.split(whitespaceRun());
        if (fields.size() == 2) {
            wellFormed = true;
            if (!fields.at(0).contains(QLatin1Char('_')) && work.contains(fields.at(0)))
                work.replace(fields.at(0), fields.at(1));
        } else {
            // wellFormed is overwritten by every line with whitespace, so only the last such line
            // decides it.
            wellFormed = false;
        }
    }
    return CodeLength{wellFormed, int(work.size())};
}

/// The theoretical code length caption of a non-empty text.
inline QString codeLengthCaption(QTextStream &table, const QString &text)
{
    const CodeLength result = codeLength(readLines(table), text);
    if (!result.wellFormed)
        return QStringLiteral("理论码长:");
    // A 3-character text coded into 6 characters gives "2.00". A malformed last line leaves the
    // caption without a number.
    return QStringLiteral("理论码长:") + QString::number(double(result.coded) / text.size(), 'f', 2);
}

} // namespace reference
