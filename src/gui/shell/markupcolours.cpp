/*
 * Recolours rich text in two regex passes: every anchor start tag gets an inline link colour, and
 * every font colour "red" becomes the alert colour, optionally on a background band.
 */
#include "gui/shell/markupcolours.h"

#include <QRegularExpression>

QString MarkupColours::withColours(const QString &html, const QColor &link, const QColor &alert,
                                   const QColor &alertBand)
{
    static const QRegularExpression anchor(QStringLiteral("<a(\\s[^>]*)?>"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The back-reference demands the same quote on both sides, so color=red, color='red' and
    // color="red" match; the lookahead rejects longer names such as red-x.
    static const QRegularExpression red(QStringLiteral("color\\s*=\\s*(['\"]?)red\\1(?![\\w-])"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString result = html;
    // Added after the anchor's own attributes, so that the link colour is the last word.
    result.replace(anchor, QStringLiteral("<a\\1 style='color:%1'>").arg(link.name()));
    const QString band = alertBand.isValid()
                             ? QStringLiteral(" style='background-color:%1'").arg(alertBand.name())
                             : QString();
    result.replace(red, QStringLiteral("color='%1'%2").arg(alert.name(), band));
    return result;
}
