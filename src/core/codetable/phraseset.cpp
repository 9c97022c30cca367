/*
 * Joins the phrases into one pool so that each index key is a slice of it, and collects the pool's
 * characters for a quick containment test.
 */
#include "core/codetable/phraseset.h"

PhraseSet::PhraseSet(const QStringList &phrases)
    : phrases_(phrases)
    , pool_(phrases.join(QString()))
    , index_(pool_)
{
    int at = 0;
    for (int i = 0; i < phrases_.size(); ++i) {
        const int length = phrases_.at(i).size();
        // A repeated phrase keeps the value of its first insert, so its occurrences report its
        // first tag.
        index_.insert(QStringView(pool_).mid(at, length), i);
        at += length;
    }
    for (QChar c : qAsConst(pool_))
        chars_.insert(c);
}

bool PhraseSet::anyPhraseContains(const QString &chars) const
{
    for (QChar c : chars) {
        if (chars_.contains(c))
            return true;
    }
    return false;
}
