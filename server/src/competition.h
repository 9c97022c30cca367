// One competition: a day's text of a competition kind (or of a cloud group).
#pragma once

#include <QString>

class Competition
{
public:
    /// Service types of the program, plus the cloud group competition.
    enum Kind { Regular = 0, Listening = 1, Tournament = 2, KeyStar = 4, CloudGroup = 10 };

    qint64 id = 0;
    int kind = Regular;
    QString groupNumber;
    int period = 0;
    QString name;
    QString content;
    QString tips;
    QString skillKey;

    bool isValid() const { return id > 0; }
    /// The display name of a kind ("墨竹杯", "听打赛", ...), empty for an unknown one.
    static QString kindName(int kind);
};
