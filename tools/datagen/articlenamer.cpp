/*
 * Turns article titles into file names. safeFileName cleans a single title, and fileNames runs it
 * over every title and every author. fileNames first counts how many articles share each title,
 * ignoring case, and then makes a second pass. In that pass a shared title gets the author
 * appended, and any name that still clashes with an earlier one gets a number.
 */
#include "datagen/articlenamer.h"

#include <QHash>
#include <QSet>

QString ArticleNamer::safeFileName(const QString &title)
{
    static const QString rejected = QStringLiteral("/\\:*?\"<>|");
    QString name;
    name.reserve(title.size());
    for (const QChar c : title) {
        if (rejected.contains(c))
            name += QChar(c.unicode() - 0x20 + 0xFF00); // the full-width form
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            continue;
        else
            name += c;
    }
    auto trim = [](QString &text) {
        int begin = 0;
        int end = text.size();
        while (begin < end && (text.at(begin).isSpace() || text.at(begin) == QLatin1Char('.')))
            ++begin;
        while (end > begin && (text.at(end - 1).isSpace() || text.at(end - 1) == QLatin1Char('.')))
            --end;
        text = text.mid(begin, end - begin);
    };
    trim(name);
    // When the 60th UTF-16 unit is a high surrogate, the cut moves back by one so that a surrogate
    // pair is not split. The name is trimmed again because the cut can leave dots or spaces at its
    // end.
    if (name.size() > kMaxTitleLength) {
        int cut = kMaxTitleLength;
        if (name.at(cut - 1).isHighSurrogate())
            --cut;
        name.truncate(cut);
        trim(name);
    }
    return name.isEmpty() ? QStringLiteral("无题") : name;
}

QStringList ArticleNamer::fileNames(const QVector<Article> &articles)
{
    QStringList titles;
    QHash<QString, int> titleCount;
    for (const Article &article : articles) {
        titles << safeFileName(article.title);
        ++titleCount[titles.last().toLower()];
    }

    QStringList names;
    QSet<QString> taken;
    for (int i = 0; i < articles.size(); ++i) {
        QString name = titles.at(i);
        const QString author =
            articles.at(i).author.isEmpty() ? QString() : safeFileName(articles.at(i).author);
        // The count is keyed on the bare title, so only titles used more than once get an author.
        // A shared title whose author is empty goes straight to numbering.
        if (titleCount.value(name.toLower()) > 1 && !author.isEmpty())
            name += QStringLiteral("（") + author + QStringLiteral("）");
        QString unique = name;
        // Two "送别" entries by the same author give "送别（王维）" and then "送别（王维）（2）". The number is
        // added to the name that already carries the author, and counting starts at 2.
        for (int n = 2; taken.contains(unique.toLower()); ++n)
            unique = name + QStringLiteral("（") + QString::number(n) + QStringLiteral("）");
        taken.insert(unique.toLower());
        names << unique;
    }
    return names;
}
