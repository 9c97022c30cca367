// The rules that decide whether a finished session goes on the rankings, and the upload fields.
#pragma once

#include "core/online/onlinevalues.h"

#include <QMap>
#include <QString>
#include <QStringList>

/// The finished session's metrics as text, one per upload field.
struct ResultValues {
    QString speed, keystrokes, maChang, wordNum, typingTime, huiGai, huiChe, jianShu, jianZhun, repeatNum,
        daCi, wrongNum, backspace, xuanChong, keyMethod;

    /// From the 15 cells of a result row in column order: 速度 击键 码长 字数 时间 回改 退格 回车 键数 选重
    /// 键准 键法 重打 打词 错字. Missing cells read as empty.
    static ResultValues fromResultRow(const QStringList &cells);
};

/// Everything the upload rules read, taken from the session, the settings and the online values.
struct UploadState {
    int segmentNumber = 0;
    bool certified = false;
    bool wholeArticle = false;
    bool uploadAllowed = false;
    bool participate = true;                  ///< `Cypm` 参与排名
    bool timingMode = false;                  ///< `Jsms`
    QString retypeKey = QStringLiteral("F3"); ///< `Kjcd`
    bool loggedIn = false;
    int typedCount = 0; ///< characters typed
    int textLength = 0; ///< characters the text holds
    bool sessionEnded = false;
    QString liveSpeedText; ///< empty until a speed was computed
    QString title;
    int wrongCount = 0;
    QString speed; ///< the final speed as text
};

/// What an upload entry ends in: a title notice, or the result upload going out.
struct UploadVerdict {
    bool send = false;
    QString notice;             ///< empty: nothing shown
    int durationMs = -1;        ///< -1: the notice stays
    bool uploadAllowed = false; ///< the flag after the entry
};

/// The pure upload decisions and the request fields.
class UploadRules
{
public:
    using Params = QMap<QString, QString>;

    /// 999, 9999 and 99999 to 100003.
    static bool isServiceSegment(int segment);
    /// "剪切板", "错字收集" and "慢字收集" are never uploaded.
    static bool isReservedTitle(const QString &title);

    /// "跟打结束，" or "计时模式跟打结束，", then the retype key and "重打".
    static QString finishedNotice(bool timingMode, const QString &retypeKey);

    /// The automatic decision at completion.
    static UploadVerdict automatic(const UploadState &state);
    /// "手动上传成绩".
    static UploadVerdict manual(const UploadState &state);
    /// The shared upload check (state.uploadAllowed as set by the entry).
    static UploadVerdict check(const UploadState &state, bool manual);
    /// The final checks before the result upload.
    static UploadVerdict typingOver(const UploadState &state);

    /// The four increment fields; time with 3 decimals.
    static Params incrementFields(const PendingIncrements &increments);

    /// The record upload fields.
    static Params recordFields(const QString &title, const QString &content, const ResultValues &values,
                               const QString &finishTime, const PendingIncrements &increments,
                               bool systemText, const QString &inputMethod);

    /// The result upload fields from the online values; values empty are left out by the signing anyway,
    /// the optional groups follow their conditions.
    static Params resultFields(const OnlineValues &online, const ResultValues &values,
                               const QString &inputMethod, const QString &successContent,
                               const QString &failContent);

    /// The ranking page of a result: cup texts (99999) by period, cloud group texts (999) by group,
    /// others by title. Values are percent-encoded so a title with "&", "#" or "'" stays one value.
    static QString rankingUrl(int segment, const QString &period, const QString &groupNumber,
                              const QString &title, const QString &signedQuery);
    /// "<a href='url'>查看排行</a> "
    static QString rankingLink(const QString &url);
};
