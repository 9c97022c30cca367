/*
 * Maps a metric name to its position in the metric list and compares the matching session figure
 * with its stored threshold.
 */
#include "core/text/segmentchangerule.h"

#include "core/app/settings.h"

const QStringList SegmentChangeRule::metrics = {
    QStringLiteral("击键"), QStringLiteral("速度"), QStringLiteral("码长"), QStringLiteral("回改"),
    QStringLiteral("退格"), QStringLiteral("选重"), QStringLiteral("键准"),
};

bool SegmentChangeRule::met(const QString &metric, const SessionFigures &f, const Settings &s)
{
    // An unknown name gives index −1 and falls to the default. Keystroke rate, speed and accuracy
    // must reach their threshold, while the counts must stay at or below theirs.
    switch (metrics.indexOf(metric)) {
    case 0:
        return f.keystrokeRate >= s.Zdhd3;
    case 1:
        return f.speed >= s.Zdhd4;
    case 2:
        return f.codeLength <= s.Fwmc;
    case 3:
        return f.corrections <= s.Fwhg;
    case 4:
        return f.imeBackspaces <= s.Fwtg;
    case 5:
        return f.selections <= s.Fwxc;
    case 6:
        return f.accuracy >= s.Fwjz;
    default:
        return false;
    }
}
