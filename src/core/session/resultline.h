// The result line of a finished session and its check.
#pragma once

#include <QString>

struct Settings;

/// Builds the long line (clipboard, upload) and the short line (popup, chat group) and checks a line
/// that a typist pasted back.
class ResultLine
{
public:
    /// The program title at the end of every line.
    static QString programTitle() { return QStringLiteral("墨竹跟打器v1.68"); }

    /// The display texts a line is made of.
    struct Fields {
        QString segmentLabel; ///< "第" + n + "段"
        QString speed, keystrokes, codeLength, characters, time, huigai, tuige, huiche, keys, selections,
            accuracy, hand, retypes, words, peaks;
        /// Fallback counting leaves 选重 and 键法 out.
        bool fallback = false;
    };

    /// The segment label and every field whose switch is on (" 速度…" to " 峰值…").
    static QString body(const Fields &fields, const Settings &settings);

    /// What the suffix needs beyond the settings.
    struct SuffixInput {
        int segment = 1;
        QString finalSpeed; ///< speed or penalised speed, 2 decimals
        QString keystrokes;
        QString codeLength;
        QString versionSuffix;
    };

    struct Lines {
        QString longLine;
        QString shortLine;
    };

    /// The 错情 part after line: the long line carries every wrong character, the short line at most
    /// the first 10 of each side followed by "...".
    static Lines appendErrors(const QString &line, const QString &expected, const QString &typed);

    /// Appends 输入法, 键盘, 个签 (cut in the short line), 校检 over the long line as it stands, 哈希,
    /// the program title; cuts the short line to 230 characters; appends the mode suffix of `Pattern`.
    static Lines appendSuffix(const QString &longLine, const QString &shortLine, const SuffixInput &input,
                              const Settings &settings);

    /// First 5 hex digits of the MD5 of the UTF-8 body.
    static QString checkCode(const QString &body);

    /// Last 8 hex digits of the HMAC-SHA1 of "segment-finalSpeed-keystrokes-codeLength" under key
    /// (`ResultHmacKey`; the built-in key when the setting is empty).
    static QString hashCode(const QString &key, int segment, const QString &finalSpeed,
                            const QString &keystrokes, const QString &codeLength);

    enum class Verdict { Foreign, Genuine, Forged };

    /// `checkSlot`: whether the 校检 field of text matches its body.
    static Verdict check(const QString &text);

    /// "只能识别墨竹跟打器成绩！", "成绩为真！" or "成绩为假！".
    static QString verdictText(Verdict verdict);
};
