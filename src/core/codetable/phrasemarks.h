// The state one phrase marking leaves behind for colouring, the phrase hint and the phrase shuffle.
#pragma once

#include "core/codetable/phraseset.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

/// Phrase mark state, rebuilt from scratch by every marking and otherwise only read (the occurrence
/// count changes at a fresh colouring).
struct PhraseMarks {
    /// Delimits the phrase tags.
    QChar firstMarker = QLatin1Char(' ');
    /// Placeholder for the colours while colouring.
    QChar secondMarker = QLatin1Char(' ');
    /// Phrase tags (first marker, 1-based line number, first marker) in code table line order.
    QStringList tags;
    /// Tag -> phrase.
    QHash<QString, QString> tagWords;
    /// Phrase -> code; the first non-empty code of a phrase wins.
    QHash<QString, QString> phraseCodes;
    /// The whole current text with every marked phrase occurrence between two spaces (as it stands
    /// once the fresh colouring has put the phrases back in place of their tags).
    QString segmented;
    /// Marked occurrences in the displayed text at the last fresh colouring.
    int occurrenceCount = 0;
    /// The phrases of the tags, in tag order, indexed for colouring.
    std::shared_ptr<const PhraseSet> phrases;
};
