/*
 * Lists the readable .txt files of an article folder, sorted by name ignoring case, and turns each
 * into a menu entry named without its extension. It also maps an entry's text back to a file path,
 * building a path inside the folder when the text was not listed.
 */
#include "core/text/articlemenu.h"

#include <QDir>

const QString ArticleMenu::defaultFolder = QStringLiteral("文章");

namespace
{

QStringList articleFiles(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    return dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable,
                         QDir::Name | QDir::IgnoreCase);
}

QString entryName(QString fileName)
{
    // QString::remove drops every occurrence, so "a.txt.txt" becomes "a" and two files can end up
    // with the same entry name.
    return fileName.remove(QStringLiteral(".txt"));
}

} // namespace

QStringList ArticleMenu::names(const QString &folder)
{
    QStringList result;
    for (const QString &file : articleFiles(folder))
        result.append(entryName(file));
    return result;
}

ArticleMenu::ArticleMenu(const QString &folder)
    : folder_(folder)
{
    for (const QString &file : articleFiles(folder)) {
        const QString name = entryName(file);
        names_.append(name);
        // On a name collision the first file in sorted order keeps the mapping, while names_ still
        // lists the name twice.
        if (!files_.contains(name))
            files_.insert(name, QDir(folder).filePath(file));
    }
}

QList<MenuEntry> ArticleMenu::entries() const
{
    QList<MenuEntry> result;
    for (const QString &name : names_)
        result.append({name, QStringLiteral("menu1ActionClick")});
    return result;
}

QString ArticleMenu::pathOf(const QString &entryText) const
{
    const auto it = files_.constFind(entryText);
    if (it != files_.constEnd())
        return it.value();
    if (entryText.isEmpty() || entryText == QStringLiteral(".") || entryText == QStringLiteral("..") ||
        entryText.contains(QLatin1Char('/')) || entryText.contains(QLatin1Char('\\')))
        return QString();
    return QDir(folder_).filePath(entryText + QStringLiteral(".txt"));
}
