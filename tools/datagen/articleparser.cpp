/*
 * Splits one entry into lines and removes the leading blank ones. The first remaining line becomes
 * the title through titleFrom. The next line becomes the author only if authorFrom finds the "作者"
 * label in it. Every remaining line is trimmed and appended to the text, and headings get a
 * full-width colon.
 */
#include "datagen/articleparser.h"

#include <QRegularExpression>
#include <QStringList>

namespace
{

const QChar kOpen(0x300A);  // 《
const QChar kClose(0x300B); // 》

QString authorFrom(const QString &line)
{
    static const QRegularExpression label(QStringLiteral("^\\s*作者\\s*[:：]\\s*(.*)$"));
    static const QRegularExpression bracketed(QStringLiteral("[（(].*?[）)]"));
    const auto match = label.match(line);
    if (!match.hasMatch())
        return QString();
    // Bracketed parts, such as years, are removed from the captured name. A line without the label
    // gives an empty string, and parse then keeps that line as text.
    return match.captured(1).remove(bracketed).trimmed();
}

bool endsWithPunctuation(const QString &line)
{
    return !line.isEmpty() && line.back().isPunct();
}

} // namespace

QString ArticleParser::titleFrom(QString line)
{
    static const QRegularExpression label(QStringLiteral("^\\s*题目\\s*[:：]"));
    line.remove(label);
    line = line.trimmed();
    if (line.startsWith(kOpen)) {
        // The closing bracket that matches the first one; inner titles may use 《》 too.
        int depth = 0;
        for (int i = 0; i < line.size(); ++i) {
            if (line.at(i) == kOpen) {
                ++depth;
            } else if (line.at(i) == kClose && --depth == 0) {
                line = line.mid(1, i - 1) + line.mid(i + 1);
                break;
            }
        }
    }
    return line.trimmed();
}

Article ArticleParser::parse(const QString &entry)
{
    Article article;
    QStringList lines = entry.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    // An entry with only blank lines gives an article whose fields are all empty.
    if (lines.isEmpty())
        return article;
    article.title = titleFrom(lines.takeFirst());
    if (!lines.isEmpty()) {
        const QString author = authorFrom(lines.first());
        // Only the line right after the title is checked for an author.
        if (!author.isEmpty()) {
            article.author = author;
            lines.removeFirst();
        }
    }
    for (const QString &raw : qAsConst(lines)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // raw cannot be empty here because its trimmed form is not. A line counts as a heading
        // only if it is indented and does not end in punctuation.
        const bool heading = raw.at(0).isSpace() && !endsWithPunctuation(line);
        article.text += line;
        if (heading)
            article.text += QStringLiteral("：");
    }
    return article;
}
