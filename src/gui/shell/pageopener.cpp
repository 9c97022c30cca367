/*
 * Opens addresses through a replaceable launcher; when it fails, the address goes to the clipboard
 * and into an information box.
 */
#include "gui/shell/pageopener.h"

#include "core/session/clipboard.h"
#include "core/session/messageboxes.h"

#include <QDesktopServices>

PageOpener::PageOpener(Clipboard &clipboard, MessageBoxes &boxes, Launcher launch)
    : clipboard_(clipboard)
    , boxes_(boxes)
    , launch_(launch ? std::move(launch)
                     : Launcher([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{
}

bool PageOpener::open(const QUrl &url)
{
    if (launch_(url))
        return true;
    clipboard_.setText(url.toString());
    boxes_.showInfoBox(failureText(url));
    return false;
}

QString PageOpener::failureText(const QUrl &url)
{
    // The text carries <br> markup, so the address is escaped; an & or < in it would otherwise be
    // read as markup.
    return QStringLiteral("没有找到能打开网页的浏览器，网址已复制到剪切板：<br>") +
           url.toString().toHtmlEscaped();
}
