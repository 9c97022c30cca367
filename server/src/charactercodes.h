// The codes of single characters, read from a code table ("word TAB code" per line).
#pragma once

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

/// Only one-character words are kept; a character's codes stay in file order (a table lists
/// the preferred short codes first).
class CharacterCodes
{
public:
    /// Reads UTF-8 lines "word TAB code"; lines without a TAB, multi-character words and empty
    /// codes are skipped. Returns the number of characters known afterwards.
    int load(QIODevice &table);
    bool loadFile(const QString &path);

    /// Every code of `character` in file order; empty when unknown.
    QStringList codes(const QString &character) const { return m_codes.value(character); }
    /// The full code: the longest one, the first of that length in file order.
    QString fullCode(const QString &character) const;
    bool isEmpty() const { return m_codes.isEmpty(); }

private:
    QHash<QString, QStringList> m_codes;
};
