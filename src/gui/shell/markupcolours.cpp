#include "gui/shell/markupcolours.h"

#include <QRegularExpression>

QString MarkupColours::withColours(const QString &html, const QColor &link, const QColor &alert,
                                   const QColor &alertBand)
{
    static const QRegularExpression anchor(QStringLiteral("<a(?=[\\s>])"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression red(QStringLiteral("color\\s*=\\s*(['\"]?)red\\1(?![\\w-])"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString result = html;
    // The anchor's own style comes after its link colour and is taken over it.
    result.replace(anchor, QStringLiteral("<a style='color:%1'").arg(link.name()));
    const QString band = alertBand.isValid()
                             ? QStringLiteral(" style='background-color:%1'").arg(alertBand.name())
                             : QString();
    result.replace(red, QStringLiteral("color='%1'%2").arg(alert.name(), band));
    return result;
}
