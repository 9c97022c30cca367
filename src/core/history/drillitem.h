// One character or word in the spaced-repetition schedule of weak items.
#pragma once

#include <QDate>
#include <QString>

/// Where an item stands in its Leitner box. Days are local calendar days.
struct DrillItem {
    QString text;   ///< a character or a word
    int box = 1;    ///< 1 … the schedule's last box
    int streak = 0; ///< reviews typed right and fast on distinct days since the last miss
    QDate due;      ///< the day from which the item is practised
    QDate lastDay;  ///< the day it was last missed or moved up; a move up needs a later day
    int misses = 0; ///< misses since it entered the schedule

    bool operator==(const DrillItem &other) const
    {
        return text == other.text && box == other.box && streak == other.streak && due == other.due &&
               lastDay == other.lastDay && misses == other.misses;
    }
};
