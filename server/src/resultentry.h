// One uploaded result or record, and one row of a ranking.
#pragma once

#include <QString>

class ResultEntry
{
public:
    qint64 userId = 0;
    QString username;     ///< filled when read back for a ranking
    QString sectName;     ///< ditto
    QString specialTitle; ///< ditto
    QString textTitle;
    qint64 competitionId = 0;
    double speed = 0;
    double keystrokes = 0;
    double maChang = 0;
    int wordNum = 0;
    int wrongNum = 0;
    QString typingTime;
    /// The remaining metric texts as the program wrote them (huiGai, jianZhun, keyMethod, ...), as
    /// the JSON object they are stored as.
    QString metrics;
    qint64 typingOverTime = 0;
    bool firstSubmit = true;
    int skillHitNum = 0;
    QString groupNumber;
    QString rawResult;
    QString inputMethod;
    qint64 createdAt = 0;
    int uploads = 1; ///< in a ranking: how many results the user has on that text
};
