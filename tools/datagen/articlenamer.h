// Names the article files: plain, distinct file names made from the titles.
#pragma once

#include "datagen/article.h"

#include <QStringList>
#include <QVector>

/// Article files are "文章/<name>.txt" and the program lists them by name, so a name must stay inside
/// that folder and be unique.
class ArticleNamer
{
public:
    /// The longest title part of a name, in characters (file names are limited to 255 bytes).
    static constexpr int kMaxTitleLength = 60;

    /// A plain file name from a title: separators and the other characters that file systems reject
    /// become their full-width forms, control characters go, leading and trailing dots and white space
    /// go (so "." and ".." cannot result), the text is cut to kMaxTitleLength characters; an empty result
    /// becomes "无题".
    static QString safeFileName(const QString &title);

    /// One name (without ".txt") per article, in order. A title shared by several articles gets the
    /// author in brackets, "送别（王维）"; names that are still equal get a number, "（2）", "（3）", in
    /// order of appearance. Names are compared ignoring letter case.
    static QStringList fileNames(const QVector<Article> &articles);
};
