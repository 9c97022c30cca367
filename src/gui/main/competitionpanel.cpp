/*
 * Wires the competition service into the main window. The constructor creates the service over the
 * text loader, the sink, the panel's own message boxes and the account's base info, then routes
 * its notices, error boxes, skill key and sect challenge requests to the window, the key monitor
 * and a challenge window. The cloud group menu is rebuilt at once and again on each change of the
 * account's group names; all of its entries share one command, and `systemGroupMenuActionClick`
 * tells them apart by caption. `registerCommands` maps the competition menu commands onto service
 * calls and onto title notices with no timeout.
 */
#include "gui/main/competitionpanel.h"

#include "core/app/settingsstore.h"
#include "core/online/accountservice.h"
#include "core/online/competitionservice.h"
#include "core/online/httpapi.h"
#include "core/online/onlinevalues.h"
#include "core/online/uploadservice.h"
#include "core/online/webpages.h"
#include "core/session/typingsession.h"
#include "core/text/menuentry.h"
#include "gui/main/mainwindow.h"
#include "gui/main/menubuilder.h"
#include "gui/online/sectchallenge.h"
#include "gui/shell/messageboxes.h"
#include "gui/shell/pageopener.h"

#include <QMenu>
#include <QUrl>

namespace
{

// These captions both label the fixed cloud menu entries and are compared against the chosen
// caption, so the two uses must stay the same text.
const QString kRankEntry = QStringLiteral("查看云跟打排行");
const QString kRulesEntry = QStringLiteral("云跟打规则");
const QString kClubEntry = QStringLiteral("打字俱乐部");
// The single command that every cloud menu entry carries; the caption passed to the handler
// decides what happens.
const QString kCloudCommand = QStringLiteral("systemGroupMenuActionClick");

} // namespace

CompetitionPanel::CompetitionPanel(const MainWindowContext &context, TextLoader &loader, TextSink &sink,
                                   AccountService &account, UploadService &uploads)
    : QObject(context.window.widget())
    , context_(context)
    , account_(account)
{
    TypingSession &session = context.session;
    MainWindow &window = context.window;
    // The predicate reads the session's mode each time it is called, so the service sees mode
    // changes without a further signal.
    service_ = new CompetitionService(
        loader, sink, boxes_, account.baseInfo(),
        [&session] { return session.mode() == TypingSession::TypeAlong; }, this);
    connect(service_, &CompetitionService::titleNotice, this,
            [&window](const QString &text, int durationMs) { window.showTitleNotice(text, durationMs); });
    connect(service_, &CompetitionService::errorBox, this, [](const QString &text) { showErrorBox(text); });
    connect(service_, &CompetitionService::skillKeyChanged, this,
            [&session](const QString &code) { session.keyMonitor().setSkillKey(code); });
    connect(service_, &CompetitionService::sectChallengeRequested, this,
            &CompetitionPanel::openChallengeWindow);
    // Upload replies go straight to the service, which owns the competition state they update.
    connect(&uploads, &UploadService::resultReplied, service_, &CompetitionService::noteResultReplied);
    connect(&account, &AccountService::cloudGroupsChanged, this, &CompetitionPanel::fillCloudMenu);
    // Fills the menu with the names known now; later changes come through the connection just
    // above.
    fillCloudMenu(account.cloudGroupNames());
}

QString CompetitionPanel::voiceRules()
{
    return QStringLiteral(
        "非严格对照模式，打出所听到的内容即可，不要求顺序一对一一致。错误率10%以内均可上传，"
        "成绩结果为错一罚五。");
}

QString CompetitionPanel::clubUrl()
{
    // The club's pages live on the service's own site.
    return HttpAPI::siteRoot();
}

