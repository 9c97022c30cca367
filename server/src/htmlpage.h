// A simple server-rendered HTML page; every text put in through the builder is escaped.
#pragma once

#include <QString>
#include <QStringList>

class HtmlPage
{
public:
    explicit HtmlPage(const QString &title);

    static QString escape(const QString &text);

    HtmlPage &heading(const QString &text);
    HtmlPage &paragraph(const QString &text);
    /// A link; `href` is attribute-escaped, `text` escaped.
    HtmlPage &link(const QString &href, const QString &text);
    /// A table of texts, each cell escaped.
    HtmlPage &table(const QStringList &headers, const QVector<QStringList> &rows);
    /// Markup the caller built itself from escaped parts.
    HtmlPage &raw(const QString &html);

    QString render() const;

private:
    QString m_title;
    QString m_body;
};
