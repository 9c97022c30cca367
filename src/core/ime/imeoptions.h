// The input method's configuration, read from the settings keys it uses.
#pragma once

#include <QString>

struct Settings;

/// What the candidate engine reads from the configuration: page size, the three code lengths of the
/// automatic rules, the switches and the Space and Enter actions.
struct ImeOptions {
    /// `Hxnum`: candidates on a page, 1 to 10.
    int pageSize = 10;
    /// `Zdmc`: a unique candidate commits itself from this code length on.
    int uniqueCommitLength = 4;
    /// `Dpmc`: past this length a code that matches nothing pushes the first candidate out.
    int pushLength = 4;
    /// `Qpmc`: from this length on a code that matches nothing is cleared.
    int clearLength = 4;
    bool zRepeat = true;            ///< `Zchongfu`
    bool secondThird = true;        ///< `Fyxc`: ; and ' pick the second and third candidate
    bool punctuationCommits = true; ///< `Dingzi`
    bool showCodes = false;         ///< `Tishi`
    bool onlyWhenEmpty = false;     ///< `Onlye`
    /// `Kgaction`: what Space does to a code without candidates ("上屏英文" or "清屏").
    QString spaceAction = QStringLiteral("清屏");
    /// `Hcaction`: what Enter does to the code ("上屏英文", "清屏", anything else: nothing).
    QString enterAction = QStringLiteral("上屏英文");

    static ImeOptions fromSettings(const Settings &settings);

    /// True when text is a whole number (surrounding spaces allowed), as the code-length fields must be.
    static bool isWholeNumber(const QString &text);
    /// A stored code length; text that is no whole number reads as the default 4.
    static int codeLength(const QString &text);
    /// The stored page size: a whole number limited to 1 … 10; anything else reads as 10.
    static int pageSizeOf(const QString &text);
};
