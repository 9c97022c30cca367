// The threshold rule of the automatic segment change.
#pragma once

#include "core/session/sessionfigures.h"

#include <QString>
#include <QStringList>

struct Settings;

/// Judges a finished session against the metric chosen in `Zdhd2` and its threshold.
class SegmentChangeRule
{
public:
    /// The seven metric names in the order the publisher offers them.
    static const QStringList metrics;

    /// True when the figure named by metric meets its threshold: 击键 ≥ `Zdhd3`, 速度 ≥ `Zdhd4`,
    /// 码长 ≤ `Fwmc`, 回改 ≤ `Fwhg`, 退格 ≤ `Fwtg`, 选重 ≤ `Fwxc`, 键准 ≥ `Fwjz`. An unknown name is
    /// never met.
    static bool met(const QString &metric, const SessionFigures &figures, const Settings &settings);
};
