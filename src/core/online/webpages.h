// The service's web pages that the program opens in the browser, signed while logged in.
#pragma once

#include <QString>
#include <QUrl>

/// Builds the address of each page under the service base URL.
class WebPages
{
public:
    /// "请先登录！（软件最大化后点击顶部菜单右侧登录按钮）"
    static QString loginFirstText();
    /// "该版本暂未开放！" (一键上传文本, 上传当前文本)
    static QString notOpenText();

    /// The page URL under the base URL, with "?" + the signed common parameters appended.
    static QString signedPageUrl(const QString &path);

    /// What opening a page does: a URL for the browser, or an error text for a message box.
    struct Target {
        QUrl url;
        QString error;
    };

    /// Logged in: the signed page URL. Logged out: the bare page URL, or the error "请先登录！…" for
    /// the pages that only serve logged-in users.
    static Target open(const QString &path, bool loggedInOnly = false);

    // Page paths under the service base URL.
    static QString mzChat() { return QStringLiteral("/User/mzChatLogin"); }
    static QString battle() { return QStringLiteral("/Battle/index"); }
    static QString tasks() { return QStringLiteral("/Task/index"); }
    static QString rank() { return QStringLiteral("/Rank/result"); }
    static QString swRank() { return QStringLiteral("/Rank/swSearch"); }
    static QString voiceCompetitionRank() { return QStringLiteral("/Rank/voiceCompetition"); }
    static QString jbswRank() { return QStringLiteral("/Rank/jbswSearch"); }
    static QString keyStarRank() { return QStringLiteral("/Rank/keyStarCompetitionRank"); }
    static QString myRecord() { return QStringLiteral("/Home/Index/mydzjl"); } ///< logged in only
    static QString excel() { return QStringLiteral("/Index/download"); }       ///< logged in only
    static QString web() { return QString(); }                                 ///< the base URL itself
    static QString groupCompetitionRank() { return QStringLiteral("/Rank/groupCompetitionRank"); }
    static QString skinMarket() { return QStringLiteral("/Home/Resource/resourceList"); }
    static QString activity() { return QStringLiteral("/TypingActivity/index"); }
    static QString musicContribution() { return QStringLiteral("/Home/MusicContribution/index"); }
    static QString iosPost() { return QStringLiteral("/Home/Post/index/tid/218"); }
    static QString sectChallengePost() { return QStringLiteral("/Home/Post/index/tid/2862"); }

    /// Addresses under the site root, opened without a query: registration, the packages.
    static QUrl registration();
    static QUrl androidPackage();
    static QUrl fullPackage();
    /// A bare page under the base URL (iOS post, sect challenge post).
    static QUrl bare(const QString &path);

    /// An address of the settings: an absolute one as it stands, a relative one below the site root
    /// (so it follows `ServiceUrl`); an empty one means `builtIn`, the key's default.
    static QUrl configured(const QString &address, const QString &builtIn);
    /// 关注贴吧, 使用教程: `ForumUrl`, `TutorialUrl`.
    static QUrl forum();
    static QUrl tutorial();
};
