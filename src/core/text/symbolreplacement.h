// The punctuation replacement applied to installed texts when `Tihuan` is on.
#pragma once

#include <QPair>
#include <QString>
#include <QVector>

/// The ordered table of 202 literal replacements: full-width to half-width (36 pairs), English to
/// Chinese punctuation (10), and letters keeping English comma, full stop and apostrophe (156).
class SymbolReplacement
{
public:
    using Pair = QPair<QString, QString>;

    /// The table in the order it is applied; later pairs see the output of earlier ones.
    static const QVector<Pair> &pairs();

    /// `replaceSymbols`: the same result as replacing every occurrence of each pair in turn, in one
    /// pass over text.
    static void replaceSymbols(QString &text);

    /// replaceSymbols on a copy.
    static QString replaced(const QString &text);
};
