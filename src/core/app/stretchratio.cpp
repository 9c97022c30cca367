/*
 * Turns the user's ratio answer into three positive factors or an error text, and builds the
 * prompt that shows the current factors.
 */
#include "core/app/stretchratio.h"

#include <QStringList>

StretchRatio StretchRatio::parse(const QString &answer)
{
    StretchRatio ratio;
    QString text = answer;
    // Full-width colons become ASCII ones, so "6：2：2" splits like "6:2:2".
    text.replace(QStringLiteral("："), QStringLiteral(":"));
    // Empty parts are kept so "6::2" still has three parts and fails on its empty middle part as a
    // non-integer rather than as a format error.
    const QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() != 3) {
        ratio.error = QStringLiteral("比例格式不正确！");
        return ratio;
    }
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts.at(i).toInt(&ok, 10);
        // Zero and negative factors are rejected like non-numbers.
        if (!ok || values[i] <= 0) {
            ratio.error = QStringLiteral("比例必须为正整数！");
            return ratio;
        }
    }
    ratio.reference = values[0];
    ratio.typing = values[1];
    ratio.table = values[2];
    return ratio;
}

QString StretchRatio::prompt(int reference, int typing, int table)
{
    return QStringLiteral("比例格式：%1:%2:%3，重启软件生效").arg(reference).arg(typing).arg(table);
}
