/*
 * Checks a publisher request and turns it into the title, whole article and first segment of a
 * publication, after the optional whitespace removal and symbol replacement; preview() produces
 * the text the window shows for the same entry.
 */
#include "core/text/publishaction.h"

#include "core/text/symbolreplacement.h"
#include "core/text/textshuffle.h"

QString PublishAction::preview(const QString &text, bool editableEntry)
{
    if (text.size() > previewLimit && !editableEntry)
        return text.left(previewShown) + QStringLiteral("[......未完]");
    return text;
}

PublishAction::Result PublishAction::run(const Input &input)
{
    Result result;
    if (input.size == 0) {
        result.error = QStringLiteral("发文字数不能为0！");
        return result;
    }
    // Editable entries publish the preview as shown, possibly edited; the others publish the whole
    // article, so a cut preview is never what gets published.
    QString article = input.editableEntry ? input.previewText : input.article;
    if (input.removeWhiteSpace)
        article = TextShuffle::removeWhiteSpace(article);
    if (input.replaceSymbols)
        SymbolReplacement::replaceSymbols(article);
    if (article.isEmpty()) {
        result.error = QStringLiteral("所发内容为空！");
        return result;
    }
    result.size = input.size;
    result.article = article;
    result.firstSegment = article.left(input.size);
    result.title = input.progressEntry ? input.progressName : input.entryText;
    return result;
}
