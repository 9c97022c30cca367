/*
 * Reads form parameters as numbers after trimming spaces, giving the fallback when absent or
 * unparsable; number() drops one trailing "%" ("85.5%" gives 85.5) and rejects non-finite values.
 */
#include "apirequest.h"

#include <cmath>

qint64 ApiRequest::integer(const char *name, qint64 fallback) const
{
    bool ok = false;
    const qint64 v = fields.value(name).trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

double ApiRequest::number(const char *name, double fallback) const
{
    QByteArray raw = fields.value(name).trimmed();
    if (raw.endsWith('%'))
        raw.chop(1);
    bool ok = false;
    const double v = raw.toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}
