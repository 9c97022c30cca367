#include "gui/shell/markupcolours.h"

#include <QRegularExpression>

QString MarkupColours::withColours(const QString &html, const QColor &link, const QColor &alert)
{
    static const QRegularExpression anchor(QStringLiteral("<a(?=[\\s>])"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression red(QStringLiteral("color\\s*=\\s*(['\"]?)red\\1(?![\\w-])"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString result = html;
    // The anchor's own style comes after its link colour and is taken over it.
    result.replace(anchor, QStringLiteral("<a style='color:%1'").arg(link.name()));
    result.replace(red, QStringLiteral("color='%1'").arg(alert.name()));
    return result;
}
