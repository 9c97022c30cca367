// Competition, cloud-group, airdrop and challenge texts of the web service.
#pragma once

#include "core/online/competitiondetails.h"
#include "core/online/servicereply.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

struct BaseInfo;
class HttpAPI;
class MessageBoxes;
class TextLoader;
class TextSink;

/// Requests the service's texts for the main window and installs them through `loadText`. Refusals
/// show error boxes, outcomes title notices; both leave the current text as it was.
class CompetitionService : public QObject
{
    Q_OBJECT
public:
    /// Competition kinds as `getContent` and the sect challenges send them.
    enum ServiceType { RegularCup = 0, Listening = 1, Tournament = 2, KeyCup = 4 };
    /// Installation kinds of the competition menus; a sect challenge passes its service type.
    enum Kind { RegularCupKind = 0, ListeningKind = 1, TournamentKind = 2, KeyCupKind = 3 };

    /// True while the session is in the ordinary type-along mode.
    using ModeCheck = std::function<bool()>;

    /// All references must outlive the service; info is the base information as last applied.
    CompetitionService(TextLoader &loader, TextSink &sink, MessageBoxes &boxes, const BaseInfo &info,
                       ModeCheck typeAlong, QObject *parent = nullptr);

    /// Segment number of a text installed with this kind: 0 → 99999, 1 → 100001, 2 → 100000,
    /// 3 → 100003, anything else 99999.
    static int segmentForKind(int kind);
    /// "a".."z" → "65".."90"; anything else (upper case, empty, longer) → empty.
    static QString skillKeyCode(const QString &skillKey);

    /// "载入墨竹杯赛文": account and type-along mode, then `getContent` type 0.
    void getNormalCompetitionText();
    /// "载入听打赛赛文": account only, then `getContent` type 1.
    void getVoiceCompetitionText();
    /// "载入锦标赛赛文": account, mode, the question about the entry score, then `getContent` type 2.
    void getTournamentText();
    /// "载入启明杯赛文": account and mode, then `getContent` type 4.
    void keyStarSlot();

    /// Handles a competition reply for kind: failure → "网络错误！" 1500 ms, code 1 → msg stays,
    /// code 0 → keeps the details and skill key and, with name and content, installs the text.
    void competitionReply(const ServiceReply &reply, int kind);

    /// The rules notices (they stay).
    QString tournamentRules() const;
    static QString keyStarRules();
    /// "云跟打规则" with the shortcut of `Kjsw`.
    static QString cloudRules(const QString &shortcut);

    /// `getTextInfo`: certifies the current text when the service knows its title with this content.
    void getTextInfo();

    /// A cloud group was chosen by name (number from the base information, empty when unknown);
    /// `Gdhq` decides which text it loads.
    void chooseCloudGroup(const QString &name, const QString &number);
    /// `loadQQGroupText`: refused without a cloud group number; code 0 parses msg as a segment text.
    void loadQQGroupText(int textType);

    /// "获取空投": on code 0 a text challenge for the airdrop text starts.
    void getCurrentAirdropText();

    /// Entry of the sect challenge window for a competition type (0, 1, 2, 4); the listening one
    /// skips the mode check. Emits sectChallengeRequested when allowed.
    void sectChallengeFor(int competitionType);
    /// A text challenge for title (publisher or airdrop): mode, then competition type -1.
    void textChallenge(const QString &title);

    /// `getSectChallengeText`: installs the text of an accepted challenge. target is the displayed
    /// entry of the challenged user (button 1).
    void installChallengeText(int code, const QString &msg, int competitionType, int button,
                              const QString &target);

    /// A result upload replied; wasChallenge when it concluded a sect challenge (the mark is kept).
    void noteResultReplied(bool wasChallenge);
    /// After a retype: with the mark, asks "是否继续挑战？"; "否" forgets the mark, "是" reopens the
    /// same challenge (competition type, or the publisher / an airdrop text for text challenges).
    void offerChallengeContinuation();
    bool continuationPending() const { return continuationPending_; }

    const CompetitionDetails &details() const { return details_; }

    /// A text is being installed under title (differs: another text than before): a different text
    /// ends the challenge flag, and an airdrop played for another title is no longer played for.
    static void textInstalling(const QString &title, bool differs);
    /// `loadText` clears the challenge flag.
    static void textLoaded();

    /// The texts of the refusals.
    static QString loginFirst()
    {
        return QStringLiteral("请先登录！（软件最大化后点击顶部菜单右侧登录按钮）");
    }
    static QString typeAlongForLoad() { return QStringLiteral("请在跟打模式下载入！"); }
    static QString typeAlongForChallenge() { return QStringLiteral("请先切换至跟打模式！"); }

signals:
    /// A title notice in rich text (service words escaped); -1 stays.
    void titleNotice(const QString &text, int durationMs);
    void errorBox(const QString &text);
    /// "是" to "是否播放榜首BGM？": the main window's media player plays url.
    void winnerMusicRequested(const QString &url);
    /// A listening competition text: hide the reference area before it is installed.
    void listeningPrepared();
    /// A listening competition text is installed: the listen-and-type session starts.
    void listeningStartRequested();
    /// The skill key of the last competition reply, as a virtual-key code text (empty: none).
    void skillKeyChanged(const QString &code);
    /// Open a new sect challenge window; the competition type and text name are in onlineValues().
    void sectChallengeRequested();
    /// A text challenge without an airdrop continues in the publisher's challenge mode.
    void publisherChallengeRequested();
    /// The cloud group changed: the chat window link is cleared and the status refreshed.
    void cloudGroupChanged();

private:
    bool checkAccount();
    /// Logged in and in type-along mode, else the error box of the first check that fails.
    bool checkAccountAndMode();
    void requestCompetition(int serviceType, int kind);
    HttpAPI *newApi();

    TextLoader &loader_;
    TextSink &sink_;
    MessageBoxes &boxes_;
    const BaseInfo &info_;
    ModeCheck typeAlong_;
    CompetitionDetails details_;
    bool continuationPending_ = false;
};
