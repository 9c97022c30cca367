/*
 * Builds a map from single characters to their codes out of tab-separated lines and skips every
 * other line. The longest code counts as a character's full code.
 */
#include "charactercodes.h"

#include <QFile>
#include <QTextStream>

int CharacterCodes::load(QIODevice &table)
{
    QTextStream in(&table);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        // A tab at index 0 would leave an empty word.
        if (tab <= 0)
            continue;
        const QString word = line.left(tab);
        const QString code = line.mid(tab + 1).trimmed();
        // One character may be a surrogate pair.
        const bool single = word.size() == 1 || (word.size() == 2 && word.at(0).isHighSurrogate());
        if (!single || code.isEmpty())
            continue;
        QStringList &list = m_codes[word];
        if (!list.contains(code))
            list.append(code);
    }
    // Counts the characters from every load so far, because m_codes is never cleared.
    return m_codes.size();
}

bool CharacterCodes::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    load(file);
    return true;
}

QString CharacterCodes::fullCode(const QString &character) const
{
    QString best;
    for (const QString &code : m_codes.value(character)) {
        // Only a strictly longer code replaces the current one, e.g. "a", "abcd", "abce" gives
        // "abcd".
        if (code.size() > best.size())
            best = code;
    }
    return best;
}
