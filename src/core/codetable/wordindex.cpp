#include "core/codetable/wordindex.h"

int WordIndex::insert(QStringView word, int value)
{
    if (word.isEmpty())
        return -1;
    auto it = map_.find(word);
    if (it != map_.end()) {
        if (it.value() >= 0)
            return it.value();
        it.value() = value;
        return value;
    }
    map_.insert(word, value);
    // Every prefix of a stored key is stored too, so the walk can stop at the first unknown prefix.
    for (qsizetype len = word.size() - 1; len > 0; --len) {
        const QStringView prefix = word.left(len);
        if (map_.contains(prefix))
            break;
        map_.insert(prefix, -1);
    }
    return value;
}

int WordIndex::value(QStringView word) const
{
    return map_.value(word, -1);
}
