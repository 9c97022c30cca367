/*
 * Compares a typed text with its reference position by position, and counts the reference
 * characters that occur nowhere in the typed text.
 */
#include "core/session/wrongcharacters.h"

WrongCharacters WrongCharacters::compare(const QString &reference, const QString &typed)
{
    WrongCharacters wrong;
    for (int i = 0; i < reference.size(); ++i) {
        if (i < typed.size() && typed.at(i) == reference.at(i))
            continue;
        ++wrong.count;
        wrong.expected += reference.at(i);
        if (i < typed.size())
            wrong.typed += typed.at(i);
    }
    return wrong;
}

int WrongCharacters::missing(const QString &reference, const QString &typed)
{
    int count = 0;
    // Each occurrence counts on its own: reference "aab" with typed "b" gives 2.
    for (const QChar c : reference) {
        if (!typed.contains(c))
            ++count;
    }
    return count;
}
