// The phrases of one marking, indexed for the colouring that runs on every key.
#pragma once

#include "core/codetable/wordindex.h"

#include <QSet>
#include <QStringList>

/// The marked phrases in tag order with an index over them, so colouring a page costs per page
/// character and never reads the code table. Immutable; shared by the copies of a marking.
class PhraseSet
{
public:
    explicit PhraseSet(const QStringList &phrases);
    PhraseSet(const PhraseSet &) = delete;
    PhraseSet &operator=(const PhraseSet &) = delete;

    /// The phrases in tag order (a phrase may repeat).
    const QStringList &phrases() const { return phrases_; }
    /// True when some phrase contains one of chars; costs per character of chars.
    bool anyPhraseContains(const QString &chars) const;

    /// Calls found(position, length, tagIndex) for every occurrence of a phrase in text; tagIndex is
    /// the first tag of that phrase.
    template <typename Found> void forEachOccurrence(QStringView text, Found found) const
    {
        index_.forEachOccurrence(text, found);
    }

private:
    QStringList phrases_;
    /// The phrases one after the other: the index's keys point into it.
    QString pool_;
    WordIndex index_;
    QSet<QChar> chars_;
};
