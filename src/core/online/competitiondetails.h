// What a competition reply tells about the day's text.
#pragma once

#include <QString>

/// Kept after each competition reply (code 0), whether or not a text was installed.
struct CompetitionDetails {
    QString period; ///< sent back as `swnum` in the ranking link
    QString name;
    QString content;
    QString tips;
    QString winnerMusicUrl;
    QString winnerUserName;
    QString url;
    QString skillKey; ///< decimal virtual-key code of the skill key, empty for none
};
