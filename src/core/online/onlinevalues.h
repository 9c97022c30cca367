// The program-wide values of the online session: account, current text, challenge and airdrop state.
#pragma once

#include <QString>

/// Record increments booked since the last record upload.
struct PendingIncrements {
    int records = 0; ///< characters booked (incrDailyRecord)
    int keystrokes = 0;
    double time = 0.0; ///< seconds
    int words = 0;     ///< counted characters (incrTotalWordNum)
};

/// One instance per process (onlineValues()); every request reads its parameters from here.
struct OnlineValues {
    // Account. The password lives in memory only, for the login request.
    QString token;
    QString userName;
    QString password;
    QString userId;

    // The current text as the uploads and challenges see it.
    QString currentTitle;
    QString currentContent;
    int segmentNumber = 0;
    bool certified = false;
    bool uploadAllowed = false;

    // The finished session.
    QString finishTime;
    QString rawResult;
    QString firstSubmit = QStringLiteral("1");
    int skillHitNum = 0;

    // Challenges, airdrops, cloud groups and competitions.
    QString challengeFlag = QStringLiteral("0");
    QString challengeWinner;
    QString challengeTargetName;
    QString challengeUserId;
    QString challengeTextName = QStringLiteral("-1");
    int competitionType = -1;
    QString airdropId = QStringLiteral("-1");
    QString currentAirdropId = QStringLiteral("-1");
    QString airdropTextName;
    QString cloudGroupName;
    QString cloudGroupNumber;
    QString cloudTextType = QStringLiteral("1");
    QString competitionPeriod;
    QString publisherMode = QStringLiteral("发文");

    /// True while a token is held.
    bool loggedIn() const { return !token.isEmpty(); }
};

/// The process-wide online session values.
OnlineValues &onlineValues();