void CompetitionPanel::registerCommands(const CommandRegistrar &add)
{
    CompetitionService *s = service_;
    MainWindow *w = &context_.window;
    add(QStringLiteral("getNormalCompetitionTextSlot"),
        [s](const QString &) { s->getNormalCompetitionText(); });
    add(QStringLiteral("voiceCompetitionSlot"), [s](const QString &) { s->getVoiceCompetitionText(); });
    add(QStringLiteral("jbsaiwenSlot"), [s](const QString &) { s->getTournamentText(); });
    add(QStringLiteral("keyStarSlot"), [s](const QString &) { s->keyStarSlot(); });
    // A duration of -1 keeps the rules in the title until another notice replaces them.
    add(QStringLiteral("voiceCompetitionRulesSlot"),
        [w](const QString &) { w->showTitleNotice(voiceRules(), -1); });
    add(QStringLiteral("jbrulesSlot"),
        [s, w](const QString &) { w->showTitleNotice(s->tournamentRules(), -1); });
    add(QStringLiteral("keyStarRulesSlot"),
        [w](const QString &) { w->showTitleNotice(CompetitionService::keyStarRules(), -1); });
    const QList<QPair<QString, int>> sects = {
        {QStringLiteral("sectChallengeSlot"), CompetitionService::RegularCup},
        {QStringLiteral("voiceSectChallengeSlot"), CompetitionService::Listening},
        {QStringLiteral("tournamentSectChallengeSlot"), CompetitionService::Tournament},
        {QStringLiteral("keyStarSectChallengeSlot"), CompetitionService::KeyCup},
    };
    // Each command captures its own service type by value, so the four commands share one lambda
    // body.
    for (const auto &sect : sects) {
        const int type = sect.second;
        add(sect.first, [s, type](const QString &) { s->sectChallengeFor(type); });
    }
    add(QStringLiteral("getCurrentAirdropTextSlot"), [s](const QString &) { s->getCurrentAirdropText(); });
    add(QStringLiteral("loadCompetitionTextSlot"), [s](const QString &) { s->loadQQGroupText(2); });
    // Goes through the menu caption, since the fixed entries and every cloud group share this
    // command name.
    add(kCloudCommand, [this](const QString &text) { systemGroupMenuActionClick(text); });
}

void CompetitionPanel::fillCloudMenu(const QStringList &names)
{
    MenuBuilder &menus = context_.menus;
    QMenu *menu = menus.menu(QStringLiteral("云跟打"));
    // Nothing to fill when the menu tree has no "云跟打" menu.
    if (!menu)
        return;
    // The three fixed entries come first, then a separator, then one entry per group name in the
    // order given.
    QList<MenuEntry> entries = {MenuEntry::entry(kRankEntry, kCloudCommand),
                                MenuEntry::entry(kRulesEntry, kCloudCommand),
                                MenuEntry::entry(kClubEntry, kCloudCommand), MenuEntry::line()};
    for (const QString &name : names)
        entries << MenuEntry::entry(name, kCloudCommand);
    menus.refill(menu, entries);
}

void CompetitionPanel::systemGroupMenuActionClick(const QString &text)
{
    // The fixed captions are checked first, so a group with the same name as a fixed entry reaches
    // the fixed branch instead of the service.
    if (text == kRankEntry) {
        const WebPages::Target target = WebPages::open(WebPages::groupCompetitionRank(), false);
        context_.pages.open(target.url);
    } else if (text == kRulesEntry) {
        context_.window.showTitleNotice(CompetitionService::cloudRules(context_.settings.Kjsw), -1);
    } else if (text == kClubEntry) {
        context_.pages.open(QUrl(clubUrl()));
    } else {
        // Any other caption is treated as a group name and passed along with the number the
        // account keeps for it.
        service_->chooseCloudGroup(text, account_.cloudGroupNumber(text));
    }
}

sectChallenge *CompetitionPanel::challengeWindow() const
{
    return challengeWindow_;
}

void CompetitionPanel::openChallengeWindow()
{
    // Each request opens a new window; the member below only tracks the latest one, while earlier
    // ones stay open until closed.
    auto *window = new sectChallenge(account_.baseInfo(), context_.window.widget());
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The connection ends when the window is deleted, so `window` in the lambda is valid whenever
    // it runs.
    connect(window, &sectChallenge::sendSectChallengeText, this,
            [this, window](const int &code, const QString &msg, const int &type, const int &button) {
                service_->installChallengeText(code, msg, type, button, window->targetEntry());
            });
    // A QPointer, so it reads null once the window closes and deletes itself.
    challengeWindow_ = window;
    window->show();
}
