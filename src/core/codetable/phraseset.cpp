#include "core/codetable/phraseset.h"

PhraseSet::PhraseSet(const QStringList &phrases)
    : phrases_(phrases)
{
    index_.reserve(phrases_.size() * 3);
    for (int i = 0; i < phrases_.size(); ++i)
        index_.insert(phrases_.at(i), i);
}

bool PhraseSet::anyPhraseContains(const QString &chars) const
{
    for (const QString &phrase : phrases_) {
        for (QChar c : phrase) {
            if (chars.contains(c))
                return true;
        }
    }
    return false;
}
