#include "core/codetable/codelookup.h"

#include <QVector>

namespace
{
/// A stretch of the text: either untouched or one occurrence of a table word.
struct Piece {
    QString text;
    int line = 0; ///< the table line that replaced it; 0 while untouched
};

/// Splits every untouched piece at the leftmost non-overlapping occurrences of word.
void replaceAll(QVector<Piece> &pieces, const QString &word, int line)
{
    QVector<Piece> out;
    out.reserve(pieces.size());
    for (Piece &piece : pieces) {
        if (piece.line != 0 || !piece.text.contains(word)) {
            out.append(std::move(piece));
            continue;
        }
        int from = 0;
        for (int at = piece.text.indexOf(word); at >= 0; at = piece.text.indexOf(word, from)) {
            if (at > from)
                out.append({piece.text.mid(from, at - from), 0});
            out.append({word, line});
            from = at + word.size();
        }
        if (from < piece.text.size())
            out.append({piece.text.mid(from), 0});
    }
    pieces = std::move(out);
}
} // namespace

CodeLookup::Result CodeLookup::lookupText(const CodeTable &table, const QString &text)
{
    if (text.isEmpty())
        return Result{};
    // Replaced words are kept apart from the untouched text, so a later word never matches inside an
    // earlier code and the word shown beside a code is the one the code belongs to.
    QVector<Piece> pieces{{text, 0}};
    for (int line = 1; line <= table.lineCount(); ++line) {
        if (table.fieldCount(line) < 2)
            continue;
        const QString word = table.word(line).toString();
        // An empty word would match between every two characters.
        if (!word.isEmpty())
            replaceAll(pieces, word, line);
    }
    Result result;
    for (const Piece &piece : pieces) {
        if (piece.line == 0) {
            result.codes += piece.text;
            result.wordsAndCodes += piece.text;
            continue;
        }
        const QStringView code = table.code(piece.line);
        result.codes += code + QLatin1Char(' ');
        result.wordsAndCodes += piece.text + code + QLatin1Char(' ');
    }
    return result;
}

CodeLookup::CharCode CodeLookup::lookupCharacter(const CodeTable &table, const QString &character)
{
    CharCode result;
    for (int line = 1; line <= table.lineCount(); ++line) {
        if (table.fieldCount(line) != 2) {
            result.ok = false;
            return result;
        }
        if (table.word(line) == character) {
            result.code = table.code(line).toString();
            return result;
        }
    }
    return result;
}
