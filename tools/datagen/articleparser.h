// Turns one fortune entry of tang300 or song100 into an article.
#pragma once

#include "datagen/article.h"

/// The entries read: a title line ("《题》" or "题目:《题》", possibly with words after the closing
/// bracket), an optional author line ("作者：" or "作者:" and the name, possibly with years in brackets),
/// then the text lines.
class ArticleParser
{
public:
    /// Title: the first non-empty line without the "题目:" label and without the outer 《》 (words after
    /// them are kept). Author: the name without a bracketed part. Text: the remaining lines trimmed and
    /// joined without separator, because a segment of an article travels as a single line; an indented
    /// line is a section heading (其一, 其二) and gets a "：" so it does not run into the verse. Empty
    /// lines are dropped.
    static Article parse(const QString &entry);

    /// The title line's title, as described for parse.
    static QString titleFrom(QString line);
};
