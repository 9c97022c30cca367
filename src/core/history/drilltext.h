// The practice text of the weak characters and words due today.
#pragma once

#include "core/history/drillitem.h"

#include <QHash>
#include <QString>
#include <QVector>

class CodeTable;
class RandomSource;

/// Builds the text of a drill: each due item a few times, a character once inside a word of the
/// code table when one holds it, the pieces shuffled. Items are taken in the order given (the most
/// urgent first) until the text would grow past the length limit; the first item always fits.
class DrillText
{
public:
    struct Options {
        int repeats = 3;     ///< pieces per item
        int maxLength = 300; ///< characters of text, about a page and a half
    };

    /// The title the drill's text is loaded under.
    static const QString title;

    /// The text for items; contextWords maps a character to a word that holds it (may be empty).
    static QString build(const QVector<DrillItem> &items, RandomSource &random,
                         const QHash<QChar, QString> &contextWords, Options options);
    static QString build(const QVector<DrillItem> &items, RandomSource &random,
                         const QHash<QChar, QString> &contextWords = {})
    {
        return build(items, random, contextWords, Options());
    }

    /// For every character among items, the first word of table (two to four letters) that holds
    /// it. One pass over the table, when a drill starts; never on a keystroke.
    static QHash<QChar, QString> contextWords(const QVector<DrillItem> &items, const CodeTable &table);

    /// A uniform number in [0, bound) without the bias of a plain modulo.
    static quint32 uniform(RandomSource &random, quint32 bound);
};
