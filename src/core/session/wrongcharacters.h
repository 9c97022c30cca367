// The wrong characters of a finished session, compared position by position over the whole text.
#pragma once

#include <QString>

/// Expected and typed characters at every position where the typed text differs from the reference.
struct WrongCharacters {
    QString expected; ///< reference characters at wrong positions, in position order
    QString typed;    ///< the characters typed there
    int count = 0;    ///< wrong positions; a position never typed counts as well

    /// Compares typed with reference over the whole reference.
    static WrongCharacters compare(const QString &reference, const QString &typed);

    /// Listen-and-type: how many characters of reference occur nowhere in typed.
    static int missing(const QString &reference, const QString &typed);
};
