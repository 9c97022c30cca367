/*
 * Gives each Kind its display name. Any other number, such as 3, gives an empty string.
 */
#include "competition.h"

QString Competition::kindName(int kind)
{
    switch (kind) {
    case Regular:
        return QStringLiteral("墨竹杯");
    case Listening:
        return QStringLiteral("听打赛");
    case Tournament:
        return QStringLiteral("锦标赛");
    case KeyStar:
        return QStringLiteral("启明杯");
    case CloudGroup:
        return QStringLiteral("云跟打");
    default:
        return QString();
    }
}
