/*
 * Builds a page by appending escaped fragments to m_body through chainable calls, each of which
 * returns the page itself. render wraps that body in a fixed document with a head, inline style
 * and navigation header, and puts the escaped title in both <title> and <h1>. Only raw inserts its
 * text unchanged.
 */
#include "htmlpage.h"

#include <QVector>

HtmlPage::HtmlPage(const QString &title)
    : m_title(title)
{
}

// toHtmlEscaped covers <, >, & and the double quote. The single quote is added so that a value
// cannot end a single-quoted attribute either.
QString HtmlPage::escape(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

HtmlPage &HtmlPage::heading(const QString &text)
{
    m_body += QStringLiteral("<h2>") + escape(text) + QStringLiteral("</h2>\n");
    return *this;
}

HtmlPage &HtmlPage::paragraph(const QString &text)
{
    m_body += QStringLiteral("<p>") + escape(text) + QStringLiteral("</p>\n");
    return *this;
}

HtmlPage &HtmlPage::link(const QString &href, const QString &text)
{
    // href goes through the same escape as text, so & becomes &amp; inside the attribute, which
    // the browser reads back as &.
    m_body += QStringLiteral("<p><a href=\"") + escape(href) + QStringLiteral("\">") + escape(text) +
              QStringLiteral("</a></p>\n");
    return *this;
}

HtmlPage &HtmlPage::table(const QStringList &headers, const QVector<QStringList> &rows)
{
    m_body += QStringLiteral("<table>\n<tr>");
    for (const QString &h : headers)
        m_body += QStringLiteral("<th>") + escape(h) + QStringLiteral("</th>");
    m_body += QStringLiteral("</tr>\n");
    for (const QStringList &row : rows) {
        m_body += QStringLiteral("<tr>");
        for (const QString &cell : row)
            m_body += QStringLiteral("<td>") + escape(cell) + QStringLiteral("</td>");
        m_body += QStringLiteral("</tr>\n");
    }
    // An empty table still shows one placeholder row spanning every header column.
    if (rows.isEmpty())
        m_body += QStringLiteral("<tr><td colspan=\"%1\">暂无数据</td></tr>\n").arg(headers.size());
    m_body += QStringLiteral("</table>\n");
    return *this;
}

HtmlPage &HtmlPage::raw(const QString &html)
{
    m_body += html;
    return *this;
}

// The body is inserted as it stands, because each builder call has already escaped its own parts.
QString HtmlPage::render() const
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>") +
           escape(m_title) +
           QStringLiteral(
               " - 墨竹中文网</title><style>"
               "body{font-family:sans-serif;max-width:960px;margin:1em auto;padding:0 1em;color:#222}"
               "header a{margin-right:1em}table{border-collapse:collapse;width:100%}"
               "th,td{border:1px solid #ccc;padding:4px 8px;text-align:left}th{background:#f4f7fc}"
               "</style></head><body>\n<header><a href=\"/index.php\">墨竹中文网</a>"
               "<a href=\"/index.php/Rank/result\">排行</a><a href=\"/index.php/User/mzChatLogin\">畅聊</a>"
               "<a href=\"/index.php/TypingActivity/index\">活动</a><a href=\"/\">注册</a></header>\n<h1>") +
           escape(m_title) + QStringLiteral("</h1>\n") + m_body + QStringLiteral("</body></html>\n");
}
