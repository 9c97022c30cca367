// The "文章" submenu: the article files of the article folder.
#pragma once

#include "core/text/menuentry.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

/// The article files listed once when the menus are built; the list is not refreshed while the
/// program runs.
class ArticleMenu
{
public:
    /// The folder of articles, relative to the working directory.
    static const QString defaultFolder;

    /// The names of the "*.txt" files of folder, sorted by name ignoring letter case, with every
    /// ".txt" removed. Empty when the folder does not exist.
    static QStringList names(const QString &folder);

    /// Lists folder now.
    explicit ArticleMenu(const QString &folder = defaultFolder);

    QString folder() const { return folder_; }

    /// One entry per listed article, command "menu1ActionClick".
    QList<MenuEntry> entries() const;

    /// The file an entry stands for: the listed file it was made from, else folder + "/" + entryText +
    /// ".txt". Empty when entryText is no plain file name (empty, a separator, "." or "..").
    QString pathOf(const QString &entryText) const;

private:
    QString folder_;
    QStringList names_;
    /// Entry text -> the file it came from (the first listed file when names collide).
    QMap<QString, QString> files_;
};
