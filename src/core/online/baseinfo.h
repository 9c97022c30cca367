// The account and service information of the base-information reply.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

/// Kept program-wide after each reply; members absent from a reply read as 0 or empty.
struct BaseInfo {
    int isLogin = 0;
    // Read only while logged in.
    int isSign = 0;
    int dailyRecord = 0;
    int totalRecord = 0;
    int totalKeystrokes = 0;
    double totalTime = 0.0;
    int totalWordNum = 0;
    int canUploadResult = 0;
    int day = 0;
    int isClear = 0;
    QString title;
    int score = 0;
    int diamond = 0;
    int force = 0;
    int challengeSuccessNum = 0;
    int challengeFailNum = 0;
    int unreadInfoNum = 0;
    QString versionSuffix;
    // Read always.
    QString ip;
    QString newVersion;
    QString newVersionRemark;
    QString newVersionTime;
    int newVersionUpdateStatus = 0;
    QString voiceToken;
    int voiceTypingNum = 0;
    QString voiceUrl;
    QString competitionTips;
    int currentVersionStatus = 0;
    int challengeSuccessScore = 0;
    int challengeFailScore = 0;
    int challengeUseScore = 0;
    int challengeNumLimit = 0;
    int uploadScore = 0;
    int tournamentScore = 0;
    int tournamentNumLimit = 0;
    int tournamentScoreLimit = 0;
    QString sectChallengeRule;
    /// Cloud groups whose number is above 1000: (group_name, group_number text), in reply order.
    QList<QPair<QString, QString>> groups;

    /// What the service announces of one file it offers, so a download can be checked before use.
    struct FileCheck {
        qint64 size = -1;
        QByteArray sha256Hex; ///< lower-case hex
    };
    /// `downloads`: keyed by the decoded path under the site root ("/mz.7z"); entries without a size or
    /// a 64-digit SHA-256 are left out.
    QHash<QString, FileCheck> downloads;

    /// Reads isLogin, the logged-in members when it is 1, then every "always" member and the group list.
    void read(const QJsonObject &object);

    /// "积分：… 胜率：…" with the win rate in two decimals.
    QString statusLine() const;
    /// won ÷ (won + lost) × 100 with two decimals and "%"; "0.00%" when both are 0.
    static QString winRate(int won, int lost);
};
