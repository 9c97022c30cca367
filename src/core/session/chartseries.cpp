/*
 * Keeps samples as blank-terminated text; items() splits that text back, and points() maps each
 * item to its index and its truncated value.
 */
#include "core/session/chartseries.h"

#include <cmath>

void ChartSeries::append(double value)
{
    text_ += QString::number(value, 'f', 2) + QLatin1Char(' ');
}

QStringList ChartSeries::items(const QString &series)
{
    if (series.isEmpty())
        return {};
    QStringList parts = series.split(QLatin1Char(' '));
    // The final blank leaves one empty item, so "5.43 6.98 " splits into three parts and two are
    // kept.
    if (parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

ChartSeries::Points ChartSeries::points(const QString &series)
{
    const QStringList parts = items(series);
    Points result;
    result.x.reserve(parts.size());
    result.y.reserve(parts.size());
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const double value = parts.at(i).toDouble(&ok);
        result.x.append(i);
        // Items that do not parse or are infinite plot at 0; 6.98 becomes 6.
        result.y.append(ok && std::isfinite(value) ? std::trunc(value) : 0.0);
    }
    return result;
}
